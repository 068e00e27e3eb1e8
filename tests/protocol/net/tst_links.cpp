// The TCP and UDP links on loopback sockets, with a bare hub to receive what
// they post.  Runs in a private network namespace.
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/net/clientconnection.h"
#include "protocol/net/links.h"
#include "support/listeners.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <thread>

namespace
{

constexpr UBYTE kDest = 2;
constexpr UBYTE kParam = 20;

// A connected socket whose device mode no longer allows writing: open, but
// every write returns -1, as after a write error.
class cUnwritableSocket : public QTcpSocket
{
public:
    void StopWriting() { setOpenMode(QIODevice::ReadOnly); }
};

cCMNetMessage Param(UBYTE value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    const UBYTE bytes[7] = {kDest, kDest, kParam, 1, 0, value, 0};
    std::memcpy(m.GetData(), bytes, 7);
    return m;
}

}  // namespace

class tst_links : public QObject
{
    Q_OBJECT

    cCMNetSystem* mHub = nullptr;
    cCMNetRecipient* mRecipient = nullptr;
    MessageRecorder* mRecorder = nullptr;

    QTcpServer* mServer = nullptr;
    QTcpSocket* mClient = nullptr;   // the application's end
    QTcpSocket* mConsole = nullptr;  // the console's end

    QList<QByteArray> Posted()
    {
        mHub->DrainMessageBuffer();
        return mRecorder->got;
    }

    QByteArray ConsoleRead(int n)
    {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&]
            {
                got += mConsole->readAll();
                return got.size() >= n;
            },
            2000);
        return got;
    }

