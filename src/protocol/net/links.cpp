/*
 * Carries framed messages between the application and the console over a TCP and a UDP link.
 * Outgoing messages are framed on the caller's thread, put in a queue under its mutex and written
 * by Transmit on the link's thread. Incoming bytes go through DataReceived to MessageReceived,
 * which notes the arrival for the heartbeat and passes the message on through PostReceived. Each
 * link closes once, guarded by MarkClosed, and refuses new sends from then on. The UDP link also
 * needs SetRemotePort before it sends or accepts anything.
 */
#include "protocol/net/links.h"

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace
{

// Shared by all control links and therefore atomic; it counts bytesWritten signals, not bytes.
std::atomic<u64> gSocketWrites{0};

constexpr ULONG kTCPReadChunk = 256;

void NoteReceived()
{
    if (cNetworkConnection* connection = cNetworkConnection::Existing())
        connection->NoteMessageReceived();
}

}  // namespace

// ---------------------------------------------------------------------------
// cConnectionBaseQt

cConnectionBaseQt::cConnectionBaseQt() : QObject(nullptr) {}

cConnectionBaseQt::~cConnectionBaseQt() = default;

// Posts Transmit only when this frame is alone in the queue; three frames added before Transmit
// runs give sizes 1, 2 and 3 and a single call. This relies on Transmit emptying the queue: frames
// left behind would keep the size above 1, and no later frame would post another call.
void cConnectionBaseQt::Append(std::unique_ptr<UBYTE[]> buffer, u64 length)
{
    bool first = false;
    {
        QMutexLocker lock(&mQueueMutex);
        mSendQueue.push_back(sQueuedFrame{std::move(buffer), length});
        first = mSendQueue.size() == 1;
    }
    if (first)
    {
        ++mTransmitRequests;
        QMetaObject::invokeMethod(this, &cConnectionBaseQt::Transmit, Qt::QueuedConnection);
    }
}

void cConnectionBaseQt::PostReceived(const cCMNetMessage& message)
{
    switch (message.GetType())
    {
        case 6:
        case 7:
        case 22:
        case 23:
        case 24:
        {
            const cCMNetSystem* hub = gCMNetSystem;
            // Without a hub the meters are dropped as well. Dropping affects only the hub: both
            // MessageReceived methods call NoteReceived regardless, so a dropped meter still
            // counts as a received message.
            if (hub && !hub->mOffline.load() && !hub->mEditorSync.load())
                break;
            if (!std::exchange(mMetersDropLogged, true))
                LOG_INFO("%s - Meter messages of the console are not taken offline or in an editor sync (type %d)",
                         "PostReceived", int(message.GetType()));
            return;
        }
        default: break;
    }
    PostMessageToSystem(message);
}

void cConnectionBaseQt::QueueMessage(const cCMNetMessage& message)
{
    const size_t size = FramedSize(message);
    auto buffer = std::make_unique<UBYTE[]>(size);
    const size_t written = FrameMessageInto(message, buffer.get());
    // The queued length is what the framing wrote, not the size allocated for it.
    Append(std::move(buffer), written);
}

void cConnectionBaseQt::QueueRaw(const UBYTE* bytes, UWORD count)
{
    // The first byte is the message type, so an empty buffer has nothing that could be framed.
    if (count == 0 || !bytes)
    {
        LOG_ERROR("%s - Nothing to send", "QueueRaw");
        return;
    }
    const size_t size = FramedRawSize(count);
    auto buffer = std::make_unique<UBYTE[]>(size);
    const size_t written = FrameRawInto(bytes, count, buffer.get());
    Append(std::move(buffer), written);
}

bool cConnectionBaseQt::TakeQueued(sQueuedFrame& frame)
{
    QMutexLocker lock(&mQueueMutex);
    if (mSendQueue.empty())
        return false;
    // The frame is moved out under the mutex, so the caller can write it to the socket without
    // holding up threads that are adding more.
    frame = std::move(mSendQueue.front());
    mSendQueue.pop_front();
    return true;
}

size_t cConnectionBaseQt::QueuedCount() const
{
    QMutexLocker lock(&mQueueMutex);
    return mSendQueue.size();
}

// ---------------------------------------------------------------------------
// cTCPConnection

cTCPConnection::cTCPConnection(QTcpSocket* socket) : mSocket(socket)
{
    connect(mSocket, &QTcpSocket::readyRead, this, &cTCPConnection::Receive);
    connect(mSocket, &QTcpSocket::bytesWritten, this, [] { ++gSocketWrites; });
}

