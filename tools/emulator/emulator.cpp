/*
 * Emulates a console on the network for an application that connects over TCP and gets datagrams
 * over UDP. A core object on its own thread owns the sockets and timers, cuts the incoming bytes
 * into frames, and records and answers them. The public calls reach it through queued or blocking
 * invocations, and those that need the core do nothing before Start() or after Stop(). One mutex
 * guards the recorded frames, the sync data and the callback, another the meters. UDP output needs
 * an earlier port frame from the application over TCP, since that supplies the destination.
 */
#include "emulator/emulator.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>
#include <map>

namespace
{

uint32_t Le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}

}  // namespace

// The part of the emulator that lives on its thread and owns the sockets.
class cEmulatorCore : public QObject
{
public:
    explicit cEmulatorCore(cConsoleEmulator* owner) : mOwner(owner), mConfig(owner->mConfig) {}

    // Runs on the emulator thread, so that the sockets and timers belong to the thread whose event
    // loop serves them. After a false return some of them may exist already; Start() then calls
    // Stop(), and Shutdown() deletes them.
    bool Open()
    {
        // A console answers on its own network, never through a proxy.
        mServer = new QTcpServer(this);
        mServer->setProxy(QNetworkProxy::NoProxy);
        connect(mServer, &QTcpServer::newConnection, this, &cEmulatorCore::Accept);
        if (!mServer->listen(mConfig.mAddress, mConfig.mTcpPort))
            return false;

        mUdp = new QUdpSocket(this);
        mUdp->setProxy(QNetworkProxy::NoProxy);
        if (!mUdp->bind(mConfig.mAddress, mConfig.mUdpPort))
            return false;
        connect(mUdp, &QUdpSocket::readyRead, this, &cEmulatorCore::ReadUdp);

        mOtherUdp = new QUdpSocket(this);
        mOtherUdp->setProxy(QNetworkProxy::NoProxy);
        // Port 0 lets the system choose a free port, which gives SendUdpFromOtherPort() a source
        // port that differs from the main socket's.
        mOtherUdp->bind(mConfig.mAddress, 0);

        if (mConfig.mDiscovery)
        {
            mDiscovery = new QUdpSocket(this);
            mDiscovery->setProxy(QNetworkProxy::NoProxy);
            // Bound to all IPv4 addresses and not to the configured one, so that broadcast queries
            // arrive too.
            if (!mDiscovery->bind(QHostAddress(QHostAddress::AnyIPv4), 51320))
                return false;
            connect(mDiscovery, &QUdpSocket::readyRead, this, &cEmulatorCore::ReadDiscovery);
        }

        mMeterTimer = new QTimer(this);
        mMeterTimer->setTimerType(Qt::PreciseTimer);
        mMeterTimer->setInterval(cEmulatorMeters::kPeriodMs);
        connect(mMeterTimer, &QTimer::timeout, this, &cEmulatorCore::SendMeters);
        // The meters may have been switched on in the configuration, before this timer existed.
        UpdateMeterTimer();

        if (mConfig.mHeartbeatMs > 0)
        {
            mHeartbeat = new QTimer(this);
            mHeartbeat->setTimerType(Qt::PreciseTimer);
            connect(mHeartbeat, &QTimer::timeout, this, &cEmulatorCore::Heartbeat);
            mHeartbeat->start(mConfig.mHeartbeatMs);
        }
        return true;
    }

    // Has to run on the emulator thread while its event loop still turns, because the sockets and
    // timers belong to that thread.
    void Shutdown()
    {
        for (QTcpSocket* client : std::as_const(mClients))
        {
            // abort() can emit disconnected, which would run Drop() and change mClients during
            // this loop. Cutting the connection first prevents that.
            client->disconnect(this);
            client->abort();
            delete client;
        }
        mClients.clear();
        mBuffers.clear();
        mOwner->mClients = 0;
        // The accepted sockets are children of the server and would be deleted with it, so they
        // are deleted and forgotten before it goes.
        delete mServer;
        mServer = nullptr;
        delete mUdp;
        mUdp = nullptr;
        delete mOtherUdp;
        mOtherUdp = nullptr;
        delete mDiscovery;
        mDiscovery = nullptr;
        delete mHeartbeat;
        mHeartbeat = nullptr;
        delete mMeterTimer;
        mMeterTimer = nullptr;
    }

