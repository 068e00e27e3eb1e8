// The connect-time sync end to end: the system as start-up builds it, the
// application object with its running dispatch and tick threads, the real
// network connection, and the console emulator on 127.0.0.1 (private network
// namespace).
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "emulator/emulator.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "support/emulatorsystem.h"

namespace
{
// What a discovery object reported, seen on the test (GUI) thread.
struct sOutcome
{
    int completes = 0;
    // A box id arrives as an unsigned byte, so -1 can only mean that no completion was reported.
    int boxId = -1;
    int synced = 0;
    int errors = 0;
};

// Counts the ticks the dispatch thread runs, to let time pass by ticks.
class cTickCounter : public cCMNetObject
{
public:
    cTickCounter() : cCMNetObject(CMNET_OBJ_SCAN_ON_BOTH_TICKS) {}
    void ActionTick() override { ticks.fetch_add(1); }
    // Atomic because the dispatch thread counts while the test thread reads.
    std::atomic<int> ticks{0};
};

QList<eSyncRequest> Kinds(const cConsoleEmulator& emulator)
{
    QList<eSyncRequest> kinds;
    for (const sEmulatorFrame& f : emulator.SyncRequests())
        kinds.append(SyncRequestOf(f));
    return kinds;
}
}  // namespace

// All tests share one hub and one emulator, set up once in initTestCase. Each test therefore sets
// its own switches with SetSync before Run, or it would inherit those of the test before.
class tst_sync_emulator : public QObject
{
    Q_OBJECT

    cCMNetSystem* mHub = nullptr;
    std::unique_ptr<cConsoleEmulator> mEmulator;

    // Connects, runs one discovery object of `mode` until it completes or
    // fails (bounded), and disconnects.  shortWait: the object's short wait
    // for a reply, in ticks.
    std::unique_ptr<cQtCMNet2DiscoveryObject> Run(int mode, sOutcome& outcome, int timeoutMs,
                                                  SWORD shortWait = cCMNet2KoDiscoveryObjectBase::kShortWait)
    {
        // Drops the requests of earlier runs, so that the counts and sequences checked afterwards
        // belong to this one.
        mEmulator->ClearFrames();
        cNetworkConnection* net = cNetworkConnection::Instance();
        // The spy is in place before the connection is asked for, so a quick signal cannot be
        // missed. Its first argument says whether connecting worked; if not, the caller gets a
        // null pointer and has to check for it.
        QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
        if (!net->AcquireConnection("127.0.0.1") || !connected.wait(5000) || !connected[0][0].toBool())
            return nullptr;
        QDeadlineTimer udp(5000);
        while (mEmulator->AppUdpPort() == 0 && !udp.hasExpired())
            QTest::qWait(10);

        std::unique_ptr<cQtCMNet2DiscoveryObject> object;
        {
            // The dispatch thread is already running. The lock keeps it out until the object is
            // built and its waits are set.
            cCMNetLocker lock;
            object = std::make_unique<cQtCMNet2DiscoveryObject>(mode);
            object->SetWaitTicks(shortWait, cCMNet2KoDiscoveryObjectBase::kLongWait);
        }
        // The test object is the context, so a signal sent from another thread is queued and the
        // lambda runs here; the outcome needs no lock of its own. It is held by reference and must
        // outlive the object, so callers declare it first. Connecting before Start makes sure no
        // report is lost.
        connect(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryCompleteSignal, this,
                [&outcome](UBYTE box)
                {
                    ++outcome.completes;
                    outcome.boxId = box;
                });
        connect(object.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal, this,
                [&outcome] { ++outcome.synced; });
        connect(object.get(), &cQtCMNet2DiscoveryInterface::DiscoveryErrorSignal, this,
                [&outcome] { ++outcome.errors; });
        object->Start(3);
        QDeadlineTimer deadline(timeoutMs);
        // qWait runs the event loop, which delivers the queued signals. A completed discovery
        // alone does not end the loop; it takes the scene sync or an error. After a timeout the
        // object is returned all the same, and the caller's checks on the counts fail.
        while (outcome.synced == 0 && outcome.errors == 0 && !deadline.hasExpired())
            QTest::qWait(10);
        return object;
    }

