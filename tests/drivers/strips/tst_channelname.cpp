// Name drivers: renames, the console's answer, recalls.

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

#include "drivers/strips/channelnamedriver.h"
#include "stripfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// The rename request a driver sends, 0x0C in its frame. The console answers with the separate
// parameter below.
constexpr UBYTE kParamName = 12;
// The answer parameter. The mirror takes a new name from this notice, not from the request.
constexpr UBYTE kParamStored = 7;

// The console's notice of a stored name, as it arrives on DEST_REGISTRY.
cCMNetMessage NameStored(UBYTE type, UBYTE index, const QByteArray& name)
{
    // The message is addressed to DEST_REGISTRY, then its first byte is set to DEST_NAMECOLOUR, so
    // the two differ in this notice.
    cCMNetMessage m = ParamMessage(DEST_REGISTRY, {kParamStored, type, index}, 14, 1);
    m[0] = DEST_NAMECOLOUR;
    // Copies at most six characters, into bytes 7 to 12 of the 14. Byte 13 is left as it was
    // built.
    for (int i = 0; i < name.size() && i < 6; ++i)
        m[ULONG(7 + i)] = UBYTE(name[i]);
    return m;
}

// Constructs under the net lock, with type 0 for an input channel and 1 for a DCA. A driver held
// as a test local is gone before cleanup() destroys the hub.
std::unique_ptr<cQtChannelNameDriver> MakeDriver(UWORD index, UBYTE type)
{
    cCMNetLocker lock;
    return std::make_unique<cQtChannelNameDriver>(kParamName, DEST_NAMECOLOUR, index, type, CMNET_OBJ_SCAN_ON_DEMAND);
}

// The name frame of a strip: typed form, 14 bytes, the name zero-padded.
QByteArray NameFrame(UBYTE type, UBYTE index, const QByteArray& sent)
{
    QByteArray f = Bytes({0x7F, 0x08, 0x0E, 0, 0, 0, 0x18, 0x18, 0x0C, type, index, 0, 0});
    QByteArray name = sent;
    // Seven bytes hold six characters and a closing zero. "Kick" becomes 4B 69 63 6B 00 00 00, and
    // with the 13 bytes above the frame is 20 bytes long.
    name.resize(7, '\0');
    return f + name;
}
}  // namespace

// A rename makes a round trip. setChannelName shows the typed text at once, keeps a sanitised copy
// of at most six characters to send, and queues a scan; TickA sends that copy. The mirror changes
// when the stored-name notice arrives, and the driver then shows the stored name. A default
// StripHub leaves the answer to the test, which injects it with FromConsole; StripHub(true)
// answers by itself. Recalls can arrive at any point of that trip, and several tests check who
// wins.
class tst_channelname : public QObject
{
    Q_OBJECT

    std::unique_ptr<StripHub> mHub;

    char* inputName(int i) { return mHub->Live().channels[i].name; }
    // Clearing 13 bytes first removes the tail of a longer old name and guarantees a closing zero,
    // since strncpy adds none when the text fills all six characters.
    void setInputName(int i, const char* text)
    {
        std::memset(inputName(i), 0, 13);
        std::strncpy(inputName(i), text, 6);
    }

private slots:
    void init() { mHub = std::make_unique<StripHub>(); }
    void cleanup() { mHub.reset(); }

    // The recall and whole-state listeners stay outside the registration set.
    void registrations()
    {
        // The driver reports three registrations while the hub lists six entries for it. The extra
        // three are {0, 19, 0}, {2, 2, 0} and {2, 3, 0}, and the destructor has to remove them as
        // well, which the last check proves.
        auto driver = MakeDriver(5, 0);
        QCOMPARE(driver->Registrations(),
                 (std::vector<sDriverRegistration>{Reg(0, 4, 5), Reg(0, 7, 5), Reg(24, 7, 5)}));
        QCOMPARE(mHub->Listings(driver.get()),
                 (std::vector<sListing>{{0, 4, 5}, {0, 7, 5}, {0, 19, 0}, {2, 2, 0}, {2, 3, 0}, {24, 7, 5}}));
        const cCMNetObject* d = driver.get();
        {
            cCMNetLocker lock;
            driver.reset();
        }
        QVERIFY(mHub->Listings(d).empty());
    }

    void startsWithTheMirror()
    {
        setInputName(5, "Snare");
        // Made after the mirror is filled, because the name is read at construction. The driver
        // offers it as a QString for display and as a byte string for sending.
        auto driver = MakeDriver(5, 0);
        QCOMPARE(driver->channelName(), QString("Snare"));
        QCOMPARE(QByteArray(driver->GetString().c_str()), QByteArray("Snare"));
    }