    // Runs the meter timer while the meters are on.
    void UpdateMeterTimer()
    {
        // The timer is missing until Open() has made it and again after Shutdown(). The isActive()
        // tests keep a repeated switch-on from restarting the running interval.
        if (!mMeterTimer)
            return;
        if (mOwner->mMetersOn && !mMeterTimer->isActive())
            mMeterTimer->start();
        else if (!mOwner->mMetersOn && mMeterTimer->isActive())
            mMeterTimer->stop();
    }

    void SendTcp(const QByteArray& bytes)
    {
        // The bytes go to every connected client; the send time stays as it was when there is
        // none.
        for (QTcpSocket* client : std::as_const(mClients))
            client->write(bytes);
        if (!mClients.isEmpty())
            mOwner->mLastSentNs = cConsoleEmulator::NowNs();
    }

    void SendUdp(const QByteArray& bytes, bool otherPort)
    {
        // Port 0 means that no port frame has come yet, so there is no destination and the bytes
        // are dropped.
        if (mAppUdpPort == 0)
            return;
        QUdpSocket* socket = otherPort ? mOtherUdp : mUdp;
        if (socket)
        {
            mOwner->mLastSentNs = cConsoleEmulator::NowNs();
            socket->writeDatagram(bytes, mAppAddress, mAppUdpPort);
        }
    }

    void SetRefuse(bool refuse)
    {
        if (!mServer)
            return;
        // Closing the server stops new connections but leaves the accepted ones open;
        // CloseConnections() ends those.
        if (refuse)
            mServer->close();
        else if (!mServer->isListening())
            mServer->listen(mConfig.mAddress, mConfig.mTcpPort);
    }

    void CloseConnections()
    {
        // The loop walks a copy because disconnectFromHost() can emit disconnected at once, and
        // Drop() then removes the client from mClients.
        const QList<QTcpSocket*> clients = mClients;
        for (QTcpSocket* client : clients)
            client->disconnectFromHost();
    }

