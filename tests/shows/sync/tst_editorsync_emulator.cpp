// The editor sync end to end: the system as start-up builds it, the
// application object with its running dispatch and tick threads, a real
// editor-sync (mode 3) connection, and the console emulator on 127.0.0.1
// (private network namespace).  A push, a pull into emptied slots, a failing
// scene, a missing end acknowledgement, and the console's meters on the link,
// which no meter of the offline editor shows.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "emulator/emulator.h"
#include "metering/drivers/meteringdriver.h"
#include "metering/offline/dummymetersource.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/library.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "shows/sync/showsyncdriver.h"
#include "shows/sync/syncmanager.h"
#include "support/emulatorsystem.h"
#include "support/listeners.h"
#include "syncfixture.h"

namespace
{
const QList<int> kScenes{0, 4, 9};
const QList<int> kLibraries{2, 40};

// The show-manager parameters of the editor-sync requests the emulator got.
QList<int> EditorRequests(const cConsoleEmulator& emulator)
{
    QList<int> params;
    for (const sEmulatorFrame& f : emulator.SyncRequests())
        if (SyncRequestOf(f) == SYNC_EDITOR)
            params << uint8_t(f.mPayload[2]);
    return params;
}
QList<int> IndexesOf(const cConsoleEmulator& emulator, int param)
{
    QList<int> indexes;
    for (const sEmulatorFrame& f : emulator.SyncRequests())
        if (SyncRequestOf(f) == SYNC_EDITOR && uint8_t(f.mPayload[2]) == param)
            indexes << (uint8_t(f.mPayload[3]) | uint8_t(f.mPayload[4]) << 8);
    return indexes;
}

cSceneManagerRecipient* Scenes()
{
    return dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}
cLibraryManagerRecipient* Libraries()
{
    return dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
}
QByteArray SceneImage(int index)
{
    cCMNetLocker lock;
    return QByteArray(reinterpret_cast<const char*>(Scenes()->GetScene(UWORD(index))->Image()), int(NV_IMAGE_SIZE));
}
// The console's input meters with every value at -15 dB (code 0x7100).
QByteArray ConsoleMeters()
{
    QByteArray payload;
    for (int i = 0; i < 48 * 11; ++i)
        payload.append(char(0x00)).append(char(0x71));
    return cConsoleEmulator::TypedFrame(6, payload);
}

QByteArray LibraryImage(int index)
{
    cCMNetLocker lock;
    return QByteArray(reinterpret_cast<const char*>(Libraries()->mSlots[size_t(index)].Image()), int(NV_LIBRARY_SIZE));
}
}  // namespace

class tst_editorsync_emulator : public QObject
{
    Q_OBJECT

    cCMNetSystem* mHub = nullptr;
    std::unique_ptr<cConsoleEmulator> mEmulator;
    std::unique_ptr<cQtCMNet2DiscoveryObject> mDiscovery;
    std::unique_ptr<cSyncManager> mManager;

