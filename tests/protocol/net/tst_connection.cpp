// The client connection thread and the network connection against the
// console emulator on 127.0.0.1:51326, with a bare hub and a dispatch thread
// behind them.  Runs in a private network namespace (it binds the console
// port); the one test that needs an address that never answers makes a veth
// link inside that namespace.
#include "emulator/emulator.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"
#include "protocol/net/clientconnection.h"
#include "protocol/net/links.h"
#include "protocol/net/networkconnection.h"
#include "protocol/net/unitfinder.h"
#include "support/listeners.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace
{

constexpr UBYTE kDest = 2;
constexpr UBYTE kParam = 20;
const QString kLocal = QStringLiteral("127.0.0.1");

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The thread count once threads that have just been joined are gone from
// /proc as well.
int SettledThreadCount()
{
    int last = ThreadCount();
    for (int i = 0; i < 40; ++i)
    {
        QTest::qWait(25);  // on purpose: the count must hold still for a period
        const int now = ThreadCount();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

bool RunIp(const QStringList& args)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), args);
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}

}  // namespace

class tst_connection : public QObject
{
    Q_OBJECT

    cCMNetSystem* mHub = nullptr;
    cSyscallThread* mDispatch = nullptr;
    MessageRecorder* mRecorder = nullptr;
    std::unique_ptr<cConsoleEmulator> mEmulator;

    cNetworkConnection* Net() { return cNetworkConnection::Instance(); }