    QString mName;

private:
    void Accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* client = mServer->nextPendingConnection())
        {
            // Turns off the delay that gathers small writes, so that short frames leave at once.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            mClients.append(client);
            mBuffers[client].clear();
            ++mOwner->mAccepted;
            mOwner->mClients = int(mClients.size());
            connect(client, &QTcpSocket::readyRead, this, [this, client] { ReadTcp(client); });
            connect(client, &QTcpSocket::disconnected, this, [this, client] { Drop(client); });
        }
    }

    void Drop(QTcpSocket* client)
    {
        // A client that is no longer listed has been dealt with. deleteLater() is needed because
        // this runs inside a signal of that same socket.
        if (!mClients.removeOne(client))
            return;
        mBuffers.erase(client);
        mOwner->mClients = int(mClients.size());
        client->deleteLater();
    }

    void ReadTcp(QTcpSocket* client)
    {
        // The buffer outlives the call: a frame cut off at the end of one read is completed by the
        // next.
        QByteArray& buffer = mBuffers[client];
        while (client->bytesAvailable() > 0)
        {
            buffer.append(client->readAll());
            ++mOwner->mTcpReads;
        }
        // Echoes are collected and written after the parse, so they follow any port answer or sync
        // reply written for frames of the same read.
        QByteArray echo;
        Parse(buffer, sEmulatorFrame::LINK_TCP, client, &echo);
        if (!echo.isEmpty())
        {
            client->write(echo);
            client->flush();
            mOwner->mLastSentNs = cConsoleEmulator::NowNs();
        }
    }

    void ReadUdp()
    {
        while (mUdp && mUdp->hasPendingDatagrams())
        {
            const QNetworkDatagram datagram = mUdp->receiveDatagram();
            // All datagrams share one buffer, so a frame split over two of them is joined. Without
            // a client or an echo array, UDP frames are counted, tracked and recorded but get no
            // answer.
            mUdpBuffer.append(datagram.data());
            Parse(mUdpBuffer, sEmulatorFrame::LINK_UDP, nullptr, nullptr);
        }
    }

    void ReadDiscovery()
    {
        while (mDiscovery && mDiscovery->hasPendingDatagrams())
        {
            const QNetworkDatagram datagram = mDiscovery->receiveDatagram();
            QByteArray text = datagram.data();
            // The query counts up to its first zero byte, so it matches with or without a
            // terminator.
            const qsizetype zero = text.indexOf('\0');
            if (zero >= 0)
                text.truncate(zero);
            // The datagram has already been taken off the socket, so a query that arrives during
            // silence is lost, not answered later.
            if (text != mConfig.mDiscoveryQuery.toLatin1() || mOwner->mSilent)
                continue;
            QByteArray answer = mName.toUtf8();
            answer.append('\0');
            mDiscovery->writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
            ++mOwner->mDiscoveryAnswers;
        }
    }

    void Heartbeat()
    {
        // The timer keeps running during silence; the beats left out are neither counted nor made
        // up for.
        if (mOwner->mSilent || mAppUdpPort == 0 || !mUdp)
            return;
        mOwner->mLastSentNs = cConsoleEmulator::NowNs();
        mUdp->writeDatagram(cConsoleEmulator::HeartbeatFrame(), mAppAddress, mAppUdpPort);
        ++mOwner->mHeartbeatsSent;
    }

    // The console sends its meters on the data link, to the application's
    // UDP port; nothing while no client is connected.
    void SendMeters()
    {
        if (!mOwner->mMetersOn || mOwner->mSilent || mClients.isEmpty() || mAppUdpPort == 0 || !mUdp)
            return;
        mOwner->mLastSentNs = cConsoleEmulator::NowNs();
        // The input meters first, then the compressor's VU and peak meters.
        for (const QByteArray& frame : mOwner->NextMeterFrames())
            mUdp->writeDatagram(frame, mAppAddress, mAppUdpPort);
        // Goes up by one for each timer tick that sends, however many datagrams the tick produced.
        ++mOwner->mMeterFramesSent;
    }

    // Takes every whole frame from the front of the buffer.  Bytes that start
    // no frame are counted as junk and dropped.
    void Parse(QByteArray& buffer, sEmulatorFrame::eLink link, QTcpSocket* client, QByteArray* echo)
    {
        // Example: 00, a short frame of 8 bytes, then 7F 08 03. The first byte is junk and the
        // short frame is handled, which puts pos at 9. The last three bytes are too few for a
        // header, so the loop ends, 9 bytes are removed and 3 stay for the next read.
        qsizetype pos = 0;
        const qsizetype size = buffer.size();
        const char* data = buffer.constData();
        while (pos < size)
        {
            const unsigned char start = static_cast<unsigned char>(data[pos]);
            sEmulatorFrame frame;
            frame.mLink = link;
            qsizetype frameSize = 0;
            if (start == 0xF7)
            {
                // Leaving the loop, not skipping ahead, keeps the incomplete frame at the front of
                // the buffer until the rest arrives.
                if (size - pos < 8)
                    break;
                frameSize = 8;
                frame.mShortForm = true;
                // A short frame carries no type byte. Giving it type 8 lets it share the path of
                // the typed parameter frames, and mShortForm still tells the two apart.
                frame.mType = 8;
                frame.mPayload = QByteArray(data + pos + 1, 7);
            }
            else if (start == 0x7F)
            {
                if (size - pos < 6)
                    break;
                // The sum has to be made in 64 bits: in 32 bits a length of 0xFFFFFFFF plus 6
                // would wrap to 5 and pass the size test.
                const uint64_t length = Le32(data + pos + 2);
                if (uint64_t(size - pos) < 6 + length)
                    break;
                frameSize = qsizetype(6 + length);
                frame.mType = static_cast<uint8_t>(data[pos + 1]);
                frame.mPayload = QByteArray(data + pos + 6, qsizetype(length));
            }
            else
            {
                // Moves on by a single byte, so the search resumes at the next 0xF7 or 0x7F,
                // wherever it stands.
                ++mOwner->mJunkBytes;
                ++pos;
                continue;
            }
            // The payload and raw bytes are deep copies, so a recorded frame stays valid after the
            // buffer is trimmed.
            frame.mRaw = QByteArray(data + pos, frameSize);
            frame.mReceivedNs = cConsoleEmulator::NowNs();
            pos += frameSize;
            Handle(frame, client, echo);
        }
        // Trimming once, after the loop, keeps the data pointer and pos valid while the frames are
        // handled.
        buffer.remove(0, pos);
    }

    void Handle(const sEmulatorFrame& frame, QTcpSocket* client, QByteArray* echo)
    {
        // The count goes up before Record() wakes the waiters, so a thread woken in
        // WaitForTcpFrames() sees the new value.
        if (frame.mLink == sEmulatorFrame::LINK_TCP)
            ++mOwner->mTcpFrames;
        else
            ++mOwner->mUdpFrames;

        if (frame.mLink == sEmulatorFrame::LINK_TCP && frame.mType == 0 && !frame.mShortForm &&
            frame.mPayload.size() >= 2 && client)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(frame.mPayload.constData());
            // The port comes low byte first: 39 30 is 0x3039, or 12345. It is taken over even
            // during silence, and a later port frame from another client replaces it.
            mAppUdpPort = uint16_t(p[0] | (p[1] << 8));
            mAppAddress = client->peerAddress();
            mOwner->mAppUdpPort = mAppUdpPort;
            if (mConfig.mAnswerPortExchange && !mOwner->mSilent)
            {
                client->write(cConsoleEmulator::PortFrame(mConfig.mUdpPort));
                mOwner->mLastSentNs = cConsoleEmulator::NowNs();
            }
        }
        if (echo && frame.mShortForm && mOwner->mEcho && !mOwner->mSilent)
            echo->append(frame.mRaw);
        if (frame.mType == 8)
            mOwner->TrackParameter(frame);

        // Recording precedes the sync answer, so the frame callback runs before any reply to this
        // frame is written.
        mOwner->Record(frame);
        if (frame.mLink == sEmulatorFrame::LINK_TCP && client)
            AnswerSync(frame, client);
    }

    // A sync request is kept and, unless the switches say otherwise,
    // answered on the link it came from.
    void AnswerSync(const sEmulatorFrame& frame, QTcpSocket* client)
    {
        const eSyncRequest request = SyncRequestOf(frame);
        // A frame that is no sync request is not added to the sync requests, but it may still have
        // a transport answer.
        if (request == SYNC_NONE)
        {
            const QByteArray answer = mOwner->mSilent ? QByteArray() : TransportReply(frame, mOwner->Sync());
            if (!answer.isEmpty())
            {
                client->write(answer);
                mOwner->mLastSentNs = cConsoleEmulator::NowNs();
            }
            return;
        }
        // Receives a copy made under the same lock that numbers the request, so the switches
        // tested below fit that request even if SetSync() is called meanwhile.
        sEmulatorSync sync;
        QByteArray editorReply;
        bool drop = false;
        // An editor request takes effect here: items are stored and fault counts used up even when
        // silence or a switch then holds back the reply.
        const int number =
            mOwner->RecordSyncRequest(frame, sync, request == SYNC_EDITOR ? &editorReply : nullptr, &drop);
        if (drop)
        {
            // Not from inside the parse of this client's buffer.
            QMetaObject::invokeMethod(
                client, [client] { client->disconnectFromHost(); }, Qt::QueuedConnection);
            return;
        }
        // The number starts at 1 and begins anew after ClearFrames(), so mWithhold 3 leaves the
        // third request unanswered.
        if (!sync.mAnswer || mOwner->mSilent || number == sync.mWithhold)
            return;
        const QByteArray reply = request == SYNC_EDITOR ? editorReply : SyncReply(request, frame, sync);
        if (reply.isEmpty())
            return;
        client->write(reply);
        mOwner->mLastSentNs = cConsoleEmulator::NowNs();
    }

    cConsoleEmulator* mOwner;
    // A copy of its own, so changes to the owner's configuration do not reach a running core;
    // SetName() therefore writes mName.
    const cConsoleEmulator::sConfig mConfig;
    QTcpServer* mServer = nullptr;
    QUdpSocket* mUdp = nullptr;
    QUdpSocket* mOtherUdp = nullptr;
    QUdpSocket* mDiscovery = nullptr;
    QTimer* mHeartbeat = nullptr;
    QTimer* mMeterTimer = nullptr;
    QList<QTcpSocket*> mClients;
    // The bytes of each client that do not yet make a whole frame. Drop() and Shutdown() remove
    // the entry together with the socket.
    std::map<QTcpSocket*, QByteArray> mBuffers;
    QByteArray mUdpBuffer;
    QHostAddress mAppAddress;
    // Stays set when the client disconnects. Heartbeats and SendUdp() therefore go on to the last
    // known port, while the meters also require a connected client.
    uint16_t mAppUdpPort = 0;
};