cTCPConnection::~cTCPConnection()
{
    // The socket is not owned and may go on emitting, so its connections to this link are cut. It
    // must still exist at this point, hence the link has to be destroyed before its socket.
    if (mSocket)
        mSocket->disconnect(this);
}

u64 cTCPConnection::SocketWriteCount() { return gSocketWrites.load(); }

void cTCPConnection::SendMessage(const cCMNetMessage& message)
{
    if (!mSendingStopped.load())
        QueueMessage(message);
}

void cTCPConnection::SendRaw(const UBYTE* bytes, UWORD count)
{
    if (!mSendingStopped.load())
        QueueRaw(bytes, count);
}

void cTCPConnection::SendLocalUDPPort(UWORD port)
{
    // Low byte first, matching ReadLE16 on the receiving side: port 51000 is 0xC738 and goes out
    // as 38 C7.
    const UBYTE bytes[3] = {TD_MT_UDP_PORT, UBYTE(port & 0xFF), UBYTE(port >> 8)};
    SendRaw(bytes, 3);
}

void cTCPConnection::Transmit()
{
    if (!mSocket || !mSocket->isOpen())
    {
        // The frames would sit in the queue forever on a link that still
        // looks connected: end the link so the disconnect is reported.
        if (QueuedCount() != 0 && !IsClosed())
        {
            LOG_ERROR("%s - Socket not open, %zu frames not sent", "Transmit", QueuedCount());
            Close(true);
        }
        return;
    }
    sQueuedFrame frame;
    while (TakeQueued(frame))
    {
        const char* data = reinterpret_cast<const char*>(frame.mBuffer.get());
        qint64 left = qint64(frame.mLength);
        while (left > 0)
        {
            // The socket may take only part of a frame; data and left then advance past it, and
            // the loop offers the remainder.
            const qint64 n = mSocket->write(data, left);
            if (n < 0)
            {
                LOG_ERROR("%s - Socket write failed: %s", "Transmit", mSocket->errorString().toLocal8Bit().constData());
                // Part of the frame may already be in the stream, so going on with the next frame
                // would leave the reader out of step; the link is ended instead.
                Close(true);
                return;
            }
            data += n;
            left -= n;
        }
    }
    // Hand the whole burst to the system now rather than on the socket's next
    // write notification: one write for the burst, one event-loop turn less.
    mSocket->flush();
}

// Reads in chunks until the socket has nothing more. Chunk borders need not match frame borders,
// as TCP delivers a plain byte stream.
void cTCPConnection::Receive()
{
    if (mReceivingStopped || !mSocket)
        return;
    UBYTE buffer[kTCPReadChunk];
    for (;;)
    {
        const qint64 n = mSocket->read(reinterpret_cast<char*>(buffer), kTCPReadChunk);
        if (n <= 0)
            return;
        // Qt does not support exceptions passing from a slot into its event loop, so they are
        // caught here and end the link.
        try
        {
            DataReceived(buffer, ULONG(n));
        }
        catch (...)
        {
            LOG_ERROR("%s Exception Caught! NumberOfBytesRxed:%lld", "Receive", static_cast<long long>(n));
            mReceivingStopped = true;
            Close(true);
            return;
        }
        if (mReceivingStopped)
            return;
    }
}

void cTCPConnection::MessageReceived(const cCMNetMessage& message)
{
    // The port message belongs to the link set-up: it is consumed here, reaches neither the hub
    // nor NoteReceived, and needs two data bytes for the port.
    if (message.GetType() == TD_MT_UDP_PORT)
    {
        if (message.GetLength() < 2)
        {
            LOG_ERROR("%s - UDP port message of %u bytes ignored", "MessageReceived", unsigned(message.GetLength()));
            return;
        }
        emit UDPHandshakeReceived(ReadLE16(message.GetData()));
        return;
    }
    NoteReceived();
    PostReceived(message);
}

void cTCPConnection::Close(bool closeSocket)
{
    // Marked before the socket is touched, so a second Close, even one reached while the socket is
    // closing, returns here and the disconnect is signalled once.
    if (!MarkClosed())
        return;
    if (closeSocket)
    {
        mSendingStopped = true;
        if (mSocket && mSocket->isOpen())
            mSocket->close();
    }
    else
    {
        mSendingStopped = true;
    }
    emit TCPConnectionDisconnected();
}

// ---------------------------------------------------------------------------
// cUDPConnection

cUDPConnection::cUDPConnection(const QHostAddress& peer) : mPeerAddress(peer)
{
    // Set before bind so that an application-wide proxy cannot be applied to this socket.
    mSocket.setProxy(QNetworkProxy::NoProxy);
    // Port 0 lets the system choose a free port, which is why mLocalPort can only be read after
    // the bind.
    mSocket.bind(QHostAddress(QHostAddress::Any), 0);
    connect(&mSocket, &QUdpSocket::readyRead, this, &cUDPConnection::ReadPendingDatagrams);
    mLocalPort = mSocket.localPort();
    mDescriptor = mSocket.socketDescriptor();
}