    // Connects the network connection to the emulator; true when up and the
    // port exchange is done.
    bool ConnectToEmulator(const std::string& host = "127.0.0.1")
    {
        QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);
        if (!Net()->AcquireConnection(host))
            return false;
        if (!connected.wait(5000) || !connected[0][0].toBool())
            return false;
        return QTest::qWaitFor([this] { return mEmulator->AppUdpPort() != 0; }, 2500);
    }

    // Waits for a message the emulator sent to come out of the hub.
    bool WaitForRecorded(int n, int ms = 3000)
    {
        return QTest::qWaitFor([this, n] { return mRecorder->messages().size() >= n; }, ms);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<UBYTE>("UBYTE");
        mHub = new cCMNetSystem();
        mHub->mRecipients[DEST_REGISTRY] = mHub;
        mHub->InstallRecipient(kDest, std::make_unique<cCMNetRecipient>(nullptr, 30, 4));
        CMNetSetSystem(mHub);
        mRecorder = new MessageRecorder;
        mHub->AddToAllChannelInformList(mRecorder, kDest, kParam);
        mDispatch = new cSyscallThread;
        mDispatch->Start();
    }

    void cleanupTestCase()
    {
        cNetworkConnection::DeleteInstance();
        delete mDispatch;
        mHub->RemoveFromAllChannelInformList(mRecorder, kDest, kParam);
        delete mRecorder;
        delete mHub;
        gCMNetSystem = nullptr;
    }

    void init()
    {
        mEmulator = std::make_unique<cConsoleEmulator>();
        QVERIFY(mEmulator->Start());
        mRecorder->clear();
    }

    void cleanup()
    {
        if (cNetworkConnection* net = cNetworkConnection::Existing())
        {
            net->UninitialiseLostComms();
            net->StopConnectionThread();
            QCOMPARE(net->NumberOfConnections(), UBYTE(0));
        }
        mEmulator.reset();
        SetApplicationUnitFinder(nullptr);
    }

    // --- singleton --------------------------------------------------------

    void instanceOnlyCreatedOnMainThread()
    {
        cNetworkConnection::DeleteInstance();
        LogCapture logs;
        cNetworkConnection* fromWorker = reinterpret_cast<cNetworkConnection*>(1);
        std::thread t([&] { fromWorker = cNetworkConnection::Instance(); });
        t.join();
        QCOMPARE(fromWorker, nullptr);
        QCOMPARE(logs.count("Attempting to create instance on non-main thread"), 1);
        cNetworkConnection* instance = cNetworkConnection::Instance();
        QVERIFY(instance);
        QCOMPARE(CMNetNetworkHook(), static_cast<iCMNetNetworkHook*>(instance));
        std::thread t2([&] { fromWorker = cNetworkConnection::Instance(); });
        t2.join();
        QCOMPARE(fromWorker, instance);

        std::thread t3([] { cNetworkConnection::DeleteInstance(); });
        t3.join();
        QCOMPARE(logs.count("Attempting to delete instance on non-main thread"), 1);
        QCOMPARE(cNetworkConnection::Existing(), instance);

        cNetworkConnection::DeleteInstance();
        QCOMPARE(cNetworkConnection::Existing(), nullptr);
        QCOMPARE(CMNetNetworkHook(), nullptr);
        cNetworkConnection::SetInstanceValid(false);
        QCOMPARE(cNetworkConnection::Instance(), nullptr);
        QCOMPARE(logs.count("Network Connection access after destruction"), 1);
        cNetworkConnection::SetInstanceValid(true);
        QVERIFY(cNetworkConnection::Instance());
    }

    void lostCommsSetUpTwice()
    {
        LogCapture logs;
        Net()->InitialiseLostComms();
        const int threads = SettledThreadCount();
        Net()->InitialiseLostComms();
        QCOMPARE(logs.count("Inconsistent state"), 1);
        QCOMPARE(SettledThreadCount(), threads);
        Net()->UninitialiseLostComms();
        QTRY_COMPARE_WITH_TIMEOUT(ThreadCount(), threads - 2, 1000);
        std::thread t([this] { Net()->InitialiseLostComms(); });
        t.join();
        QCOMPARE(logs.count("Must be called on main thread"), 1);
    }

    // The heartbeat is told of a closed connection after the heartbeat mutex
    // is released: a slot run directly by that signal may call back into the
    // network connection (under the old order this deadlocked).
    void connectionClosedSignalledOutsideTheHeartbeatMutex()
    {
        Net()->InitialiseLostComms();
        const auto receiver = Net()->LostCommsReceiver();
        QVERIFY(receiver);
        int told = 0;
        const QMetaObject::Connection c = connect(
            receiver, &cLostCommsReceiverController::ConnectionClosedSignal, this,
            [&]
            {
                ++told;
                Net()->NoteMessageReceived();  // takes the heartbeat mutex
                Net()->UDPLinkReady();
            },
            Qt::DirectConnection);
        Net()->Disconnect();
        disconnect(c);
        QCOMPARE(told, 1);
        Net()->UninitialiseLostComms();
    }

    // The heartbeat's threads end on the main thread, also when a link's
    // thread is signalling the receiver as they are stopped.
    void heartbeatEndsOnTheMainThreadWhileALinkSignalsIt()
    {
        Net()->InitialiseLostComms();
        cLostCommsReceiverController* receiver = Net()->LostCommsReceiver();
        QVERIFY(receiver);
        std::atomic<bool> signalling{false};
        QThread* const main = QThread::currentThread();
        std::atomic<int> endedOnMain{-1};  // -1: not ended yet
        QObject watcher;                   // the connections end with this function
        connect(
            receiver, &cLostCommsReceiverController::ReceivedMessageSignal, &watcher,
            [&]
            {
                signalling = true;
                QThread::msleep(200);  // on purpose: the link's thread is slow to let go
            },
            Qt::DirectConnection);
        connect(
            receiver, &QObject::destroyed, &watcher, [&] { endedOnMain = QThread::currentThread() == main ? 1 : 0; },
            Qt::DirectConnection);
        std::thread link([this] { Net()->NoteMessageReceived(); });
        const auto joinLink = qScopeGuard([&] { link.join(); });
        QVERIFY(QTest::qWaitFor([&] { return signalling.load(); }, 2000));
        Net()->UninitialiseLostComms();
        QVERIFY(QTest::qWaitFor([&] { return endedOnMain.load() != -1; }, 2000));
        QCOMPARE(endedOnMain.load(), 1);
    }

    // --- host text ---------------------------------------------------------

    void resolveHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");  // empty: not found
        QTest::newRow("dotted address") << "192.168.1.20"
                                        << "192.168.1.20";
        QTest::newRow("two dots by name") << "Desk.1.2"
                                          << "127.0.0.7";
        QTest::newRow("four dots by name") << "1.2.3.4.5"
                                           << "127.0.0.8";
        QTest::newRow("three dots, not an address") << "Desk.1.2.3"
                                                    << "127.0.0.9";
        QTest::newRow("name") << "FOH"
                              << "127.0.0.10";
        QTest::newRow("case matters") << "foh"
                                      << "";
        QTest::newRow("unknown name") << "Nowhere"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void resolveHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        cMultiUnitFinder finder;
        SetApplicationUnitFinder(&finder);
        const QString other = QStringLiteral("Other finder");
        finder.SingleUnitFound(sUnit{QHostAddress("127.0.0.99"), "FOH", other});  // first match wins
        finder.SingleUnitFound(sUnit{QHostAddress("127.0.0.7"), "Desk.1.2", "KX Find"});
        finder.SingleUnitFound(sUnit{QHostAddress("127.0.0.8"), "1.2.3.4.5", "KX Find"});
        finder.SingleUnitFound(sUnit{QHostAddress("127.0.0.9"), "Desk.1.2.3", "KX Find"});
        finder.SingleUnitFound(sUnit{QHostAddress("127.0.0.10"), "FOH", "KX Find"});
        cClientConnectionThreadWorker worker(host.toStdString());
        QHostAddress address;
        const bool found = worker.ResolveHost(address);
        QCOMPARE(found, !expected.isEmpty());
        if (host == "FOH")
            QCOMPARE(address, QHostAddress("127.0.0.99"));
        else if (found)
            QCOMPARE(address, QHostAddress(expected));
        SetApplicationUnitFinder(nullptr);
    }

    void connectByDiscoveredName()
    {
        cMultiUnitFinder finder;
        SetApplicationUnitFinder(&finder);
        finder.SingleUnitFound(sUnit{QHostAddress(kLocal), "Desk.1.2", "KX Find"});
        QVERIFY(ConnectToEmulator("Desk.1.2"));
        QCOMPARE(QString::fromStdString(Net()->GetConnectedName()), QStringLiteral("Desk.1.2"));
    }

    void unknownNameFailsAtOnce()
    {
        cClientConnectionThreadController controller("Nowhere");
        QSignalSpy finished(&controller, &cClientConnectionThreadController::FinishedAttemptingConnection);
        controller.Start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 3000);
        QTest::qWait(200);  // on purpose: no second report may follow
        QCOMPARE(finished.count(), 1);
        QVERIFY(!controller.IsConnected());
        QCOMPARE(mEmulator->ConnectionsAccepted(), 0);
    }

    void failedAttemptThroughNetworkConnection()
    {
        QSignalSpy count(Net(), &cNetworkConnection::NumberOfConnectionsChanged);
        QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        // The order of the reports: the slot is taken, freed, then the failure.
        QStringList order;
        connect(Net(), &cNetworkConnection::NumberOfConnectionsChanged, this,
                [&](UBYTE n) { order << QStringLiteral("count %1").arg(n); });
        connect(Net(), &cNetworkConnection::SocketConnected, this,
                [&](bool c) { order << QStringLiteral("connected %1").arg(c); });
        QVERIFY(Net()->AcquireConnection(std::string("Nowhere")));
        QVERIFY(connected.wait(3000));
        disconnect(Net(), nullptr, this, nullptr);
        QCOMPARE(order, (QStringList{"count 1", "count 0", "connected 0"}));
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected[0][0].toBool(), false);
        QCOMPARE(count.count(), 2);
        QCOMPARE(count[0][0].value<UBYTE>(), UBYTE(1));
        QCOMPARE(count[1][0].value<UBYTE>(), UBYTE(0));
        QCOMPARE(disconnected.count(), 0);
        QVERIFY(!Net()->HasPendingConnection());
        // The slot is free again.
        QVERIFY(ConnectToEmulator());
    }

    // --- the attempt and the port exchange ---------------------------------

    void firstBytesAreThePortMessage()
    {
        // Declared before the controller: the worker reports once more as it
        // is destroyed.
        std::atomic<int> udpLinkAtFinish{-1};
        cClientConnectionThreadController controller("127.0.0.1");
        cClientConnectionThreadWorker* worker = controller.GetClientWorker();
        connect(
            worker, &cClientConnectionThreadWorker::FinishedAttemptingConnection, worker,
            [&]
            {
                if (udpLinkAtFinish.load() == -1)
                    udpLinkAtFinish = worker->HasUDPConnection() ? 1 : 0;
            },
            Qt::DirectConnection);
        controller.Start();
        QTRY_VERIFY_WITH_TIMEOUT(mEmulator->TcpFramesReceived() >= 1, 5000);
        QVERIFY(controller.IsConnected());
        // The port message was queued before the attempt was reported.
        QCOMPARE(udpLinkAtFinish.load(), 1);

        const QList<sEmulatorFrame> frames = mEmulator->Frames();
        const quint16 port = mEmulator->AppUdpPort();
        QVERIFY(port != 0);
        QCOMPARE(frames[0].mRaw, Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, port & 0xFF, port >> 8}));
        QCOMPARE(mEmulator->JunkBytes(), 0u);
    }

    // The sync's first request leaves the moment the attempt is reported, with
    // a second thread keeping a core busy beside the connection thread: on
    // every one of 50 connects the control link's first frame is still the
    // port message, and it is sent once.
    void portMessageFirstOnEveryConnect()
    {
        // The spinning thread ends with the function however it returns: a
        // check failing in the loop must be reported, not end the program
        // through a joinable thread's destructor.
        std::atomic<bool> stop{false};
        std::thread busy(
            [&stop]
            {
                volatile unsigned spin = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        const auto stopBusy = qScopeGuard(
            [&]
            {
                stop = true;
                busy.join();
                disconnect(Net(), nullptr, this, nullptr);
            });
        connect(Net(), &cNetworkConnection::SocketConnected, this,
                [this](bool up)
                {
                    if (!up)
                        return;
                    cCMNetMessage request(4, TD_MT_DISCOVERY);
                    request.SetFramingFlag(1);
                    Net()->SendToNetwork(request);
                });
        QStringList wrong;
        for (int i = 0; i < 50; ++i)
        {
            mEmulator->ClearFrames();
            QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);
            QVERIFY(Net()->AcquireConnection(std::string("127.0.0.1")));
            QVERIFY(connected.wait(5000));
            QVERIFY(connected[0][0].toBool());
            QVERIFY(QTest::qWaitFor(
                [this]
                {
                    int n = 0;
                    for (const sEmulatorFrame& f : mEmulator->Frames())
                        n += f.mLink == sEmulatorFrame::LINK_TCP ? 1 : 0;
                    return n >= 2;
                },
                3000));
            QList<int> types;
            for (const sEmulatorFrame& f : mEmulator->Frames())
                if (f.mLink == sEmulatorFrame::LINK_TCP)
                    types << f.mType;
            if (types.value(0, -1) != 0 || types.count(0) != 1)
                wrong << QStringLiteral("connect %1: %2").arg(i).arg(QString::number(types.value(0, -1)));
            Net()->EmitCallDisconnect();
            QTRY_COMPARE_WITH_TIMEOUT(Net()->NumberOfConnections(), UBYTE(0), 3000);
            QTRY_COMPARE_WITH_TIMEOUT(mEmulator->ClientCount(), 0, 3000);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    }

    void heartbeatsToConsolePortAndOthersIgnored()
    {
        // Real 1000 ms period: the application's heartbeats go to UDP 51244.
        Net()->InitialiseLostComms();
        QVERIFY(ConnectToEmulator());
        QTRY_VERIFY_WITH_TIMEOUT(mEmulator->FramesOfType(5, sEmulatorFrame::LINK_UDP).size() >= 3, 5000);
        const QList<sEmulatorFrame> beats = mEmulator->FramesOfType(5, sEmulatorFrame::LINK_UDP);
        for (const sEmulatorFrame& beat : beats)
            QCOMPARE(beat.mRaw, Bytes({0x7F, 0x05, 0x00, 0x00, 0x00, 0x00}));
        for (qsizetype i = 1; i < beats.size(); ++i)
        {
            const qint64 ms = (beats[i].mReceivedNs - beats[i - 1].mReceivedNs) / 1000000;
            QVERIFY2(ms > 850 && ms < 1150, qPrintable(QString::number(ms)));
        }

        // Another port of the console's address, and another address with the
        // console's port: ignored.  The console itself: delivered.
        const quint16 appPort = mEmulator->AppUdpPort();
        mEmulator->SendUdpFromOtherPort(cConsoleEmulator::ParamFrame(kDest, kParam, 0, 0, 1));
        QUdpSocket otherAddress;
        QVERIFY(otherAddress.bind(QHostAddress("127.0.0.2"), 51244));
        otherAddress.writeDatagram(cConsoleEmulator::ParamFrame(kDest, kParam, 0, 0, 2), QHostAddress(kLocal), appPort);
        QTest::qWait(50);  // on purpose: the two foreign datagrams arrive first
        mEmulator->SendUdp(cConsoleEmulator::ParamFrame(kDest, kParam, 0, 0, 3));
        QVERIFY(WaitForRecorded(1));
        QTest::qWait(100);  // on purpose: nothing else may come out
        QCOMPARE(mRecorder->messages().size(), 1);
        QCOMPARE(mRecorder->messages()[0], Bytes({kDest, kDest, kParam, 0, 0, 3, 0}));
    }

    void parameterFrameReachesListenerOverTcp()
    {
        QVERIFY(ConnectToEmulator());
        mEmulator->SendTcp(cConsoleEmulator::ParamFrame(kDest, kParam, 1, 0, 0x1234));
        QVERIFY(WaitForRecorded(1));
        QCOMPARE(mRecorder->messages()[0], Bytes({kDest, kDest, kParam, 1, 0, 0x34, 0x12}));
    }

    void hubSendsToConsole()
    {
        // A parameter change made in the application reaches the console as
        // F7 and seven bytes; with no connection it is dropped.
        cCMNetMessage m(7, TD_MT_PARAM);
        const UBYTE bytes[7] = {kDest, kDest, kParam, 3, 0, 0x22, 0x11};
        std::memcpy(m.GetData(), bytes, 7);
        SendToNetwork(m);
        QVERIFY(ConnectToEmulator());
        const uint64_t before = mEmulator->TcpFramesReceived();
        SendToNetwork(m);
        QVERIFY(mEmulator->WaitForTcpFrames(before + 1, 3000));
        const QList<sEmulatorFrame> frames = mEmulator->Frames();
        QCOMPARE(frames.last().mRaw, Bytes({0xF7, kDest, kDest, kParam, 3, 0, 0x22, 0x11}));
        QCOMPARE(mEmulator->TcpFramesReceived(), before + 1);
    }

    // A console on the local network is reached directly, whatever proxy the
    // machine is set up with: the control link, the port exchange and the
    // data link all go straight to the console's address.
    void consoleReachedDirectlyWhateverTheProxy_data()
    {
        QTest::addColumn<QByteArray>("proxy");  // nothing listens on its port
        QTest::newRow("http") << QByteArray("http://127.0.0.1:9");
        QTest::newRow("socks, also for datagrams") << QByteArray("socks5://127.0.0.1:9");
    }
    void consoleReachedDirectlyWhateverTheProxy()
    {
        QFETCH(QByteArray, proxy);
        const QString address = QStringLiteral("10.253.0.1");
        if (!RunIp({"addr", "add", address + "/32", "dev", "lo"}))
            QSKIP("cannot add an address in the test's network namespace (not run under NETNS?)");
        const auto dropAddress = qScopeGuard([&] { RunIp({"addr", "del", address + "/32", "dev", "lo"}); });
        qputenv("http_proxy", proxy);
        const auto dropProxy = qScopeGuard([] { qunsetenv("http_proxy"); });

        cConsoleEmulator::sConfig config;
        config.mAddress = QHostAddress(address);
        cConsoleEmulator console(config);
        QVERIFY(console.Start());
        Net()->InitialiseLostComms();
        QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);
        QVERIFY(Net()->AcquireConnection(address.toStdString()));
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected[0][0].toBool(), true);
        // The application's heartbeat reaches the console's UDP port, so the
        // port exchange is done both ways; then a datagram comes back.
        QTRY_VERIFY_WITH_TIMEOUT(!console.FramesOfType(5, sEmulatorFrame::LINK_UDP).isEmpty(), 3000);
        console.SendUdp(cConsoleEmulator::ParamFrame(kDest, kParam, 2, 0, 7));
        QVERIFY(WaitForRecorded(1));
        QCOMPARE(mRecorder->messages()[0], Bytes({kDest, kDest, kParam, 2, 0, 7, 0}));
    }

    // --- ends of a connection -----------------------------------------------

    void refusedConnection()
    {
        mEmulator->SetRefuse(true);
        LogCapture logs;
        cClientConnectionThreadController controller("127.0.0.1");
        QSignalSpy finished(&controller, &cClientConnectionThreadController::FinishedAttemptingConnection);
        QSignalSpy ended(&controller, &cConnectionThreadControllerBase::ConnectionThreadDisconnected);
        controller.Start();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 5000);
        QTest::qWait(200);  // on purpose: no disconnect may be reported
        QCOMPARE(ended.count(), 0);
        QVERIFY(!controller.IsConnected());
        QVERIFY(controller.GetWorker()->HasSocketError());
        QCOMPARE(controller.GetWorker()->GetSocketErrorCode(), -1);
        const QStringList errors = logs.lines().filter("ERROR");
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].contains("TCPSocketError 127.0.0.1"));
        QVERIFY(errors[1].contains("TCPSocketError TCP Socket could not connect with error: Connection refused"));
    }

    void refusedThroughNetworkConnection()
    {
        mEmulator->SetRefuse(true);
        QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        QVERIFY(Net()->AcquireConnection(std::string("127.0.0.1")));
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected[0][0].toBool(), false);
        QTest::qWait(100);  // on purpose: no disconnect may be reported
        QCOMPARE(disconnected.count(), 0);
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(0));
    }

    void peerClosesOnce()
    {
        // At the worker: one report, even when the TCP link reports its own
        // closing after it.
        cClientConnectionThreadController controller("127.0.0.1");
        QSignalSpy ended(&controller, &cConnectionThreadControllerBase::ConnectionThreadDisconnected);
        controller.Start();
        QTRY_VERIFY_WITH_TIMEOUT(mEmulator->AppUdpPort() != 0, 5000);
        mEmulator->CloseConnections();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 3000);
        controller.GetWorker()->SendMessage(cCMNetMessage(7, TD_MT_PARAM));  // link notices the socket is gone
        QTest::qWait(200);                                                   // on purpose: no second report may follow
        QCOMPARE(ended.count(), 1);
        QVERIFY(controller.GetWorker()->HasSocketError());
        QCOMPARE(controller.GetWorker()->GetSocketErrorCode(), int(QAbstractSocket::RemoteHostClosedError));
    }

    void peerClosesThroughNetworkConnection()
    {
        QVERIFY(ConnectToEmulator());
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(1));
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        QSignalSpy count(Net(), &cNetworkConnection::NumberOfConnectionsChanged);
        QSignalSpy lost(Net(), &cNetworkConnection::LostCommsSignal);
        LogCapture log;
        mEmulator->CloseConnections();
        QVERIFY(disconnected.wait(3000));
        // The log says what happened to a link that was up.
        QCOMPARE(log.count("TCPSocketError TCP connection to the console ended with error: The remote host closed "
                           "the connection"),
                 1);
        QCOMPARE(log.count("could not connect"), 0);
        QTest::qWait(100);  // on purpose: no second report may follow
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(disconnected[0][0].toString(), kLocal);
        QCOMPARE(disconnected[0][1].toBool(), true);
        QCOMPARE(disconnected[0][2].toInt(), 1);
        QCOMPARE(count.count(), 1);
        QCOMPARE(count[0][0].value<UBYTE>(), UBYTE(0));
        QCOMPARE(lost.count(), 0);
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(0));
        QVERIFY(!Net()->HasCurrentConnection());
    }

    void secondAcquireIsRefused()
    {
        LogCapture logs;
        QVERIFY(ConnectToEmulator());
        QVERIFY(!Net()->AcquireConnection());
        QVERIFY(!Net()->AcquireConnection(std::string("127.0.0.1")));
        QCOMPARE(logs.count("Connection is in use"), 2);
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(1));
        QCOMPARE(mEmulator->ConnectionsAccepted(), 1);
    }

    void twoCallDisconnectsGiveOneReport()
    {
        QVERIFY(ConnectToEmulator());
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        Net()->EmitCallDisconnect();
        Net()->EmitCallDisconnect();
        QVERIFY(disconnected.wait(3000));
        QTest::qWait(100);  // on purpose: no second report may follow
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(disconnected[0][0].toString(), kLocal);
        QCOMPARE(disconnected[0][1].toBool(), false);
        QCOMPARE(disconnected[0][2].toInt(), -1);
        // The console sees the application leave.
        QTRY_COMPARE_WITH_TIMEOUT(mEmulator->ClientCount(), 0, 3000);
    }

    // A request to end the connection that an end at once has carried out
    // already ends no later connection when it arrives.
    void lateCallDisconnectEndsNoLaterConnection()
    {
        QVERIFY(ConnectToEmulator());
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        Net()->EmitCallDisconnect();
        Net()->Disconnect();
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(Net()->ConnectAndWait("127.0.0.1"));  // the request is still queued
        QCoreApplication::processEvents();
        QVERIFY(Net()->HasCurrentConnection());
        QCOMPARE(disconnected.count(), 1);
    }

    void queuedCommandsLeaveBeforeAGracefulEnd()
    {
        QVERIFY(ConnectToEmulator());
        const uint64_t before = mEmulator->TcpFramesReceived();
        cCMNetMessage m(7, TD_MT_PARAM);
        for (int i = 0; i < 50; ++i)
            Net()->SendMessage(m);
        Net()->Disconnect();  // at once, before the connection thread has written them
        QVERIFY(mEmulator->WaitForTcpFrames(before + 50, 3000));
    }

    void listenerTakingTheGlobalLockOnReports()
    {
        // Reports are emitted with the connection mutex released: a listener
        // that takes the global lock while the dispatch thread sends (global
        // lock, then connection mutex) does not deadlock.
        QVERIFY(ConnectToEmulator());
        mEmulator->SetRecord(false);
        std::atomic<bool> stop{false};
        std::thread sender(
            [&]
            {
                cCMNetMessage m(7, TD_MT_PARAM);
                while (!stop.load())
                {
                    cCMNetLocker lock;
                    SendToNetwork(m);
                }
            });
        int reports = 0;
        auto take = [&]
        {
            cCMNetLocker lock;
            ++reports;
        };
        connect(Net(), &cNetworkConnection::NumberOfConnectionsChanged, this, take, Qt::DirectConnection);
        connect(Net(), &cNetworkConnection::ConnectionDisconnected, this, take, Qt::DirectConnection);
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        Net()->EmitCallDisconnect();
        const bool ok = disconnected.wait(5000);
        stop = true;
        sender.join();
        disconnect(Net(), nullptr, this, nullptr);
        QVERIFY(ok);
        QCOMPARE(reports, 2);
    }

    // --- heartbeat over the connection --------------------------------------

    void lostCommsWithInjectedPeriod()
    {
        Net()->InitialiseLostComms(50);
        QVERIFY(ConnectToEmulator());
        QSignalSpy warning(Net(), &cNetworkConnection::UnitLowTTLWarning);
        QSignalSpy lost(Net(), &cNetworkConnection::LostCommsSignal);
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        QSignalSpy log(Net(), &cNetworkConnection::LostCommsLog);
        // The emulator's own heartbeat (1000 ms) is too slow for a 50 ms
        // period: keep the connection alive by hand for a while first.
        for (int i = 0; i < 10; ++i)
        {
            mEmulator->SendUdp(cConsoleEmulator::HeartbeatFrame());
            QTest::qWait(25);  // on purpose: heartbeats at a steady pace
        }
        QCOMPARE(lost.count(), 0);
        mEmulator->SetSilent(true);
        QVERIFY(disconnected.wait(3000));
        QCOMPARE(lost.count(), 1);
        QCOMPARE(disconnected[0][0].toString(), kLocal);
        QCOMPARE(disconnected[0][1].toBool(), false);
        QCOMPARE(disconnected[0][2].toInt(), -1);
        QVERIFY(warning.count() >= 1);
        QCOMPARE(warning.last()[0].toBool(), true);
        QVERIFY(log.count() >= 6);
        QCOMPARE(log.last()[0].toString(), QStringLiteral("TTL Log - Lost Comms mTimeToLive:0"));
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(0));
        // Lost communication closes the socket at once.
        QTRY_COMPARE_WITH_TIMEOUT(mEmulator->ClientCount(), 0, 3000);
    }

    void lostCommsInRealTime()
    {
        // The application's own period: LostCommsSignal, then the disconnect,
        // 5 to 6 s after the last message of the silenced console.
        Net()->InitialiseLostComms();
        QVERIFY(ConnectToEmulator());
        QSignalSpy lost(Net(), &cNetworkConnection::LostCommsSignal);
        QSignalSpy disconnected(Net(), &cNetworkConnection::ConnectionDisconnected);
        QSignalSpy count(Net(), &cNetworkConnection::NumberOfConnectionsChanged);
        qint64 lostNs = 0;
        qint64 disconnectedNs = 0;
        connect(Net(), &cNetworkConnection::LostCommsSignal, this, [&] { lostNs = cConsoleEmulator::NowNs(); });
        connect(Net(), &cNetworkConnection::ConnectionDisconnected, this,
                [&] { disconnectedNs = cConsoleEmulator::NowNs(); });
        QTRY_VERIFY_WITH_TIMEOUT(mEmulator->HeartbeatsSent() >= 1, 3000);
        mEmulator->SetSilent(true);
        const qint64 lastNs = mEmulator->LastSentNs();
        QVERIFY(disconnected.wait(8000));
        disconnect(Net(), nullptr, this, nullptr);
        QCOMPARE(lost.count(), 1);
        QVERIFY(lostNs != 0 && lostNs <= disconnectedNs);
        const qint64 ms = (lostNs - lastNs) / 1000000;
        qInfo("lost communication %lld ms after the console's last message", static_cast<long long>(ms));
        // Between 5 and 6 s by the count.  A timer event the receiver's thread
        // handles late, after a message that came just past its time, still
        // counts: on a machine loaded far past its cores that made it 4997 ms.
        // The upper bound leaves room for the queued report reaching this
        // thread.
        QVERIFY2(ms >= 4950 && ms <= 6300, qPrintable(QString::number(ms)));
        QCOMPARE(disconnected[0][0].toString(), kLocal);
        QCOMPARE(disconnected[0][1].toBool(), false);
        QCOMPARE(disconnected[0][2].toInt(), -1);
        QCOMPARE(count.last()[0].value<UBYTE>(), UBYTE(0));
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(0));
    }

    // --- shutdown -----------------------------------------------------------

    void deleteInstanceCancelsPendingAttempt()
    {
        // A link whose far end is down: a connection attempt there stays
        // pending (no answer, no error) for seconds.
        const QString link = QStringLiteral("nvkdead%1").arg(getpid() % 100000);
        if (!RunIp({"link", "add", link, "type", "veth", "peer", "name", link + "p"}) ||
            !RunIp({"addr", "add", "10.254.0.1/24", "dev", link}) || !RunIp({"link", "set", link, "up"}))
        {
            RunIp({"link", "del", link});
            QSKIP("cannot make a veth link in the test's network namespace (not run under NETNS?)");
        }
        const int threads = SettledThreadCount();
        QSignalSpy connected(Net(), &cNetworkConnection::SocketConnected);

        // Cancelling an attempt frees the slot and ends its thread.
        QVERIFY(Net()->AcquireConnection(std::string("10.254.0.2")));
        QTest::qWait(100);  // on purpose: the attempt is under way for a while
        QVERIFY(Net()->HasPendingConnection());
        Net()->CancelPendingConnection();
        QVERIFY(!Net()->HasPendingConnection());
        QCOMPARE(Net()->NumberOfConnections(), UBYTE(0));
        QTRY_COMPARE_WITH_TIMEOUT(ThreadCount(), threads, 1000);

        // Shutting down with an attempt in progress.
        QVERIFY(Net()->AcquireConnection(std::string("10.254.0.2")));
        QTest::qWait(300);  // on purpose: the attempt is under way for a while
        QVERIFY(Net()->HasPendingConnection());
        QCOMPARE(connected.count(), 0);
        QCOMPARE(SettledThreadCount(), threads + 1);
        QElapsedTimer clock;
        clock.start();
        cNetworkConnection::DeleteInstance();
        QVERIFY(clock.elapsed() < 1000);
        // An attempt left running would hold its thread until the address
        // fails, seconds from now.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadCount(), threads, 1000);
        QCOMPARE(connected.count(), 0);
        RunIp({"link", "del", link});
        QVERIFY(cNetworkConnection::Instance());
    }
};

QTEST_MAIN(tst_connection)
#include "tst_connection.moc"