// ---------------------------------------------------------------------------

cConsoleEmulator::cConsoleEmulator(const sConfig& config)
    : mConfig(config), mSync(config.mSync), mMeters(config.mSync.mBoxId)
{
    mEcho = config.mEcho;
    mRecord = config.mRecord;
    mMetersOn = config.mMeters;
}

// Joins the thread before the members it uses are destroyed.
cConsoleEmulator::~cConsoleEmulator() { Stop(); }

bool cConsoleEmulator::Start()
{
    if (mThread)
        return true;
    mThread = new QThread;
    mThread->setObjectName(QStringLiteral("console emulator"));
    // Created without a parent, since an object that has one cannot be moved to another thread.
    mCore = new cEmulatorCore(this);
    mCore->mName = mConfig.mName;
    mCore->moveToThread(mThread);
    mThread->start();
    bool ok = false;
    // The blocking call makes it sound to capture ok by reference and to return the result. Called
    // from the emulator thread itself, it would deadlock.
    QMetaObject::invokeMethod(
        mCore, [this, &ok] { ok = mCore->Open(); }, Qt::BlockingQueuedConnection);
    if (!ok)
        Stop();
    return ok;
}

void cConsoleEmulator::Stop()
{
    if (!mThread)
        return;
    // The sockets go first, on their own thread, then the event loop ends. Once wait() has
    // returned nothing runs there, so the core can be deleted from this thread. Resetting both
    // pointers lets Start() begin again.
    QMetaObject::invokeMethod(
        mCore, [this] { mCore->Shutdown(); }, Qt::BlockingQueuedConnection);
    mThread->quit();
    mThread->wait();
    delete mCore;
    mCore = nullptr;
    delete mThread;
    mThread = nullptr;
}

