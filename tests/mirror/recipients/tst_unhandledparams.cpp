// Every recipient refuses a parameter it does not handle and logs it: a set
// returns false, a read returns 0, a message informs nobody and changes
// nothing.  One table over the recipients as the family hub installs them.
#include <QtTest>

#include <memory>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/family/modeltemplate.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

// Sends one unhandled parameter per table row to a recipient of a complete hub and checks the
// refusal, the log text, the silence of the listener and the unchanged memory. The hub is built
// once in initTestCase and shared by all rows, so a row must leave it as it found it. The column
// "how" picks the route: a direct set, a direct read or a message.
class tst_unhandledparams : public QObject
{
    Q_OBJECT

    std::unique_ptr<cKXCMNet2System> mHub;

private slots:
    void initTestCase()
    {
        // The steps build on each other: the image fills the scene, the scene starts the hub, and
        // the channel table is computed from the hub's own memory. A failed check here keeps the
        // rows from running.
        std::vector<UBYTE> image(NV_IMAGE_SIZE);
        QVERIFY(BuildModelTemplateImage(3, image.data(), image.size()));
        auto initial = std::make_unique<cScene>(image.data(), image.size());
        QVERIFY(initial->IsValid());
        mHub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(mHub.get());
        RebuildChannelTable(mHub->NVData().Data());
    }
    void cleanupTestCase()
    {
        // The system pointer and the channel table were set through free functions outside the
        // hub, so destroying it is not enough and each is cleared by its own call.
        mHub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }

    void refusedAndLogged_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<char>("how");  // S set, G read, M message
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("mix");
        // Matched as part of a captured line. The recipients differ in punctuation and prefix, so
        // each text must be given exactly as it is logged.
        QTest::addColumn<QString>("logged");
        // Channel and mix default to 0; rows name them where the recipient is addressed by a
        // channel or where they appear in the text.
        auto row = [](const char* name, int dest, char how, int param, const char* logged, int channel = 0, int mix = 0)
        { QTest::newRow(name) << dest << how << param << channel << mix << QString::fromLatin1(logged); };