    // What is sent, what QML shows until the console's answer and after it.
    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<int>("logged");
        QTest::newRow("Kick") << "Kick" << Bytes({0x4B, 0x69, 0x63, 0x6B}) << "Kick" << 0;
        QTest::newRow("Trumpet") << "Trumpet" << QByteArray("Trumpe") << "Trumpe" << 0;
        QTest::newRow("Cafe acute") << QString::fromUtf8("Caf\xc3\xa9") << QByteArray("Caf..") << "Caf.." << 1;
        QTest::newRow("tab") << "A\tB" << QByteArray("A.B") << "A.B" << 1;
        QTest::newRow("empty") << "" << QByteArray() << "" << 0;
    }
    // Follows one rename through its stages: the typed text is shown, the sanitised text is sent,
    // the mirror stays at "In 5", and the notice then updates both mirror and display.
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        QFETCH(QString, answered);
        QFETCH(int, logged);
        setInputName(5, "In 5");
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        LogCapture log;
        driver->setChannelName(name);
        QCOMPARE(driver->channelName(), name);
        QCOMPARE(changed.count(), 1);
        // The rename itself queues the scan, so the next tick sends without a further request.
        QVERIFY(mHub->Hub().IsOnScanOnceList(driver.get()));
        QCOMPARE(log.count("cQtChannelNameDriver::setChannelName("), logged);
        QCOMPARE(log.count(") invalid chars detected in string"), logged);

        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{NameFrame(0, 5, sent)});
        // The recipient does not store a request: the mirror waits for the answer.
        QCOMPARE(QByteArray(inputName(5)), QByteArray("In 5"));
        QCOMPARE(driver->channelName(), name);

        mHub->FromConsole(NameStored(0, 5, sent));
        QCOMPARE(QByteArray(inputName(5)), sent);
        QCOMPARE(driver->channelName(), answered);
        // The first signal comes from the rename. The answer adds a second one if it differs from
        // what is shown, as "Trumpe" does from "Trumpet".
        QCOMPARE(changed.count(), name == answered ? 1 : 2);
        // The mirror now matches the driver's text, so this tick sends nothing and the count stays
        // 1.
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
        QCOMPARE(log.count("invalid chars"), logged);
    }

    // Offline the name responder answers at once, in the tick that sent.
    void renameOffline_data() { rename_data(); }
    void renameOffline()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        QFETCH(QString, answered);
        // Destroys the hub made by init() before the next one is built. Assigning alone would
        // construct the second while the first still exists.
        mHub.reset();
        mHub = std::make_unique<StripHub>(true);
        setInputName(5, "In 5");
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        driver->setChannelName(name);
        QCOMPARE(changed.count(), 1);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{NameFrame(0, 5, sent)});
        QCOMPARE(QByteArray(inputName(5)), sent);
        QCOMPARE(driver->channelName(), answered);
        QCOMPARE(changed.count(), name == answered ? 1 : 2);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
    }

    // Spells out the whole frame by hand, so it does not depend on the NameFrame helper the other
    // tests use.
    void kickByteForByte()
    {
        auto driver = MakeDriver(5, 0);
        driver->setChannelName("Kick");
        mHub->TickA();
        QCOMPARE(mHub->network.frames(),
                 QList<QByteArray>{Bytes({0x7F, 0x08, 0x0E, 0,    0,    0,    0x18, 0x18, 0x0C, 0x00,
                                          0x05, 0x00, 0x00, 0x4B, 0x69, 0x63, 0x6B, 0x00, 0x00, 0x00})});
    }

    // Until the answer the driver's text differs from the mirror: a further
    // scan sends again.
    void resendsUntilAnswered()
    {
        auto driver = MakeDriver(5, 0);
        driver->setChannelName("Bass");
        mHub->TickA();
        // The scan queued by the rename was used up by the first tick, so another has to be
        // requested. The mirror still lacks "Bass", and the driver sends it again.
        driver->RequestScan();
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 2);
    }

    // The console's answer to an earlier rename arrives after a later one was
    // entered but before it was sent: the later name still goes out and
    // stays shown.
    void laterRenameSurvivesAnEarlierAnswer()
    {
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        driver->setChannelName("Ab0");
        mHub->TickA();
        driver->setChannelName("Ab1");
        // This answer belongs to "Ab0" while "Ab1" is still unsent. The driver must not take it as
        // its new text, or the later rename would be lost.
        mHub->FromConsole(NameStored(0, 5, "Ab0"));
        QCOMPARE(driver->channelName(), QString("Ab1"));
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), (QList<QByteArray>{NameFrame(0, 5, "Ab0"), NameFrame(0, 5, "Ab1")}));
        mHub->FromConsole(NameStored(0, 5, "Ab1"));
        QCOMPARE(QByteArray(inputName(5)), QByteArray("Ab1"));
        QCOMPARE(driver->channelName(), QString("Ab1"));
        // One signal for each setChannelName. Neither answer changes the text shown.
        QCOMPARE(changed.count(), 2);
        // Sent and answered: recalls are followed again.
        setInputName(5, "Rec");
        mHub->Broadcast(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(driver->channelName(), QString("Rec"));
    }

    // A recall, a show recall, a whole-state update or a library recall
    // arriving before the tick wins over a rename not yet sent: the mirror's
    // name is shown and nothing goes out.
    void recallWinsOverAnUnsentRename_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("channel");
        QTest::newRow("scene recall (2,3)") << int(DEST_SCENEMANAGER) << int(PARAM_BASE_SCENE_RECALL) << 0;
        QTest::newRow("show recall (2,2)") << int(DEST_SCENEMANAGER) << int(PARAM_BASE_SHOW_RECALL) << 0;
        QTest::newRow("state reload (0,19)") << int(DEST_REGISTRY) << int(PARAM_BASE_NV_UPDATE) << 0;
        QTest::newRow("library recall into the strip (0,4)") << int(DEST_REGISTRY) << int(PARAM_BASE_LIB_RECALL) << 5;
    }
    // The recall must replace the text to send as well as the text shown. If "Bass" remained in
    // GetString, the next tick would still find a difference from the mirror and send it.
    void recallWinsOverAnUnsentRename()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, channel);
        setInputName(5, "Snare");
        auto driver = MakeDriver(5, 0);
        driver->setChannelName("Bass");
        QCOMPARE(driver->channelName(), QString("Bass"));
        mHub->Inform(UBYTE(dest), UBYTE(param), UBYTE(channel),
                     Param7(UBYTE(dest), UBYTE(param), UBYTE(channel), 0, 0));
        QCOMPARE(driver->channelName(), QString("Snare"));
        QCOMPARE(QByteArray(driver->GetString().c_str()), QByteArray("Snare"));
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
        QCOMPARE(QByteArray(inputName(5)), QByteArray("Snare"));
        // A later rename still goes out.
        driver->setChannelName("Bass");
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{NameFrame(0, 5, "Bass")});
    }

    // With the real threads the answer is read on the dispatch thread and the
    // shown name changes on the GUI thread.
    void answerCrossesToTheGuiThread()
    {
        mHub.reset();
        mHub = std::make_unique<StripHub>(true);
        auto driver = MakeDriver(5, 0);
        QThread* changedOn = nullptr;
        QStringList shown;
        // With the driver as context, a change announced from another thread is queued to this
        // one. The handler can therefore write plain locals without locking.
        connect(driver.get(), &cQtChannelNameDriver::channelNameChanged, driver.get(),
                [&]
                {
                    changedOn = QThread::currentThread();
                    shown << driver->channelName();
                });
        mHub->StartThreads();
        driver->setChannelName("Trumpet");
        QTRY_COMPARE_WITH_TIMEOUT(driver->channelName(), QString("Trumpe"), 2000);
        QCOMPARE(changedOn, QThread::currentThread());
        // "Trumpet" comes from the rename itself, "Trumpe" from the answer.
        QCOMPARE(shown, (QStringList{"Trumpet", "Trumpe"}));
        // The frames are compared once the hub's threads have gone idle, so that no send is still
        // under way.
        QVERIFY(mHub->WaitIdle());
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{NameFrame(0, 5, "Trumpe")});
        mHub->StopThreads();
    }

    // The driver keeps the sanitised text; the notice carries the text given.
    void setStringSanitisesAndNotifies()
    {
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        // The return value is the number of bytes replaced: C3, A9 and 7F give 3, and each becomes
        // a dot. With false as second argument nothing is signalled.
        QCOMPARE(driver->SetString("A\xc3\xa9\x7f", false), 3);
        QCOMPARE(QByteArray(driver->GetString().c_str()), QByteArray("A..."));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(driver->SetString("B\x01", true), 1);
        QCOMPARE(QByteArray(driver->GetString().c_str()), QByteArray("B."));
        // The display gets the raw text, control character included, while GetString above already
        // returns "B.".
        QCOMPARE(driver->channelName(), QString("B\x01"));
        QCOMPARE(changed.count(), 1);
    }

    // A name equal to the one shown is dropped early: no scan is queued, nothing is signalled and
    // nothing logged.
    void shownNameDoesNothing()
    {
        setInputName(5, "Kick");
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        LogCapture log;
        driver->setChannelName("Kick");
        QVERIFY(!mHub->Hub().IsOnScanOnceList(driver.get()));
        QCOMPARE(changed.count(), 0);
        QVERIFY(log.lines().isEmpty());
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }

    // Input 3 and DCA 3 share an index, so the type byte alone separates them, both in the frame
    // sent and in the notice. The DCA signals once, for the rename; the answer matches what it
    // shows.
    void otherChannelTypeLeavesTheNameAlone()
    {
        setInputName(3, "Tom");
        auto input = MakeDriver(3, 0);
        auto dca = MakeDriver(3, 1);
        QSignalSpy inputChanged(input.get(), &cQtChannelNameDriver::channelNameChanged);
        QSignalSpy dcaChanged(dca.get(), &cQtChannelNameDriver::channelNameChanged);
        dca->setChannelName("Drums");
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{NameFrame(1, 3, "Drums")});
        mHub->FromConsole(NameStored(1, 3, "Drums"));
        QCOMPARE(QByteArray(mHub->Live().dcas[3].name), QByteArray("Drums"));
        QCOMPARE(dca->channelName(), QString("Drums"));
        QCOMPARE(dcaChanged.count(), 1);
        QCOMPARE(input->channelName(), QString("Tom"));
        QCOMPARE(inputChanged.count(), 0);
    }

    // Every driver re-reads its name on a recall, but a signal follows only when the text differs.
    // The scene recall changes "One" to "Uno" and leaves b silent; the whole-state update then
    // changes b and leaves a silent.
    void sceneRecallSignalsOnlyChangedNames()
    {
        setInputName(1, "One");
        setInputName(2, "Two");
        auto a = MakeDriver(1, 0);
        auto b = MakeDriver(2, 0);
        QSignalSpy sa(a.get(), &cQtChannelNameDriver::channelNameChanged);
        QSignalSpy sb(b.get(), &cQtChannelNameDriver::channelNameChanged);
        setInputName(1, "Uno");
        mHub->Broadcast(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(a->channelName(), QString("Uno"));
        QCOMPARE(sa.count(), 1);
        QCOMPARE(sb.count(), 0);
        setInputName(2, "Dos");
        mHub->Broadcast(DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
        QCOMPARE(b->channelName(), QString("Dos"));
        QCOMPARE(sb.count(), 1);
        QCOMPARE(sa.count(), 1);
    }

    void messagesIgnoredOrLogged_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("logged");
        QTest::newRow("scene manager 12") << int(DEST_SCENEMANAGER) << 12 << 0 << 0;
        QTest::newRow("registry 5") << int(DEST_REGISTRY) << 5 << 0 << 0;
        QTest::newRow("name stored, other type") << int(DEST_NAMECOLOUR) << 7 << 2 << 1;
        QTest::newRow("mixer") << int(DEST_MIXER) << 14 << 0 << 1;
    }
    void messagesIgnoredOrLogged()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, type);
        QFETCH(int, logged);
        setInputName(4, "Four");
        auto driver = MakeDriver(4, 0);
        // The mirror is changed after the driver was made. If one of the messages caused a
        // re-read, the name would turn from "Four" to "Vier" and the test would notice.
        setInputName(4, "Vier");
        QSignalSpy changed(driver.get(), &cQtChannelNameDriver::channelNameChanged);
        LogCapture log;
        cCMNetMessage m = Param7(UBYTE(dest), UBYTE(param), UBYTE(type), 4, 0);
        {
            cCMNetLocker lock;
            // Called directly so that unregistered messages arrive too. Unhandled scene manager
            // and registry parameters are skipped silently, while a stored-name message of another
            // type is logged like a foreign destination.
            driver->EntrypointMessage(m);
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(driver->channelName(), QString("Four"));
        QCOMPARE(log.count(QString("Unexpected destination:%1").arg(dest)), logged);
    }

    // DCA index 8 has no name in the mirror, so the driver starts empty. A rename is still shown,
    // but with nothing to compare against the tick sends no frame.
    void noMirrorTextSendsNothing()
    {
        auto dca = MakeDriver(8, 1);
        QCOMPARE(dca->channelName(), QString());
        dca->setChannelName("Nine");
        QCOMPARE(dca->channelName(), QString("Nine"));
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }
};

// The tests need an event loop for queued signals but no GUI, so the main thread stands in for the
// GUI thread.
QTEST_GUILESS_MAIN(tst_channelname)
#include "tst_channelname.moc"