QByteArray cConsoleEmulator::ParamFrame(const uint8_t bytes[7])
{
    QByteArray frame;
    frame.append(char(0xF7));
    frame.append(reinterpret_cast<const char*>(bytes), 7);
    return frame;
}

QByteArray cConsoleEmulator::ParamFrame(uint8_t dest, uint8_t param, uint8_t channel, uint8_t mix, uint16_t value)
{
    // The destination is sent twice and the value low byte first, so 0x0102 goes out as 02 01.
    const uint8_t bytes[7] = {dest, dest, param, channel, mix, uint8_t(value), uint8_t(value >> 8)};
    return ParamFrame(bytes);
}

QByteArray cConsoleEmulator::ChannelSelectionFrame(uint8_t strip, uint8_t kind, uint8_t index)
{
    const uint8_t bytes[7] = {9, 9, 12, strip, 0, kind, index};
    return ParamFrame(bytes);
}

QByteArray cConsoleEmulator::MixSelectionFrame(uint8_t mixNumber)
{
    const uint8_t bytes[7] = {9, 9, 15, mixNumber, 0, 0, 0};
    return ParamFrame(bytes);
}

QByteArray cConsoleEmulator::SceneStoredFrame(int index, bool rename, const QByteArray& image)
{
    // The scene word: the index in bits 0-11, done (bit 13), rename (bit 14).
    const uint16_t word = uint16_t((index & 0x0FFF) | 0x2000 | (rename ? 0x4000 : 0));
    // Scene 5 renamed gives 0x0005 | 0x2000 | 0x4000 = 0x6005, sent as 05 60. The mask keeps an
    // index above 4095 from spilling into the flag bits.
    QByteArray payload;
    payload.append(char(2));
    payload.append(char(2));
    payload.append(char(25));
    payload.append(char(word & 0xFF));
    payload.append(char(word >> 8));
    payload.append(QByteArray(2, '\0'));
    payload.append(image);
    return TypedFrame(8, payload);
}