    // Returns once the dispatch thread has run `count` more ticks (bounded).
    void LetTicksPass(int count)
    {
        std::unique_ptr<cTickCounter> counter;
        {
            cCMNetLocker lock;
            counter = std::make_unique<cTickCounter>();
        }
        // The lock has been released by now, so that the dispatch thread can go on and run the
        // ticks being waited for.
        QTRY_VERIFY_WITH_TIMEOUT(counter->ticks.load() >= count, 5000);
        cCMNetLocker lock;
        // Reset by hand, while the lock is held. Locals go in reverse order, so left to itself the
        // counter would be destroyed only after the lock had been released.
        counter.reset();
    }

    // Destroys the object under the lock, as the dispatch thread may be using it, and releases the
    // lock before the connection is stopped. The caller's pointer is null afterwards.
    void Finish(std::unique_ptr<cQtCMNet2DiscoveryObject>& object)
    {
        {
            cCMNetLocker lock;
            object.reset();
        }
        cNetworkConnection::Instance()->StopConnectionThread();
    }

private slots:
    void initTestCase() { QVERIFY(StartEmulatorSystem(mEmulator, mHub)); }

    void cleanupTestCase() { StopEmulatorSystem(mEmulator, mHub); }

    void normal_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("KX-R") << 7;
        QTest::newRow("RO-7") << 3;
    }
    // The whole sequence: the hub takes the emulator's identity and the
    // mirror its state image.
    void normal()
    {
        QFETCH(int, box);
        sEmulatorSync sync;
        sync.mBoxId = UBYTE(box);
        sync.mMaintenanceVersion = 4;
        mEmulator->SetSync(sync);
        sOutcome outcome;
        QElapsedTimer clock;
        clock.start();
        auto object = Run(2, outcome, 10000);
        qInfo("whole sync of box %d: %lld ms", box, static_cast<long long>(clock.elapsed()));
        QVERIFY(object);
        QCOMPARE(outcome.errors, 0);
        QCOMPARE(outcome.completes, 1);
        QCOMPARE(outcome.boxId, box);
        QCOMPARE(outcome.synced, 1);
        QCOMPARE(mHub->GetBoxId(), UBYTE(box));
        QCOMPARE(mHub->mOffline.load(), false);
        // The full sync makes 16 requests and ends with the state image. The sequence is compared
        // as a whole, so an extra, missing or swapped request fails it.
        QCOMPARE(Kinds(*mEmulator),
                 (QList<eSyncRequest>{SYNC_DISCOVERY, SYNC_USERS, SYNC_FEATURE_SET, SYNC_FILTER, SYNC_SOCKET_MAPS,
                                      SYNC_MIDI_STRIPS, SYNC_SCENE_CACHE, SYNC_LIBRARY_CACHE, SYNC_FACTORY_PROC_LIBRARY,
                                      SYNC_FACTORY_FX_LIBRARY, SYNC_DRIVE_INFO, SYNC_USB_HOST, SYNC_STEREO_LIST,
                                      SYNC_MULTI_LIST, SYNC_SCENE_STATUS, SYNC_STATE}));
        {
            auto expected = std::make_unique<cScene>();
            QVERIFY(LoadModelTemplate(UBYTE(box), *expected));
            // Keeps the dispatch thread from changing the live data during the comparison. The
            // expected scene is loaded before, outside the lock.
            cCMNetLocker lock;
            const sNVData& live = LiveSystem()->NVData().Data();
            QCOMPARE(QByteArray(live.name), QByteArray(expected->Data().name));
            QVERIFY(std::memcmp(&live.mixerConfig, &expected->Data().mixerConfig, sizeof live.mixerConfig) == 0);
        }
        QCOMPARE(object->ErrorText(), QString());
        Finish(object);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
        // The busy flag is part of the discovery reply, so the sync ends after one request. The
        // emulator would go on answering, so stopping is up to the application.
        QTest::newRow("busy") << true << false << "The unit is currently busy and cannot accept connections" << 1;
        // The refusal comes with the reply to the feature set, the third request after discovery
        // and users.
        QTest::newRow("mode refused") << false << true
                                      << "A maximum of 3 KX-Norvik connections, or a single editor sync session are "
                                         "allowed."
                                      << 3;
    }
    void failures()
    {
        QFETCH(bool, busy);
        QFETCH(bool, refuse);
        QFETCH(QString, text);
        QFETCH(int, requests);
        sEmulatorSync sync;
        sync.mBusy = busy;
        sync.mRefuseMode = refuse;
        mEmulator->SetSync(sync);
        sOutcome outcome;
        auto object = Run(2, outcome, 10000);
        QVERIFY(object);
        QCOMPARE(outcome.errors, 1);
        QCOMPARE(outcome.synced, 0);
        QCOMPARE(object->ErrorText(), text);
        LetTicksPass(20);  // a failed sync sends nothing more
        QCOMPARE(mEmulator->SyncRequestCount(), requests);
        Finish(object);
    }

    // The users block never comes: "Connection timed out" after the short
    // wait, here 25 ticks (0.5 s) instead of the application's 250 (5 s).
    void usersTimeout()
    {
        sEmulatorSync sync;
        // The second request is the one for the users.
        sync.mWithhold = 2;
        mEmulator->SetSync(sync);
        sOutcome outcome;
        QElapsedTimer clock;
        clock.start();
        auto object = Run(2, outcome, 10000, 25);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(object);
        QCOMPARE(outcome.errors, 1);
        QCOMPARE(object->ErrorText(), QStringLiteral("Connection timed out"));
        // 25 ticks are nominally 500 ms, and the lower bound leaves a little slack. The upper one
        // stays below the 5 s of the normal wait, so the test fails if the shorter wait is not
        // applied. The time measured includes connecting.
        QVERIFY2(elapsed >= 480 && elapsed < 4500, qPrintable(QString::number(elapsed)));
        // The unanswered users request is counted, and no third one may follow it.
        QCOMPARE(mEmulator->SyncRequestCount(), 2);
        Finish(object);
    }

    // Editor sync: eight requests, then complete, no update notice.
    void editorSync()
    {
        mEmulator->SetSync(sEmulatorSync());
        // Earlier tests share this hub and may have changed the flag, so the test checks that it
        // stays the same rather than a fixed value.
        const bool offlineBefore = mHub->mOffline.load();
        sOutcome outcome;
        auto object = Run(3, outcome, 10000);
        QVERIFY(object);
        QCOMPARE(outcome.errors, 0);
        QCOMPARE(outcome.synced, 1);
        // Gives the application time to send more than it should before the sequence is checked.
        LetTicksPass(20);
        QCOMPARE(Kinds(*mEmulator),
                 (QList<eSyncRequest>{SYNC_DISCOVERY, SYNC_USERS, SYNC_FEATURE_SET, SYNC_FILTER, SYNC_SCENE_CACHE,
                                      SYNC_LIBRARY_CACHE, SYNC_FACTORY_PROC_LIBRARY, SYNC_FACTORY_FX_LIBRARY}));
        // Request 2, counted from 0, is the feature set, and its payload starts with the mode
        // passed to Run.
        QCOMPARE(uint8_t(mEmulator->SyncRequests()[2].mPayload[0]), uint8_t(3));
        QCOMPARE(mHub->mOffline.load(), offlineBefore);
        QCOMPARE(mHub->mEditorSync.load(), true);
        Finish(object);
    }
};

QTEST_MAIN(tst_sync_emulator)
#include "tst_sync_emulator.moc"
