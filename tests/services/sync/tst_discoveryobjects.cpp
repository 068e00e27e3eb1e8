// The Qt faces of the sync: the online object's failure texts and how they
// reach the GUI thread, and the offline object's three steps.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// Notes the type and length of every message it is told, in order.
class cEventListener : public cCMNetObject
{
public:
    explicit cEventListener(QStringList* events) : mEvents(events) {}
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        // The text form lets offline() check type, length and order of arrival with one list
        // comparison. A message of type 8 and length 7 is noted as "type 8 length 7".
        mEvents->append(QStringLiteral("type %1 length %2").arg(msg.GetType()).arg(msg.GetLength()));
    }

private:
    // Not owned: it points at a list in the test function, which has to outlive the listener's
    // place in the hub's inform lists.
    QStringList* mEvents;
};

// Returns null when no template can be loaded for the box, so callers check the result before
// using it. The name matters to offline(), which tells by it which of two scenes of the same model
// was recalled.
std::unique_ptr<cScene> Template(UBYTE box, const char* name)
{
    auto scene = std::make_unique<cScene>();
    if (!LoadModelTemplate(box, *scene))
        return nullptr;
    scene->Rename(name);
    scene->SetName(name);
    return scene;
}
}  // namespace

// In each test the fixture is declared before the discovery object and so outlives it. The objects
// are made and destroyed while a cCMNetLocker is held, but the lock is let go in between, while
// ticks, threads or the event loop run.
class tst_discoveryobjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The discovery signals carry these typedefs. Registering them under the names used in the
        // signal signatures lets spies record the arguments and queued connections copy them.
        qRegisterMetaType<UBYTE>("UBYTE");
        qRegisterMetaType<ULONG>("ULONG");
    }

    // The mode changes the text for code 3: mode 2 gives the connection limit, mode 3 the editor
    // sync message. That is why code 3 has two rows.
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << 2 << "Unknown unit ID";
        QTest::newRow("1") << 1 << 2 << "This app version does not match the KX firmware you are running";
        QTest::newRow("2") << 2 << 2 << "The unit is currently busy and cannot accept connections";
        QTest::newRow("3, normal") << 3 << 2
                                   << "A maximum of 3 KX-Norvik connections, or a single editor sync session are "
                                      "allowed.";
        QTest::newRow("3, editor sync") << 3 << 3 << "Cannot sync while other apps are connected to KX";
        QTest::newRow("4") << 4 << 2 << "Unit discovery timed out";
        QTest::newRow("5") << 5 << 2 << "Connection timed out";
        QTest::newRow("6") << 6 << 2 << "Feature request timed out";
        QTest::newRow("7") << 7 << 2 << "Socket sync timed out";
        QTest::newRow("8") << 8 << 2 << "MIDI sync timed out";
        QTest::newRow("9") << 9 << 2 << "Scene cache pull timed out";
        QTest::newRow("10") << 10 << 2 << "Library cache pull timed out";
        QTest::newRow("11") << 11 << 2 << "Processing library cache pull timed out";
        QTest::newRow("12") << 12 << 2 << "Fx library cache pull timed out";
        QTest::newRow("13") << 13 << 2 << "Stereo Record list pull timed out";
        QTest::newRow("14") << 14 << 2 << "Multi Record list pull timed out";
        QTest::newRow("15") << 15 << 2 << "KXDriveInfo pull timed out";
        QTest::newRow("16") << 16 << 2 << "USB Host Sync timed out";
        QTest::newRow("17") << 17 << 2 << "Scene Manager status pull timed out";
        QTest::newRow("18") << 18 << 3 << "Scene sync timed out";
        // 19 is the first code without a text of its own and 255 the largest that fits a UBYTE;
        // both must end in the same fallback.
        QTest::newRow("19") << 19 << 2 << "Unknown Error";
        QTest::newRow("255") << 255 << 3 << "Unknown Error";
    }
    // The text crosses to the GUI thread queued, is logged there, stored,
    // then announced.
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(QString, text);
        DriverFixture f;
        // Declared outside the block so that the object outlives the lock under which it is made.
        std::unique_ptr<cQtCMNet2DiscoveryObject> object;
        {
            cCMNetLocker lock;
            object = std::make_unique<cQtCMNet2DiscoveryObject>(mode);
        }
        QCOMPARE(object->ErrorText(), QString());
        QSignalSpy failed(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryErrorSignal);
        LogCapture logs;
        object->DiscoveryError(UBYTE(code));
        // The spy is called directly on emission, so a count of 0 here shows that DiscoveryError()
        // has only queued its work. The event loop first runs in wait() below.
        QCOMPARE(failed.count(), 0);  // not before the event loop ran
        QCOMPARE(object->ErrorText(), QString());
        QVERIFY(failed.wait(2000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(object->ErrorText(), text);
        QCOMPARE(logs.count(text), 1);
        // The static lookup must agree with the stored text for the same code and mode. The name
        // passed in appears in one expected text, that of "3, normal".
        QCOMPARE(cQtCMNet2DiscoveryObject::ErrorTextForCode(UBYTE(code), mode, QStringLiteral("KX-Norvik")), text);
        cCMNetLocker lock;
        // Reset by hand because locals are destroyed in reverse order: the lock would go first,
        // and the object would then be destroyed without it.
        object.reset();
    }

    // The online object reports what its sequence finds, with the values.
    void onlineSignals()
    {
        DriverFixture f;
        std::unique_ptr<cQtCMNet2DiscoveryObject> object;
        {
            cCMNetLocker lock;
            object = std::make_unique<cQtCMNet2DiscoveryObject>(2);
        }
        QSignalSpy complete(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryCompleteSignal);
        QSignalSpy synced(object.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal);
        object->Start(1);  // the model is not used
        QCOMPARE(object->DiscoveryState(), 3);
        object->ActionTick();
        // value(0) gives an empty entry when nothing was sent, so a missing request fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(f.network.frames().value(0), Bytes({0x7F, 0x01, 0, 0, 0, 0}));
        // The first four bytes come back as the signal's first four arguments: 7, 1, 6, 4. The
        // fifth argument is stored low byte first, so 0x10, 0x20, 0, 0 reads as 0x2010.
        const QByteArray payload = Bytes({7, 1, 6, 4, 0x10, 0x20, 0, 0, 0, 0});
        cCMNetMessage reply(reinterpret_cast<const UBYTE*>(payload.constData()), 10, TD_MT_DISCOVERY_REPLY, 1);
        QVERIFY(f.FromConsole(reply));
        object->ActionTick();
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete[0][0].value<UBYTE>(), UBYTE(7));
        QCOMPARE(complete[0][1].value<ULONG>(), ULONG(1));
        QCOMPARE(complete[0][2].value<UBYTE>(), UBYTE(6));
        QCOMPARE(complete[0][3].value<UBYTE>(), UBYTE(4));
        QCOMPARE(complete[0][4].value<ULONG>(), ULONG(0x2010));
        // Called directly instead of running the rest of the sequence. Unlike an error, it is
        // announced at once: the spy counts it without an event loop.
        object->SceneSyncComplete();
        QCOMPARE(synced.count(), 1);
        QCOMPARE(object->ErrorText(), QString());
        cCMNetLocker lock;
        object.reset();
    }

    void offline_data()
    {
        QTest::addColumn<bool>("showValid");
        QTest::newRow("working show held") << true;
        QTest::newRow("no working show") << false;
    }
    // Model 7 in three ticks: identity, local defaults, recall.
    void offline()
    {
        QFETCH(bool, showValid);
        DriverFixture f;
        auto* scenes = dynamic_cast<cSceneManagerRecipient*>(f.Recipient(DEST_SCENEMANAGER));
        QVERIFY(scenes);
        std::unique_ptr<cScene> defaults = Template(7, "DEFAULT R");
        QVERIFY(defaults);
        std::unique_ptr<cScene> show = Template(7, "WORKING SHOW");
        QVERIFY(show);
        QStringList events;
        cEventListener listener(&events);
        std::unique_ptr<cQtCMNet2OfflineDiscoveryObject> object;
        {
            cCMNetLocker lock;
            // release() ends the test's ownership of the default scene, so it is not deleted here.
            // The working show is passed by reference and stays with the test's own pointer.
            scenes->SetDefaultSceneForBox(defaults.release(), 7);
            if (showValid)
                scenes->SetShowScene(*show);
            QCOMPARE(scenes->ShowScene()->IsValid(), showValid);
            for (UBYTE row : {16, 27, 18, 19})
                f.Hub().AddToInformList(&listener, DEST_REGISTRY, row, 0);
            object = std::make_unique<cQtCMNet2OfflineDiscoveryObject>();
        }
        // Both flags start opposite to what the identity step must leave, so the checks after the
        // first tick show that the step really set them.
        f.Hub().mOffline = false;
        f.Hub().mEditorSync = true;
        QSignalSpy complete(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryCompleteSignal);
        QSignalSpy synced(object.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal);
        QSignalSpy failed(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryErrorSignal);

        object->ActionTick();  // not started: nothing
        QCOMPARE(complete.count(), 0);
        object->Start(7);

        object->ActionTick();  // 1: identity
        QCOMPARE(f.Hub().mOffline.load(), true);
        QCOMPARE(f.Hub().mEditorSync.load(), false);
        QVERIFY(!scenes->OnlineIgnore());
        cBoxInfo& info = f.Hub().BoxInfo();
        QCOMPARE(info.GetModelIndex(), UBYTE(7));
        QCOMPARE(info.GetMajor(), ULONG(1));
        QCOMPARE(info.GetMinor(), UBYTE(6));
        QCOMPARE(info.GetPatch(), UBYTE(1));
        QCOMPARE(info.GetBuildNumber(), ULONG(1234));
        QCOMPARE(info.GetFlag(), UBYTE(0));
        QCOMPARE(complete.count(), 1);
        // Comparing the whole list also fixes the order and number of arguments: model, major,
        // minor, patch, build, here 7, 1, 6, 1, 1234.
        QCOMPARE(complete[0], (QList<QVariant>{QVariant::fromValue(UBYTE(7)), QVariant::fromValue(ULONG(1)),
                                               QVariant::fromValue(UBYTE(6)), QVariant::fromValue(UBYTE(1)),
                                               QVariant::fromValue(ULONG(1234))}));
        QVERIFY(events.isEmpty());

        object->ActionTick();  // 2: local defaults, no sender
        QCOMPARE(events, (QStringList{"type 14 length 8200", "type 21 length 720", "type 16 length 928"}));
        {
            cCMNetLocker lock;
            auto* users = dynamic_cast<cUserPermissionsRecipient*>(f.Recipient(DEST_USERS));
            // Just the first kUserFieldsSize bytes of each record are compared; what follows them
            // in a record is left unchecked.
            QVERIFY(users);
            // The users recipient took the default block (its used fields).
            for (ULONG u = 0; u < UserBlock::kUserCount; ++u)
                QCOMPARE(Raw(users->GetUserBlock() + UserBlock::RecordOffset(u), UserBlock::kUserFieldsSize),
                         Raw(cUserPermissionsRecipient::GetDefaultUserBlock() + UserBlock::RecordOffset(u),
                             UserBlock::kUserFieldsSize));
            // Offset 64 * 3 + 32 = 224 is the name in the record with index 3, counted from 0. It
            // bypasses RecordOffset(), so the layout is checked in plain numbers too. QByteArray
            // reads up to the terminating zero.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(users->GetUserBlock()) + 64 * 3 + 32),
                     QByteArray("User 3"));
        }
        QCOMPARE(synced.count(), 0);

        object->ActionTick();  // 3: recall, update notice, done
        // A valid working show takes precedence; without one the default scene set for model 7 is
        // recalled.
        QCOMPARE(QString::fromLatin1(f.Live().name),
                 showValid ? QStringLiteral("WORKING SHOW") : QStringLiteral("DEFAULT R"));
        QCOMPARE(events.size(), 4);
        QCOMPARE(events[3], QStringLiteral("type 8 length 7"));
        QCOMPARE(synced.count(), 1);
        QCOMPARE(f.network.count(), 0);  // everything stayed local

        // Once done, further ticks must change nothing: no second announcement and no late error.
        for (int i = 0; i < 10; ++i)
            object->ActionTick();
        QCOMPARE(complete.count(), 1);
        QCOMPARE(synced.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(object->ErrorText(), QString());

        // The show manager's change of model runs it again from the identity.
        object->SetBoxId(3);
        // SetBoxId() alone rewinds the steps; Start() is not called again.
        QCOMPARE(object->Step(), int(cQtCMNet2OfflineDiscoveryObject::STEP_IDENTITY));
        object->ActionTick();
        QCOMPARE(info.GetModelIndex(), UBYTE(3));
        QCOMPARE(complete.count(), 2);
        QCOMPARE(complete[1][0].value<UBYTE>(), UBYTE(3));
        object->ActionTick();
        object->ActionTick();
        QCOMPARE(synced.count(), 2);
        // Four messages per run, three from the defaults step and one from the recall step, so two
        // runs give 8.
        QCOMPARE(events.size(), 8);

        cCMNetLocker lock;
        // The hub holds a pointer to a listener on this function's stack, so it must be taken off
        // the same four rows before the function ends.
        for (UBYTE row : {16, 27, 18, 19})
            f.Hub().RemoveFromInformList(&listener, DEST_REGISTRY, row, 0);
        object.reset();
    }

    // With the real dispatch and tick threads the offline sync completes by
    // itself, and its signals reach the GUI thread.
    void offlineThreaded()
    {
        DriverFixture f;
        std::unique_ptr<cQtCMNet2OfflineDiscoveryObject> object;
        {
            cCMNetLocker lock;
            object = std::make_unique<cQtCMNet2OfflineDiscoveryObject>();
        }
        // Lives in the test's thread, so the queued lambdas run there and the plain int counters
        // need no locking.
        QObject receiver;
        int completed = 0;
        int synced = 0;
        // A wrong box adds 100 and a repeated signal adds 1 more, so the later comparison with 1
        // catches both.
        connect(
            object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryCompleteSignal, &receiver,
            [&](UBYTE box) { completed += box == 2 ? 1 : 100; }, Qt::QueuedConnection);
        connect(
            object.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal, &receiver, [&] { ++synced; },
            Qt::QueuedConnection);
        // Started after the connections are made, so no signal can be missed.
        f.StartThreads();
        object->Start(2);
        QTRY_COMPARE_WITH_TIMEOUT(synced, 1, 5000);
        // Needs no wait of its own: discovery is announced before the scene sync, and queued calls
        // to one receiver arrive in the order they were posted.
        QCOMPARE(completed, 1);
        QCOMPARE(f.Hub().GetBoxId(), UBYTE(2));
        // The threads must have stopped before the object goes, or a tick could still reach it.
        f.StopThreads();
        cCMNetLocker lock;
        object.reset();
    }
};

// Creates the application object whose event loop the queued signals and the timed waits depend
// on.
QTEST_MAIN(tst_discoveryobjects)
#include "tst_discoveryobjects.moc"