QByteArray cConsoleEmulator::SceneClearedFrame(int index)
{
    // The same scene word without the rename bit: scene 5 gives 0x2005, sent as 05 20.
    const uint16_t word = uint16_t((index & 0x0FFF) | 0x2000);
    const uint8_t bytes[7] = {2, 2, 26, uint8_t(word & 0xFF), uint8_t(word >> 8), 0, 0};
    return ParamFrame(bytes);
}

QByteArray cConsoleEmulator::LibraryStoredFrame(int index, const QByteArray& record)
{
    // Byte 3 the FX unit (16: none), byte 4 success, bytes 5-6 the slot.
    QByteArray payload;
    payload.append(char(4));
    payload.append(char(4));
    payload.append(char(31));
    payload.append(char(16));
    payload.append(char(1));
    payload.append(char(index & 0xFF));
    payload.append(char((index >> 8) & 0xFF));
    payload.append(record);
    return TypedFrame(8, payload);
}

QByteArray cConsoleEmulator::LibraryClearedFrame(int index)
{
    // The slot sits in bytes 5 and 6 as in the stored message, but byte 3 is 0 here and there is
    // no record, so the short form is enough.
    const uint8_t bytes[7] = {4, 4, 30, 0, 1, uint8_t(index & 0xFF), uint8_t((index >> 8) & 0xFF)};
    return ParamFrame(bytes);
}

QByteArray cConsoleEmulator::TypedFrame(uint8_t type, const QByteArray& payload)
{
    // The length counts the payload without the six header bytes. A stored library has 7 + 512 =
    // 519 (0x0207) bytes, so its length field is 07 02 00 00.
    const uint32_t n = uint32_t(payload.size());
    QByteArray frame;
    frame.reserve(6 + payload.size());
    frame.append(char(0x7F));
    frame.append(char(type));
    frame.append(char(n & 0xFF));
    frame.append(char((n >> 8) & 0xFF));
    frame.append(char((n >> 16) & 0xFF));
    frame.append(char((n >> 24) & 0xFF));
    frame.append(payload);
    return frame;
}

int64_t cConsoleEmulator::NowNs()
{
    // The steady clock does not jump when the system time is set. Its values serve for
    // differences, not as a time of day.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The explicit size is needed because of the zero bytes; without it the array would end after 7F
// 05.
QByteArray cConsoleEmulator::HeartbeatFrame() { return QByteArray("\x7F\x05\x00\x00\x00\x00", 6); }

QByteArray cConsoleEmulator::PortFrame(uint16_t port)
{
    QByteArray frame("\x7F\x00\x02\x00\x00\x00", 6);
    frame.append(char(port & 0xFF));
    frame.append(char(port >> 8));
    return frame;
}

void cConsoleEmulator::SendTcp(const QByteArray& bytes)
{
    // Returns before anything is written. The bytes are captured by value, so the caller's array
    // may change or go away meanwhile.
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this, bytes] { mCore->SendTcp(bytes); }, Qt::QueuedConnection);
}

void cConsoleEmulator::SendUdp(const QByteArray& bytes)
{
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this, bytes] { mCore->SendUdp(bytes, false); }, Qt::QueuedConnection);
}

void cConsoleEmulator::SendUdpFromOtherPort(const QByteArray& bytes)
{
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this, bytes] { mCore->SendUdp(bytes, true); }, Qt::QueuedConnection);
}

