// The connection life cycle end to end: the system from the real factory, the
// application object's dispatch and tick threads, the running flag, the
// heartbeat threads and the network connection, against the console emulator
// on 127.0.0.1 (private network namespace).  The emulator plays a KX-R (box
// id 7), so that its identity is told apart from the RO-7 the system starts
// with.
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "connectionworld.h"
#include "emulator/emulator.h"
#include "support/logcapture.h"

namespace
{
const QString kPassword = QStringLiteral("Tr0mb0ne-S3cret");
constexpr int kEmulatorBoxId = 7;
// The silent console's test runs the heartbeat at 200 ms instead of the
// application's 1000 ms: the loss comes after 1 to 1.2 s instead of 5 to 6 s.
// The emulator beats every 50 ms, well inside that time to live.
constexpr int kShortHeartbeatMs = 200;

sEmulatorConfig EmulatorConfig()
{
    sEmulatorConfig config;
    config.mHeartbeatMs = 50;
    return config;
}
}  // namespace

class tst_connection_emulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore));
        mLog = std::make_unique<LogCapture>();
        sEmulatorSync sync;
        sync.mBoxId = kEmulatorBoxId;
        mEmulator.SetSync(sync);
        QVERIFY(mEmulator.Start());
    }

    void cleanupTestCase()
    {
        mEmulator.Stop();
        mLog.reset();
    }

    void init()
    {
        mWorld = std::make_unique<ConnectionWorld>();
        mManager = mWorld->MakeManager();
        QVERIFY(mManager);
        // A login the user asked the application to remember for this run.
        mManager->remembered()->init("127.0.0.1", "Admin", 0, kPassword);
    }

    void cleanup()
    {
        mManager = nullptr;
        mWorld.reset();
        mEmulator.SetSilent(false);
        QTRY_COMPARE_WITH_TIMEOUT(mEmulator.ClientCount(), 0, 5000);
    }

    // 0, 1, 2 through the whole sync, with the emulator's identity mirrored.
    void connectRunsTheSync()
    {
        cConnectionStatus* normal = mManager->normalConnection();
        StateRecorder states(normal);
        QSignalSpy proceed(normal, &cConnectionStatus::connectionProcceedSignal);
        mEmulator.ClearFrames();
        QCOMPARE(int(normal->currentState()), 0);
        QCOMPARE(int(mWorld->Hub()->GetBoxId()), 3);

        normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), true);
        QCOMPARE(int(normal->currentState()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 15000);
        QCOMPARE(states.States(), QList<int>({1, 2}));
        QCOMPARE(proceed.count(), 1);
        QCOMPARE(int(mWorld->Hub()->GetBoxId()), kEmulatorBoxId);
        QVERIFY(!mManager->offlineMode());
        QCOMPARE(mEmulator.SyncRequestCount(), 16);
        QCOMPARE(normal->StateMachine()->DiscoveryObject(), nullptr);
        QCOMPARE(StoredSetting("LastSessionWasOther").toBool(), true);

        normal->disconnectFromHost();
        QCOMPARE(states.States(), QList<int>({1, 2, 3, 0}));
        QTRY_COMPARE_WITH_TIMEOUT(int(mWorld->Network()->NumberOfConnections()), 0, 5000);
    }

    // The console falls silent: the heartbeat's time to live runs out.
    void heartbeatStopped()
    {
        mManager = nullptr;
        mWorld.reset();
        mWorld = std::make_unique<ConnectionWorld>(kShortHeartbeatMs);
        mManager = mWorld->MakeManager();
        QVERIFY(mManager);
        mManager->remembered()->init("127.0.0.1", "Admin", 0, kPassword);
        cConnectionStatus* normal = mManager->normalConnection();
        normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 15000);
        StateRecorder states(normal);
        QSignalSpy low(mManager, &cConnectionManager::lowTTLWarningSignal);
        qint64 offNs = 0;
        connect(normal, &cConnectionStatus::currentStateChanged, this,
                [&]
                {
                    if (normal->currentState() == 0 && offNs == 0)
                        offNs = cConsoleEmulator::NowNs();
                });

        mEmulator.SetSilent(true);
        const qint64 lastNs = mEmulator.LastSentNs();
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 0, 9000);
        disconnect(normal, nullptr, this, nullptr);
        const qint64 elapsed = (offNs - lastNs) / 1000000;
        // Never early: five periods at least after the console's last
        // message; the upper bound is wide because a loaded machine only
        // makes the loss late.
        QVERIFY2(offNs != 0 && elapsed >= 1000 && elapsed < 4000, qPrintable(QString::number(elapsed)));
        QCOMPARE(states.States(), QList<int>({3, 0}));
        QVERIFY(normal->isOffline());
        // The warning came before the loss.
        QVERIFY(low.count() >= 1);
        QCOMPARE(low[0][0].toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(mEmulator.ClientCount(), 0, 5000);
    }

    // The console closes the control link.
    void consoleClosesTheLink()
    {
        cConnectionStatus* normal = mManager->normalConnection();
        normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 15000);
        StateRecorder states(normal);
        QSignalSpy cleanup(mManager, &cConnectionManager::cleanupSignal);

        mEmulator.CloseConnections();
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 0, 5000);
        QCOMPARE(states.States(), QList<int>({3, 0}));
        QCOMPARE(cleanup.count(), 1);
        QCOMPARE(int(mWorld->Network()->NumberOfConnections()), 0);

        // And the next connection is made again.
        normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 15000);
        normal->disconnectFromHost();
    }

    // The offline editor: the RO-7 template, no traffic at all.
    void demoUnitWithoutTraffic()
    {
        cPersistentLocalSettings::Instance()->setOfflineBoxID(3);
        // The mirror holds another model first.
        cConnectionStatus* normal = mManager->normalConnection();
        normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 15000);
        QCOMPARE(int(mWorld->Hub()->GetBoxId()), kEmulatorBoxId);
        normal->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(mEmulator.ClientCount(), 0, 5000);

        mEmulator.ClearFrames();
        const int accepted = mEmulator.ConnectionsAccepted();
        const UBYTE connections = mWorld->Network()->NumberOfConnections();
        StateRecorder states(normal);
        normal->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 5000);
        QCOMPARE(states.States(), QList<int>({1, 2}));
        QVERIFY(mManager->offlineMode());
        QCOMPARE(int(mWorld->Hub()->GetBoxId()), 3);
        QCOMPARE(mEmulator.ConnectionsAccepted(), accepted);
        QCOMPARE(mEmulator.Frames().size(), 0);
        QCOMPARE(mWorld->Network()->NumberOfConnections(), connections);
        normal->disconnectFromHost();
    }

    // Last: nothing of this run wrote or logged the remembered password.
    void passwordNeitherStoredNorLogged()
    {
        QVERIFY(mLog->lines().size() > 0);
        for (const QString& line : mLog->lines())
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
        int files = 0;
        QDirIterator it(mStore.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(!content.contains(kPassword.toUtf8()), qPrintable(file.fileName()));
            ++files;
        }
        // The session's other choices were stored.
        QVERIFY(files >= 1);
        QCOMPARE(StoredSetting("LastConnectedHost").toString(), QString("127.0.0.1"));
    }

private:
    QTemporaryDir mStore;
    std::unique_ptr<LogCapture> mLog;
    cConsoleEmulator mEmulator{EmulatorConfig()};
    std::unique_ptr<ConnectionWorld> mWorld;
    cConnectionManager* mManager = nullptr;
};

QTEST_MAIN(tst_connection_emulator)
#include "tst_connection_emulator.moc"