        row("mixer set", DEST_MIXER, 'S', 40, "cMixerRecipient SetNVValueForParam Unhandled Param:40");
        row("mixer read", DEST_MIXER, 'G', 31, "cMixerRecipient GetNVValueForParam Unhandled Param:31");
        row("copy/paste set", DEST_COPYPASTERESET, 'S', 18,
            "cCopyPasteResetRecipient SetNVValueForParam Unhandled Param:18");
        row("copy/paste read", DEST_COPYPASTERESET, 'G', 19,
            "cCopyPasteResetRecipient::GetNVValueForParam Unhandled Param:19");
        row("insert set", DEST_INSERT, 'S', 13, "cInsertRecipient::SetNVValueForParam Unhandled Param:13", 3);
        row("insert read", DEST_INSERT, 'G', 14, "cInsertRecipient::GetNVValueForParam Unhandled Param:14", 3);
        row("option port A set", DEST_AMBREXMANAGER, 'S', 12,
            "cAmbrexManagerRecipient SetNVValueForParam Unhandled Param:12");
        row("option port B set", DEST_RIZEZEZED, 'S', 12, "cRizeZEzedRecipient SetNVValueForParam Unhandled Param:12");
        row("drive host message", DEST_KXUDRIVE_HOST, 'M', 11, "cKXDriveHost::EntrypointMessage Unhandled Param:11");
        row("drive host read", DEST_KXUDRIVE_HOST, 'G', 13, "cKXDriveHost::GetNVValueForParam Unhandled Param:13");
        row("drive USB set", DEST_KXUDRIVE_USB, 'S', 19, "cKXDriveUSB::SetNVValueForParam Unhandled Param:19");
        row("library manager read", DEST_LIBRARYMANAGER, 'G', 33, "GetNVValueForParam Unhandled Param:33");
        row("compressor read", DEST_COMP, 'G', 42, "cCompRecipient::GetNVValueForParam default! Unhandled Param:42");
        row("preamp set", DEST_PREAMP, 'S', 19, "cPreampRecipient::SetNVValueForParam - Unhandled Param:19");
        row("preamp model set", DEST_PREMODEL, 'S', 19, "cPreampModelRecipient::SetNVValueForParam Unhandled Param:19");
        row("mic mixer set", DEST_AMM, 'S', 28, "cAMMRecipient::SetNVValueForParam Unhandled Param:28");
        row("layer read", DEST_LAYER, 'G', 12, "cLayerRecipient::GetNVValueForParam - Unhandled Param:12");
        row("name and colour set", DEST_NAMECOLOUR, 'S', 8,
            "cNameAndColorRecipient SetNVValueForParam Unhandled Param:8", 0, 1);
        row("name and colour read", DEST_NAMECOLOUR, 'G', 8,
            "cNameAndColorRecipient GetNVValueForParam Unhandled Param:8", 1);
        // Sent as a message, but the expected text names the set function.
        row("monitor message", DEST_MONITOR, 'M', 11, "SetNVValueForParam Unhandled Param:11");
        row("monitor read", DEST_MONITOR, 'G', 11, "GetNVValueForParam Unhandled Param:11");
        row("users message", DEST_USERS, 'M', 11, "cUserPermissionsRecipient::EntrypointMessage Unhandled Param:11", 1);
        // Parameter 13 is unhandled only for reads; the same recipient accepts it in a message.
        row("users read", DEST_USERS, 'G', 13, "cUserPermissionsRecipient::GetNVValueForParam Unhandled Param:13", 1);
        // This text repeats channel and mix, so the last two arguments must agree with the 32 and
        // 1 inside it.
        row("MIDI read", DEST_MIDI, 'G', 16, "GetNVValueForParam Channel:32, Mix:1, Unhandled Param:16", 32, 1);
        // The 9 travels in the channel byte of the message and comes back in the text as the
        // index.
        row("control setup message", DEST_KXCONTROL_SETUP, 'M', 14, "cKXControlRecipient Unhandled Param:14 Index:9",
            9);
    }

    void refusedAndLogged()
    {
        QFETCH(int, dest);
        QFETCH(char, how);
        QFETCH(int, param);
        QFETCH(int, channel);
        QFETCH(int, mix);
        QFETCH(QString, logged);
        cRecipientBase* r = mHub->mRecipients[dest];
        QVERIFY(mHub->IsDestinationValid(dest));
        // Taken before the call, so that a write anywhere in the hub's memory shows in the final
        // comparison.
        const QByteArray before = Snapshot(mHub->NVData().Data());
        CountingListener l;
        // Registered for exactly the destination and parameter of the row, so the zero count below
        // means that this change was not announced.
        mHub->AddToAllChannelInformList(&l, UBYTE(dest), UBYTE(param));
        LogCapture log;
        switch (how)
        {
            case 'S': QVERIFY(!r->SetNVValueForParam(1, UWORD(channel), UBYTE(mix), UBYTE(param), nullptr)); break;
            case 'G': QCOMPARE(r->GetNVValueForParam(UWORD(channel), UBYTE(mix), UBYTE(param), nullptr), 0u); break;
            default:
            {
                // Channel and mix are cut to one byte here, so message rows must stay below 256.
                cCMNetMessage m = Param7(UBYTE(dest), UBYTE(param), UBYTE(channel), UBYTE(mix), 1);
                r->EntrypointMessage(m, nullptr);
                break;
            }
        }
        // The listener lives only as long as this row while the hub goes on, so it is taken off
        // the list before the remaining checks, which return at once on failure.
        mHub->RemoveFromAllChannelInformList(&l, UBYTE(dest), UBYTE(param));
        // On a mismatch the captured lines are printed, which shows what was logged in place of
        // the expected text.
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        QCOMPARE(l.count, 0);
        QVERIFY(Snapshot(mHub->NVData().Data()) == before);
    }
};

QTEST_MAIN(tst_unhandledparams)
#include "tst_unhandledparams.moc"