// Silence holds back the automatic traffic: port answers, echoes, heartbeats, meters, discovery
// and sync replies. Frames are still recorded, and SendTcp() and SendUdp() still send.
void cConsoleEmulator::SetSilent(bool silent) { mSilent = silent; }
void cConsoleEmulator::SetEcho(bool echo) { mEcho = echo; }
void cConsoleEmulator::SetRecord(bool record) { mRecord = record; }

void cConsoleEmulator::SetMeters(bool on)
{
    // The flag is set before the update is queued, and the update reads it when it runs, so after
    // quick toggles the timer ends up in the last state.
    mMetersOn = on;
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this] { mCore->UpdateMeterTimer(); }, Qt::QueuedConnection);
}

sEmulatorDynamics cConsoleEmulator::Dynamics(int input) const
{
    // The emulator thread updates the meters through TrackParameter() and NextMeterFrames(), so a
    // reader on another thread needs the same lock.
    QMutexLocker lock(&mMetersMutex);
    return mMeters.Dynamics(input);
}

void cConsoleEmulator::TrackParameter(const sEmulatorFrame& frame)
{
    QMutexLocker lock(&mMetersMutex);
    mMeters.Receive(frame.mPayload);
}

QList<QByteArray> cConsoleEmulator::NextMeterFrames()
{
    QMutexLocker lock(&mMetersMutex);
    return mMeters.NextFrames();
}

void cConsoleEmulator::SetRefuse(bool refuse)
{
    // Blocks until the listener has changed, so a connection attempt made after the return meets
    // the new state.
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this, refuse] { mCore->SetRefuse(refuse); }, Qt::BlockingQueuedConnection);
}

void cConsoleEmulator::SetName(const QString& name)
{
    // While the core runs, its name may be touched only on its thread; the blocking call also
    // ensures that later discovery answers carry the new name. Without a core the name waits in
    // mConfig for Start().
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this, name] { mCore->mName = name; }, Qt::BlockingQueuedConnection);
    else
        mConfig.mName = name;
}

void cConsoleEmulator::CloseConnections()
{
    // On return the disconnects have been requested, but a socket with unsent data may still be
    // closing.
    if (mCore)
        QMetaObject::invokeMethod(
            mCore, [this] { mCore->CloseConnections(); }, Qt::BlockingQueuedConnection);
}

QList<sEmulatorFrame> cConsoleEmulator::Frames() const
{
    QMutexLocker lock(&mMutex);
    return mFrames;
}

QList<sEmulatorFrame> cConsoleEmulator::FramesOfType(uint8_t type, sEmulatorFrame::eLink link) const
{
    QMutexLocker lock(&mMutex);
    QList<sEmulatorFrame> frames;
    for (const sEmulatorFrame& frame : mFrames)
        if (frame.mType == type && frame.mLink == link)
            frames.append(frame);
    return frames;
}

void cConsoleEmulator::ClearFrames()
{
    QMutexLocker lock(&mMutex);
    // The sync requests go too, which restarts their numbering. The held items and the frame
    // counters stay.
    mFrames.clear();
    mSyncRequests.clear();
}

bool cConsoleEmulator::WaitForTcpFrames(uint64_t n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mMutex);
    // The loop is needed because UDP frames wake the waiter as well. One deadline covers all the
    // waits, and the count is tested again after a timeout. n is a running total that
    // ClearFrames() does not reset.
    while (mTcpFrames.load() < n)
    {
        if (!mFrameArrived.wait(&mMutex, deadline))
            return mTcpFrames.load() >= n;
    }
    return true;
}

void cConsoleEmulator::SetFrameCallback(std::function<void(const sEmulatorFrame&)> callback)
{
    QMutexLocker lock(&mMutex);
    // The callback runs on the emulator thread, so it must not call Stop() or the other blocking
    // methods. A frame already being recorded may still reach the previous callback after this
    // returns.
    mCallback = std::move(callback);
}

