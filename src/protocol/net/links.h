// The two links of a console connection: the control link over TCP and the
// data and heartbeat link over UDP.  Each joins a frame reader to a send
// queue that any thread may fill and that only the link's own thread (the
// client-connection thread) writes to its socket.
#pragma once

#include "protocol/wire/framing.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QUdpSocket>

#include <atomic>
#include <deque>
#include <memory>

class QTcpSocket;

constexpr quint16 kConsoleTCPPort = 51326;

// A frame waiting in a send queue.
struct sQueuedFrame
{
    std::unique_ptr<UBYTE[]> mBuffer;
    u64 mLength = 0;
};

class cConnectionBaseQt : public QObject, public cCMNetConnectionBase
{
    Q_OBJECT
public:
    cConnectionBaseQt();
    ~cConnectionBaseQt() override;

    // Frame a message (or raw bytes whose first byte is the type) into a new
    // buffer and append it to the queue.  Any thread, also under the caller's
    // link mutex: the first frame of an empty queue posts one call of
    // Transmit to the link's own thread (an event, not a signal, and after
    // the queue's mutex is released).
    void QueueMessage(const cCMNetMessage& message);
    void QueueRaw(const UBYTE* bytes, UWORD count);
    // The oldest queued frame, now the caller's; false when the queue is empty.
    bool TakeQueued(sQueuedFrame& frame);
    size_t QueuedCount() const;

    virtual void SendRaw(const UBYTE* bytes, UWORD count) = 0;

    // Calls of Transmit posted so far (one per burst that found the queue
    // empty).
    int TransmitRequests() const { return mTransmitRequests.load(); }

public slots:
    virtual void Transmit() = 0;

protected:
    // Hands a message the link received to the hub.  The console's meters
    // (types 6, 7, 22, 23 and 24) are dropped unless the application works
    // online with the console (the hub neither offline nor in an editor
    // sync): the offline editor's meters are its own (the synthetic source,
    // or none), also while an editor-sync link is up and whatever of it is
    // still on its way after it ended.  The first dropped is logged.
    void PostReceived(const cCMNetMessage& message);

private:
    void Append(std::unique_ptr<UBYTE[]> buffer, u64 length);

    std::deque<sQueuedFrame> mSendQueue;
    mutable QMutex mQueueMutex;
    std::atomic<int> mTransmitRequests{0};
    bool mMetersDropLogged = false;  // the link's own thread
};

// The control link.  The socket belongs to the connection worker.
class cTCPConnection : public cConnectionBaseQt
{
    Q_OBJECT
public:
    explicit cTCPConnection(QTcpSocket* socket);
    ~cTCPConnection() override;

    void SendMessage(const cCMNetMessage& message) override;
    void SendRaw(const UBYTE* bytes, UWORD count) override;
    // The application's UDP port, as 7F 00 02 00 00 00 lo hi.
    void SendLocalUDPPort(UWORD port);
    void MessageReceived(const cCMNetMessage& message) override;
    // Once only.  true closes the socket; false only stops sending and leaves
    // the socket open and readable.  Then reports TCPConnectionDisconnected.
    void Close(bool closeSocket);

    bool IsSendingStopped() const { return mSendingStopped.load(); }
    bool IsReceivingStopped() const { return mReceivingStopped; }

    // Writes the socket has handed to the operating system since the program
    // started, over every control link (diagnostics and benchmarks).
    static u64 SocketWriteCount();

signals:
    void TCPConnectionDisconnected();
    void UDPHandshakeReceived(quint16 RemoteUDPPort);

public slots:
    void Transmit() override;
    void Receive();

private:
    QTcpSocket* mSocket;
    std::atomic<bool> mSendingStopped{false};
    bool mReceivingStopped = false;
};

// The data and heartbeat link.  Sends and accepts nothing until the console's
// UDP port is known, and then only to and from that address and port.  The
// heartbeat does not wait for the link's thread: SendRawNow writes its
// datagram from the caller's thread on the link's own socket (the same
// port the console was told), so a link thread busy with something else
// never delays it.
class cUDPConnection : public cConnectionBaseQt
{
    Q_OBJECT
public:
    explicit cUDPConnection(const QHostAddress& peer);
    ~cUDPConnection() override;

    void SendMessage(const cCMNetMessage& message) override;
    void SendRaw(const UBYTE* bytes, UWORD count) override;
    // Frames the bytes as SendRaw does and sends the datagram at once from
    // the calling thread (any thread), past the queue; dropped as SendRaw's
    // are while the link is closed or the console's port is not known.
    void SendRawNow(const UBYTE* bytes, UWORD count);
    void MessageReceived(const cCMNetMessage& message) override;
    // Once only: stops reading and closes the socket.
    void Close(int reason);

    UWORD GetLocalPort() const { return mLocalPort; }
    UWORD GetRemotePort() const { return mRemotePort.load(); }
    // Stores the console's port and arms the heartbeat.
    void SetRemotePort(UWORD port);

public slots:
    void Transmit() override;
    void ReadPendingDatagrams();

private:
    bool AcceptsSends() const { return !mClosedForSending.load() && mRemotePort.load() != 0; }

    QUdpSocket mSocket;
    // The socket's descriptor for SendRawNow, -1 once the socket is closed;
    // the mutex keeps the socket open while another thread sends on it
    // (taken after the worker's link mutex, never with the queue mutex).
    qintptr mDescriptor = -1;
    QMutex mDescriptorMutex;
    QHostAddress mPeerAddress;
    UWORD mLocalPort = 0;
    std::atomic<UWORD> mRemotePort{0};
    std::atomic<bool> mClosedForSending{false};
};