private slots:
    void initTestCase()
    {
        mHub = new cCMNetSystem();
        mHub->mRecipients[DEST_REGISTRY] = mHub;
        mRecipient = mHub->InstallRecipient(kDest, std::make_unique<cCMNetRecipient>(nullptr, 30, 4));
        CMNetSetSystem(mHub);
        mRecorder = new MessageRecorder;
        mHub->AddToAllChannelInformList(mRecorder, kDest, kParam);
    }

    void cleanupTestCase()
    {
        mHub->RemoveFromAllChannelInformList(mRecorder, kDest, kParam);
        delete mRecorder;
        delete mHub;  // deletes the recipient
        gCMNetSystem = nullptr;
    }

    void init()
    {
        mServer = new QTcpServer;
        QVERIFY(mServer->listen(QHostAddress(QHostAddress::LocalHost), 0));
        mClient = new QTcpSocket;
        mClient->connectToHost(QHostAddress(QHostAddress::LocalHost), mServer->serverPort());
        QVERIFY(mClient->waitForConnected(3000));
        QVERIFY(mServer->waitForNewConnection(3000));
        mConsole = mServer->nextPendingConnection();
        QVERIFY(mConsole);
        mRecorder->got.clear();
        mHub->DrainMessageBuffer();
    }

    void cleanup()
    {
        delete mClient;
        mClient = nullptr;
        delete mServer;  // and the console's socket
        mServer = nullptr;
        mConsole = nullptr;
        mHub->DrainMessageBuffer();
    }

    void framesFromThreadsGoInOrderWithOneSend()
    {
        cTCPConnection link(mClient);
        for (UBYTE v = 1; v <= 3; ++v)
        {
            std::thread t([&link, v] { link.SendMessage(Param(v)); });
            t.join();
        }
        QCOMPARE(link.TransmitRequests(), 1);
        QCOMPARE(link.QueuedCount(), size_t(3));
        QCoreApplication::processEvents();  // the one queued Transmit
        QCOMPARE(link.QueuedCount(), size_t(0));
        const QByteArray expected = Bytes({0xF7, kDest, kDest, kParam, 1, 0, 1, 0}) +
                                    Bytes({0xF7, kDest, kDest, kParam, 1, 0, 2, 0}) +
                                    Bytes({0xF7, kDest, kDest, kParam, 1, 0, 3, 0});
        QCOMPARE(ConsoleRead(24), expected);
    }

    // The worker closes its TCP link after taking it out from under its
    // mutex: a slot run directly by the link's closing signal may ask the
    // worker about its link (under the old order this deadlocked).
    void closeSignalIsRaisedOutsideTheWorkerMutex()
    {
        cClientConnectionThreadWorker worker("127.0.0.1");
        auto owned = std::make_unique<cTCPConnection>(mClient);
        cTCPConnection* link = owned.get();
        worker.SetTCPConnection(std::move(owned));
        QVERIFY(worker.HasTCPConnection());
        int closes = 0;
        bool linkSeen = true;
        connect(
            link, &cTCPConnection::TCPConnectionDisconnected, this,
            [&]
            {
                ++closes;
                linkSeen = worker.HasTCPConnection();
                worker.SendMessage(Param(9));  // takes the same mutex
            },
            Qt::DirectConnection);
        worker.CloseTCPConnection(false);
        QCOMPARE(closes, 1);
        QVERIFY(!linkSeen);
        QVERIFY(!worker.HasTCPConnection());
    }

    void localPortMessage()
    {
        cTCPConnection link(mClient);
        link.SendLocalUDPPort(0xC82C);
        QCOMPARE(ConsoleRead(8), Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0xC8}));
    }

    void receivedFramesArePosted()
    {
        cTCPConnection link(mClient);
        // A parameter frame, then a typed frame split after its third byte.
        mConsole->write(Bytes({0xF7, kDest, kDest, kParam, 2, 0, 0x34, 0x12}));
        mConsole->write(Bytes({0x7F, 0x08, 0x07}));
        mConsole->flush();
        QTRY_COMPARE(Posted().size(), 1);
        mConsole->write(Bytes({0x00, 0x00, 0x00, kDest, kDest, kParam, 3, 0, 0x78, 0x56}));
        mConsole->flush();
        QTRY_COMPARE(Posted().size(), 2);
        QCOMPARE(mRecorder->got[0], Bytes({kDest, kDest, kParam, 2, 0, 0x34, 0x12}));
        QCOMPARE(mRecorder->got[1], Bytes({kDest, kDest, kParam, 3, 0, 0x78, 0x56}));
    }

    void portMessageOnTcp_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("port");  // -1: ignored
        QTest::newRow("51244") << Bytes({0x7F, 0, 2, 0, 0, 0, 0x2C, 0xC8}) << 51244;
        QTest::newRow("longer payload") << Bytes({0x7F, 0, 3, 0, 0, 0, 0x01, 0x02, 0x03}) << 0x0201;
        QTest::newRow("one byte") << Bytes({0x7F, 0, 1, 0, 0, 0, 0x2C}) << -1;
        QTest::newRow("empty") << Bytes({0x7F, 0, 0, 0, 0, 0}) << -1;
    }
    void portMessageOnTcp()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, port);
        LogCapture logs;
        cTCPConnection link(mClient);
        QSignalSpy handshake(&link, &cTCPConnection::UDPHandshakeReceived);
        // A parameter frame after it shows the port frame has been read.
        mConsole->write(frame + Bytes({0xF7, kDest, kDest, kParam, 0, 0, 9, 0}));
        mConsole->flush();
        QTRY_COMPARE(Posted().size(), 1);
        if (port < 0)
        {
            QCOMPARE(handshake.count(), 0);
            QCOMPARE(logs.count("UDP port message"), 1);
        }
        else
        {
            QCOMPARE(handshake.count(), 1);
            QCOMPARE(handshake[0][0].value<quint16>(), quint16(port));
        }
        QCOMPARE(mRecorder->got.size(), 1);  // the port message is never posted
    }

    void closeWithoutSocket()
    {
        cTCPConnection link(mClient);
        QSignalSpy closed(&link, &cTCPConnection::TCPConnectionDisconnected);
        link.Close(false);
        QCOMPARE(closed.count(), 1);
        QVERIFY(link.IsSendingStopped());
        link.SendMessage(Param(1));
        link.SendLocalUDPPort(1234);
        QCOMPARE(link.QueuedCount(), size_t(0));
        QVERIFY(mClient->isOpen());
        // Still readable.
        mConsole->write(Bytes({0xF7, kDest, kDest, kParam, 0, 0, 7, 0}));
        mConsole->flush();
        QTRY_COMPARE(Posted().size(), 1);
        link.Close(true);
        QCOMPARE(closed.count(), 1);
        QVERIFY(mClient->isOpen());  // the second Close did nothing
    }

    void closeWithSocket()
    {
        cTCPConnection link(mClient);
        QSignalSpy closed(&link, &cTCPConnection::TCPConnectionDisconnected);
        link.Close(true);
        QVERIFY(!mClient->isOpen());
        QCOMPARE(closed.count(), 1);
        QTRY_COMPARE(mConsole->state(), QAbstractSocket::UnconnectedState);
    }

    void unwritableSocketClosesLink()
    {
        // Frames queued for a socket that has gone: the link closes so the
        // end of the connection is reported, instead of keeping the frames
        // forever on a link that looks connected.
        LogCapture logs;
        cTCPConnection link(mClient);
        QSignalSpy closed(&link, &cTCPConnection::TCPConnectionDisconnected);
        link.SendMessage(Param(1));
        mClient->abort();
        QCoreApplication::processEvents();
        QCOMPARE(closed.count(), 1);
        QVERIFY(logs.contains("Socket not open"));
        link.SendMessage(Param(2));  // refused: the link has ended
        QCOMPARE(link.QueuedCount(), size_t(1));
        QCOMPARE(closed.count(), 1);
    }

    void failedWriteClosesLink()
    {
        // A write that fails closes the link, so the end of the connection is
        // reported; the frames after the failed one stay queued and nothing
        // more is accepted.
        cUnwritableSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), mServer->serverPort());
        QVERIFY(socket.waitForConnected(3000));
        QVERIFY(mServer->waitForNewConnection(3000));
        socket.StopWriting();
        QVERIFY(socket.isOpen());
        LogCapture logs;
        cTCPConnection link(&socket);
        QSignalSpy closed(&link, &cTCPConnection::TCPConnectionDisconnected);
        link.SendMessage(Param(1));
        link.SendMessage(Param(2));
        QCOMPARE(link.QueuedCount(), size_t(2));
        QCoreApplication::processEvents();  // the queued Transmit
        QCOMPARE(closed.count(), 1);
        QCOMPARE(logs.count("Transmit - Socket write failed"), 1);
        QVERIFY(link.IsClosed());
        QVERIFY(link.IsSendingStopped());
        QVERIFY(!socket.isOpen());
        QCOMPARE(link.QueuedCount(), size_t(1));
        link.SendMessage(Param(3));
        QCOMPARE(link.QueuedCount(), size_t(1));
        QCOMPARE(closed.count(), 1);
    }

    // The queued send and the heartbeat's send at once from the caller's
    // thread (past the queue, so a busy link thread cannot hold it): the
    // same frame from the same port, and nothing before the port exchange
    // or after the close.
    void udpSendsOnlyAfterPortExchange_data()
    {
        QTest::addColumn<bool>("now");
        QTest::newRow("queued") << false;
        QTest::newRow("at once") << true;
    }
    void udpSendsOnlyAfterPortExchange()
    {
        QFETCH(bool, now);
        QUdpSocket console;
        QVERIFY(console.bind(QHostAddress(QHostAddress::LocalHost), 0));
        cUDPConnection link{QHostAddress(QHostAddress::LocalHost)};
        QVERIFY(link.GetLocalPort() != 0);
        const UBYTE heartbeat = 5;
        const auto send = [&] { now ? link.SendRawNow(&heartbeat, 1) : link.SendRaw(&heartbeat, 1); };
        send();
        link.SendMessage(Param(1));
        QCOMPARE(link.QueuedCount(), size_t(0));
        link.SetRemotePort(console.localPort());
        send();
        // Sent at once: nothing queued, no call of the link's thread asked.
        QCOMPARE(link.TransmitRequests(), now ? 0 : 1);
        QTRY_VERIFY(console.hasPendingDatagrams());
        const QNetworkDatagram d = console.receiveDatagram();
        QCOMPARE(d.data(), Bytes({0x7F, 0x05, 0x00, 0x00, 0x00, 0x00}));
        QCOMPARE(d.senderPort(), int(link.GetLocalPort()));
        link.Close(0);
        send();
        QCOMPARE(link.QueuedCount(), size_t(0));
        QTest::qWait(50);
        QVERIFY(!console.hasPendingDatagrams());
    }

    void udpAcceptsOnlyTheConsole()
    {
        QUdpSocket console;
        QVERIFY(console.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QUdpSocket otherPort;
        QVERIFY(otherPort.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QUdpSocket otherAddress;
        QVERIFY(otherAddress.bind(QHostAddress(QStringLiteral("127.0.0.2")), console.localPort()));

        cUDPConnection link{QHostAddress(QHostAddress::LocalHost)};
        const QHostAddress app(QHostAddress::LocalHost);
        const QByteArray frame = Bytes({0xF7, kDest, kDest, kParam, 0, 0, 1, 0});

        // Before the exchange nothing is accepted, not even from the console.
        console.writeDatagram(frame, app, link.GetLocalPort());
        QTest::qWait(100);  // on purpose: the datagram must be dropped, not late
        QCOMPARE(Posted().size(), 0);

        link.SetRemotePort(console.localPort());
        otherPort.writeDatagram(frame, app, link.GetLocalPort());
        otherAddress.writeDatagram(frame, app, link.GetLocalPort());
        console.writeDatagram(Bytes({0xF7, kDest, kDest, kParam, 0, 0, 2, 0}), app, link.GetLocalPort());
        QTRY_COMPARE(Posted().size(), 1);
        QTest::qWait(50);  // on purpose: the foreign datagrams must not follow
        QCOMPARE(Posted().size(), 1);
        QCOMPARE(mRecorder->got[0][5], char(2));
    }

    void udpPortMessageIsPosted()
    {
        // On UDP a type-0 frame is an ordinary message for the hub.
        LogCapture logs;
        QUdpSocket console;
        QVERIFY(console.bind(QHostAddress(QHostAddress::LocalHost), 0));
        cUDPConnection link{QHostAddress(QHostAddress::LocalHost)};
        link.SetRemotePort(console.localPort());
        console.writeDatagram(Bytes({0x7F, 0, 2, 0, 0, 0, 0x2C, 0xC8}), QHostAddress(QHostAddress::LocalHost),
                              link.GetLocalPort());
        QTRY_COMPARE(mHub->MessageCount(), UWORD(1));
        QCOMPARE(link.GetRemotePort(), console.localPort());
        mHub->DrainMessageBuffer();
        QVERIFY(logs.contains("Unhandled Message.mType:0"));
    }

    void udpFrameSplitOverDatagrams()
    {
        QUdpSocket console;
        QVERIFY(console.bind(QHostAddress(QHostAddress::LocalHost), 0));
        cUDPConnection link{QHostAddress(QHostAddress::LocalHost)};
        link.SetRemotePort(console.localPort());
        const QHostAddress app(QHostAddress::LocalHost);
        console.writeDatagram(Bytes({0xF7, kDest, kDest}), app, link.GetLocalPort());
        console.writeDatagram(Bytes({kParam, 0, 0, 3, 0}), app, link.GetLocalPort());
        QTRY_COMPARE(Posted().size(), 1);
        QCOMPARE(mRecorder->got[0], Bytes({kDest, kDest, kParam, 0, 0, 3, 0}));
    }
};

QTEST_MAIN(tst_links)
#include "tst_links.moc"