void cConsoleEmulator::Record(const sEmulatorFrame& frame)
{
    // The callback is copied under the lock and called outside it, so it may itself call Frames(),
    // SetSync() or other methods that take mMutex.
    std::function<void(const sEmulatorFrame&)> callback;
    {
        QMutexLocker lock(&mMutex);
        if (mRecord)
            mFrames.append(frame);
        callback = mCallback;
        mFrameArrived.wakeAll();
    }
    if (callback)
        callback(frame);
}

void cConsoleEmulator::SetSync(const sEmulatorSync& sync)
{
    QMutexLocker lock(&mMutex);
    // Replaces the whole object, with the held items and the fault counts. Whatever the emulator
    // thread stored between a caller's Sync() and SetSync() is overwritten.
    mSync = sync;
}

sEmulatorSync cConsoleEmulator::Sync() const
{
    QMutexLocker lock(&mMutex);
    return mSync;
}

void cConsoleEmulator::StoreScene(int index, const QString& name)
{
    QByteArray image;
    {
        QMutexLocker lock(&mMutex);
        // Built under the lock because it reads the box id from mSync. The scene is stored before
        // it is announced, so a client that asks for it on hearing the message gets the new image.
        image = EmulatorSceneImage(mSync.mBoxId, name);
        mSync.mScenes[index] = image;
    }
    SendTcp(SceneStoredFrame(index, false, image));
}

bool cConsoleEmulator::RenameScene(int index, const QString& name)
{
    QByteArray image;
    {
        QMutexLocker lock(&mMutex);
        // Without a held scene there is no image to rename, so nothing is sent.
        if (!mSync.mScenes.contains(index))
            return false;
        image = EmulatorRenamedScene(mSync.mScenes.value(index), name);
        mSync.mScenes[index] = image;
    }
    SendTcp(SceneStoredFrame(index, true, image));
    return true;
}

void cConsoleEmulator::ClearScene(int index)
{
    {
        QMutexLocker lock(&mMutex);
        // Removing an empty slot does nothing, but the cleared message goes out all the same.
        mSync.mScenes.remove(index);
    }
    SendTcp(SceneClearedFrame(index));
}

void cConsoleEmulator::StoreLibrary(int index, int type, const QString& name)
{
    // Needs nothing from mSync, so the record is built before the lock is taken.
    const QByteArray record = EmulatorLibraryRecord(name, type);
    {
        QMutexLocker lock(&mMutex);
        mSync.mLibraries[index] = record;
    }
    SendTcp(LibraryStoredFrame(index, record));
}

bool cConsoleEmulator::RenameLibrary(int index, const QString& name)
{
    QByteArray record;
    {
        QMutexLocker lock(&mMutex);
        const int type = EmulatorLibraryType(mSync.mLibraries.value(index));
        if (type < 0)
            return false;
        // The record is built anew from the name and the old type; other contents of the old
        // record are not carried over.
        record = EmulatorLibraryRecord(name, type);
        mSync.mLibraries[index] = record;
    }
    SendTcp(LibraryStoredFrame(index, record));
    return true;
}

void cConsoleEmulator::ClearLibrary(int index)
{
    {
        QMutexLocker lock(&mMutex);
        mSync.mLibraries.remove(index);
    }
    SendTcp(LibraryClearedFrame(index));
}

QList<sEmulatorFrame> cConsoleEmulator::SyncRequests() const
{
    QMutexLocker lock(&mMutex);
    return mSyncRequests;
}

int cConsoleEmulator::SyncRequestCount() const
{
    QMutexLocker lock(&mMutex);
    return int(mSyncRequests.size());
}

int cConsoleEmulator::RecordSyncRequest(const sEmulatorFrame& frame, sEmulatorSync& sync, QByteArray* editorReply,
                                        bool* drop)
{
    // One lock spans the numbering, the reply and the copy. The reply works on mSync itself so
    // that its changes last, and the copy is taken afterwards and includes them.
    QMutexLocker lock(&mMutex);
    mSyncRequests.append(frame);
    if (editorReply)
        *editorReply = EditorSyncReply(frame, mSync, drop);
    sync = mSync;
    return int(mSyncRequests.size());
}