cUDPConnection::~cUDPConnection()
{
    // Sends are refused first; taking the mutex then waits for a sendto in progress on another
    // thread, as mSocket is destroyed once this body ends.
    mClosedForSending = true;
    MarkClosed();
    QMutexLocker lock(&mDescriptorMutex);
    mDescriptor = -1;
}

void cUDPConnection::SendMessage(const cCMNetMessage& message)
{
    if (AcceptsSends())
        QueueMessage(message);
}

void cUDPConnection::SendRaw(const UBYTE* bytes, UWORD count)
{
    if (AcceptsSends())
        QueueRaw(bytes, count);
}

void cUDPConnection::SendRawNow(const UBYTE* bytes, UWORD count)
{
    if (count == 0 || !bytes)
    {
        LOG_ERROR("%s - Nothing to send", "SendRawNow");
        return;
    }
    // Loaded once, so the port tested against 0 is the port the datagram is addressed to.
    const UWORD port = mRemotePort.load();
    if (mClosedForSending.load() || port == 0)
        return;
    const size_t size = FramedRawSize(count);
    auto buffer = std::make_unique<UBYTE[]>(size);
    const size_t length = FrameRawInto(bytes, count, buffer.get());
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // toIPv4Address returns host byte order, while the socket address needs network order.
    peer.sin_addr.s_addr = htonl(mPeerAddress.toIPv4Address());
    // Locked only after framing, so it is held just for the send. Close may have run since the
    // flag was tested, so the descriptor is checked again under the mutex.
    QMutexLocker lock(&mDescriptorMutex);
    if (mDescriptor < 0)
        return;
    // As for a queued datagram, the result is not looked at: a lost
    // heartbeat is made good by the next.
    (void)::sendto(int(mDescriptor), buffer.get(), length, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&peer),
                   sizeof peer);
}

void cUDPConnection::Transmit()
{
    const UWORD port = mRemotePort.load();
    sQueuedFrame frame;
    // Frames are taken off even when they cannot be sent. Left in place, they would keep the queue
    // from ever being empty, and Append would post no further Transmit.
    while (TakeQueued(frame))
    {
        if (!IsClosed() && port != 0)
            mSocket.writeDatagram(reinterpret_cast<const char*>(frame.mBuffer.get()), qint64(frame.mLength),
                                  mPeerAddress, port);
    }
}

void cUDPConnection::ReadPendingDatagrams()
{
    // The closed state is tested before each datagram, because handling the previous one may have
    // closed the link.
    while (!IsClosed() && mSocket.hasPendingDatagrams())
    {
        const QNetworkDatagram datagram = mSocket.receiveDatagram();
        const UWORD port = mRemotePort.load();
        if (port == 0 || datagram.senderPort() != int(port) ||
            datagram.senderAddress().toIPv4Address() != mPeerAddress.toIPv4Address())
            continue;
        const QByteArray data = datagram.data();
        try
        {
            DataReceived(reinterpret_cast<const UBYTE*>(data.constData()), ULONG(data.size()));
        }
        catch (...)
        {
            LOG_ERROR("%s Exception Caught! NumberOfBytesRxed:%lld", "ReadPendingDatagrams",
                      static_cast<long long>(data.size()));
            Close(0);
            return;
        }
    }
}

void cUDPConnection::MessageReceived(const cCMNetMessage& message)
{
    PostReceived(message);
    NoteReceived();
}

// Unlike the TCP link's Close this raises no signal, and the reason has no effect.
void cUDPConnection::Close(int reason)
{
    Q_UNUSED(reason);
    if (!MarkClosed())
        return;
    mClosedForSending = true;
    disconnect(&mSocket, &QUdpSocket::readyRead, this, &cUDPConnection::ReadPendingDatagrams);
    // The descriptor is withdrawn and the socket closed under one lock; otherwise SendRawNow could
    // write to a number the system had already given to another file.
    QMutexLocker lock(&mDescriptorMutex);
    mDescriptor = -1;
    if (mSocket.isOpen())
        mSocket.close();
}

void cUDPConnection::SetRemotePort(UWORD port)
{
    // Stored before UDPLinkReady is called, so sends that follow from it already pass the port
    // check.
    mRemotePort = port;
    if (cNetworkConnection* connection = cNetworkConnection::Existing())
        connection->UDPLinkReady();
}