    // Waits (bounded) until the run is back at idle after an operation.
    bool WaitIdle(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
        {
            QTest::qWait(10);
            cCMNetLocker lock;
            if (mManager->SyncDriver()->State() == 0 && !mManager->SyncDriver()->GetSyncOperation().active)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartEmulatorSystem(mEmulator, mHub));

        // The editor-sync connection.
        cNetworkConnection* net = cNetworkConnection::Instance();
        QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
        QVERIFY(net->AcquireConnection("127.0.0.1"));
        QVERIFY(connected.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(mEmulator->AppUdpPort() != 0, 5000);
        {
            cCMNetLocker lock;
            mDiscovery = std::make_unique<cQtCMNet2DiscoveryObject>(3);
        }
        QSignalSpy synced(mDiscovery.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal);
        mDiscovery->Start(3);
        QVERIFY(synced.wait(10000));
        QCOMPARE(mHub->mEditorSync.load(), true);
        mManager = std::make_unique<cSyncManager>(nullptr, nullptr);
    }

    void cleanupTestCase()
    {
        {
            cCMNetLocker lock;
            mDiscovery.reset();
        }
        mManager.reset();
        cNetworkConnection::Instance()->StopConnectionThread();
        StopEmulatorSystem(mEmulator, mHub);
    }

    void init() { mEmulator->ClearFrames(); }

    // Three scenes, the state and two libraries go over; the emulator keeps
    // exactly the application's images.
    void push()
    {
        {
            cCMNetLocker lock;
            for (int i : kScenes)
            {
                cScene* scene = Scenes()->GetScene(UWORD(i));
                *scene = LiveSystem()->InitialScene();
                scene->Rename(qPrintable(QStringLiteral("Scene %1").arg(i)));
                scene->SetValid(true);
            }
            for (int i : kLibraries)
                Libraries()->mSlots[size_t(i)] = SyncFixture::Record(qPrintable(QStringLiteral("Lib %1").arg(i)));
            std::strcpy(LiveSystem()->NVData().Data().name, "Pushed show");
        }
        QSignalSpy pushed(mManager.get(), &cSyncManager::isPushCompleteChanged);
        QList<bool> pushFlags;
        // The receiver lives as long as the list it fills: a flag change
        // handled after this function returned reaches nobody.
        QObject receiver;
        connect(mManager.get(), &cSyncManager::isPushCompleteChanged, &receiver,
                [&] { pushFlags << mManager->isPushComplete(); });
        QList<int> permille;
        connect(mManager.get(), &cSyncManager::currentProgressChanged, &receiver,
                [&] { permille << qRound(mManager->currentProgress() * 1000); });
        mManager->setSyncOperation(true, true, true, true, 0, 300);
        QTRY_VERIFY_WITH_TIMEOUT(pushFlags.contains(true), 20000);
        QVERIFY(WaitIdle(5000));
        // Six items, six equal steps of the bar: three scenes, the state and
        // two libraries.
        QCOMPARE(permille, (QList<int>{167, 333, 500, 667, 833, 1000}));

        QList<int> requests = EditorRequests(*mEmulator);
        QVERIFY(requests.startsWith(14));
        while (requests.startsWith(14))
            requests.removeFirst();
        QCOMPARE(requests, (QList<int>{15, 17, 21, 21, 21, 19, 18, 23, 23, 31}));
        QCOMPARE(IndexesOf(*mEmulator, 21), kScenes);
        QCOMPARE(IndexesOf(*mEmulator, 23), kLibraries);
        QVERIFY(!mManager->isPullComplete());

        const sEmulatorSync held = mEmulator->Sync();
        QCOMPARE(held.mScenes.keys(), kScenes);
        for (int i : kScenes)
            QVERIFY2(held.mScenes.value(i) == SceneImage(i), qPrintable(QString::number(i)));
        QCOMPARE(held.mLibraries.keys(), kLibraries);
        for (int i : kLibraries)
            QVERIFY2(held.mLibraries.value(i) == LibraryImage(i), qPrintable(QString::number(i)));
        QCOMPARE(held.mState.mid(20, 12), QByteArray("Pushed show\0", 12));
        QByteArray live(int(NV_IMAGE_SIZE), '\0');
        {
            cCMNetLocker lock;
            QVERIFY(cScene::WriteImage(LiveSystem()->NVData().Data(), reinterpret_cast<UBYTE*>(live.data()),
                                       NV_IMAGE_SIZE));
        }
        QVERIFY(held.mState == live);
    }

    // Into emptied slots: the same scenes, libraries and state come back,
    // and isPullComplete is set once.
    void pull()
    {
        const sEmulatorSync held = mEmulator->Sync();
        QVERIFY(!held.mScenes.isEmpty());
        {
            cCMNetLocker lock;
            for (int i = 0; i < 300; ++i)
                Scenes()->SetSceneValid(UWORD(i), false);
            for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
                Libraries()->mSlots[i] = cLibrary();
            std::strcpy(LiveSystem()->NVData().Data().name, "Local");
        }
        // The console's caches, as the connect-time sync of a new editor
        // connection brings them.
        QSignalSpy synced(mDiscovery.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal);
        mDiscovery->Start(3);
        QVERIFY(synced.wait(10000));

        QList<bool> pullFlags;
        // The receiver lives as long as the list it fills: a flag change
        // handled after this function returned reaches nobody.
        QObject receiver;
        connect(mManager.get(), &cSyncManager::isPullCompleteChanged, &receiver,
                [&] { pullFlags << mManager->isPullComplete(); });
        mManager->setSyncOperation(true, true, true, false, 0, 300);
        QTRY_VERIFY_WITH_TIMEOUT(pullFlags.contains(true), 20000);
        QVERIFY(WaitIdle(5000));
        QCOMPARE(pullFlags.count(true), 1);
        QCOMPARE(mManager->failedFileSummary(), QString());
        QCOMPARE(IndexesOf(*mEmulator, 27), kScenes);
        QCOMPARE(IndexesOf(*mEmulator, 29), kLibraries);
        for (int i : kScenes)
        {
            cCMNetLocker lock;
            QVERIFY(Scenes()->IsSceneValid(UWORD(i)));
        }
        for (int i : kScenes)
            QVERIFY2(held.mScenes.value(i) == SceneImage(i), qPrintable(QString::number(i)));
        for (int i : kLibraries)
            QVERIFY2(held.mLibraries.value(i) == LibraryImage(i), qPrintable(QString::number(i)));
        cCMNetLocker lock;
        QCOMPARE(QByteArray(LiveSystem()->NVData().Data().name), QByteArray("Pushed show"));
        QVERIFY(!Scenes()->IsSceneValid(1));
        QVERIFY(!Libraries()->mSlots[3].IsValid());
    }

    // Result 5 for scene 4: the run fails with the console's text and ends
    // with 31.
    void sceneRefused()
    {
        sEmulatorSync sync = mEmulator->Sync();
        sync.mItemResult = {21, 4, 0, 5};
        mEmulator->SetSync(sync);
        QSignalSpy failed(mManager.get(), &cSyncManager::syncFailSignal);
        mManager->setSyncOperation(true, true, true, true, 0, 300);
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Scene CRC failure"));
        QVERIFY(WaitIdle(5000));
        QTRY_VERIFY_WITH_TIMEOUT(EditorRequests(*mEmulator).contains(31), 5000);  // on its way
        QList<int> requests = EditorRequests(*mEmulator);
        while (requests.startsWith(14))
            requests.removeFirst();
        QCOMPARE(requests, (QList<int>{15, 17, 21, 21, 31}));
        sync.mItemResult = sEmulatorSyncFault();
        mEmulator->SetSync(sync);
    }

    // No 32: the time-out after 5 s (in real time), then a second 31.
    void endAckWithheld()
    {
        sEmulatorSync sync = mEmulator->Sync();
        sync.mWithholdEndAck = true;
        mEmulator->SetSync(sync);
        QSignalSpy timedOut(mManager.get(), &cSyncManager::syncTimeOutSignal);
        // 25 ticks (0.5 s) for the acknowledgement instead of 250 (5 s).
        {
            cCMNetLocker lock;
            mManager->SyncDriver()->SetEndAckTicks(25);
        }
        // The clock starts before the run: the wait is counted from the
        // first 31, which this test sees only some time after it went out.
        QElapsedTimer clock;
        clock.start();
        mManager->setSyncOperation(false, false, false, true, 0, 300);
        QTRY_VERIFY_WITH_TIMEOUT(EditorRequests(*mEmulator).contains(31), 5000);
        QVERIFY(timedOut.wait(15000));
        // The run had nothing left but the end: an unconfirmed end, not a
        // transfer cut short.
        QVERIFY(mManager->endNotConfirmed());
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 450, qPrintable(QString::number(elapsed)));
        QTRY_COMPARE_WITH_TIMEOUT(EditorRequests(*mEmulator).count(31), 2, 2000);
        sync.mWithholdEndAck = false;
        mEmulator->SetSync(sync);
        {
            cCMNetLocker lock;
            mManager->SyncDriver()->SetEndAckTicks(cShowSyncDriver::kEndAckTicks);
        }
    }

    // Input 1's strip meter in the offline editor against the console's
    // meters (-15 dB) on the editor-sync link, whatever arrives last: while
    // the link is up and after the offline editor has started again (the
    // link still delivering), before or after a frame of the synthetic
    // source (frame 0, noise 50: -20 dB on the strip meter); a live session
    // takes them.
    void consoleMetersReachNoOfflineMeter_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("gain");
        QTest::newRow("during the sync") << QStringList{"console"} << -32767;
        QTest::newRow("after the offline editor's start") << QStringList{"offline", "console"} << -32767;
        QTest::newRow("synthetic, then the console's") << QStringList{"offline", "synthetic", "console"} << -5120;
        QTest::newRow("the console's, then synthetic") << QStringList{"offline", "console", "synthetic"} << -5120;
        QTest::newRow("a live session takes them") << QStringList{"online", "console"} << -3840;
    }
    void consoleMetersReachNoOfflineMeter()
    {
        QFETCH(QStringList, events);
        QFETCH(int, gain);
        QVERIFY(mHub->mOffline.load());
        QVERIFY(mHub->mEditorSync.load());
        // What comes after a message is there once a message of the indicator
        // state (row 25) sent after it has arrived.
        const QByteArray sentinel = cConsoleEmulator::TypedFrame(9, QByteArray(8, '\0'));
        cCMNetMessage localSentinel(8, 9);
        localSentinel.Clear();
        std::unique_ptr<MessageRecorder> sentinels;
        std::unique_ptr<cMeteringDriver> strip;
        {
            cCMNetLocker lock;
            sentinels = std::make_unique<MessageRecorder>();
            sentinels->listen(mHub, 25, 0);
            strip = std::make_unique<cMeteringDriver>(cMeteringDriverBase::SOURCE_INPUT, 0, 1,
                                                      cMeteringDriverBase::SIDE_LEFT);
        }
        cCMNetMessage synthetic;
        cDummyMeterSourceDriver::BuildFrame(0, synthetic, [] { return 50; });
        for (const QString& event : events)
        {
            const int before = sentinels->count();
            if (event == "console")
            {
                mEmulator->SendUdp(ConsoleMeters());
                mEmulator->SendUdp(sentinel);
            }
            else if (event == "synthetic")
            {
                QVERIFY(PostMessageToSystem(synthetic));
                QVERIFY(PostMessageToSystem(localSentinel));
            }
            else if (event == "offline")
            {
                // The offline editor's start after the sync (its show recalled).
                std::unique_ptr<cQtCMNet2OfflineDiscoveryObject> offline;
                {
                    cCMNetLocker lock;
                    offline = std::make_unique<cQtCMNet2OfflineDiscoveryObject>();
                }
                QSignalSpy started(offline.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal);
                offline->Start(BOX_TYPE_RO7);
                QVERIFY(started.wait(10000));
                cCMNetLocker lock;
                offline.reset();
                continue;
            }
            else if (event == "online")
            {
                mHub->mOffline = false;
                mHub->mEditorSync = false;
                continue;
            }
            QTRY_COMPARE_WITH_TIMEOUT(sentinels->count(), before + 1, 5000);
        }
        const int shown = strip->gain();
        {
            cCMNetLocker lock;
            strip.reset();
            sentinels.reset();
        }
        mHub->mOffline = true;
        mHub->mEditorSync = true;
        QCOMPARE(shown, gain);
    }
};

QTEST_MAIN(tst_editorsync_emulator)
#include "tst_editorsync_emulator.moc"
