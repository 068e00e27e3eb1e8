/*
 * Connects to a console over TCP from a dedicated thread, sets up a UDP link beside it, and
 * reports when the attempt ends and when the connection is lost. A controller creates the worker,
 * and Start moves it to its thread, where InitOnThread resolves the host and opens the socket. The
 * socket's connected or error signal then leads to FinishAttempt, which releases callers blocked
 * in WaitForAttempt. The worker base owns both links and guards each with its own mutex, so other
 * threads can send while the worker's thread replaces or closes them.
 */
#include "protocol/net/clientconnection.h"

#include "protocol/net/links.h"
#include "protocol/net/unitfinder.h"
#include "protocol/wire/log.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------
// cConnectionThreadWorkerBase

cConnectionThreadWorkerBase::cConnectionThreadWorkerBase(const std::string& hostName) : mHostName(hostName)
{
    // Queued, so the slot runs later from the worker's event loop and not inside the code that
    // emits the signal.
    connect(this, &cConnectionThreadWorkerBase::CallDisconnectedSignal, this,
            &cConnectionThreadWorkerBase::CallDisconnectedSlot, Qt::QueuedConnection);
}

cConnectionThreadWorkerBase::~cConnectionThreadWorkerBase()
{
    // Normally closed by the derived worker already; this only catches a
    // worker that never ran.
    CloseTCPConnection(true);
    CloseUDPConnection(true);
}

std::string cConnectionThreadWorkerBase::GetHostName() const
{
    QMutexLocker lock(&mNameMutex);
    return mHostName;
}

// Without a link, before the connect or after the close, the message is dropped and the caller is
// not told.
void cConnectionThreadWorkerBase::SendMessage(const cCMNetMessage& message)
{
    QMutexLocker lock(&mTCPMutex);
    if (mTCPConnection)
        mTCPConnection->SendMessage(message);
}

void cConnectionThreadWorkerBase::SendUDPMessage(const cCMNetMessage& message)
{
    QMutexLocker lock(&mUDPMutex);
    if (mUDPConnection)
        mUDPConnection->SendMessage(message);
}

void cConnectionThreadWorkerBase::SendUDPRaw(const UBYTE* bytes, size_t count)
{
    // The count is narrowed to 16 bits below: 65537 would become 1 and send a single byte, so
    // larger counts are refused, as is an empty datagram.
    if (count == 0 || count > 0xFFFF)
        return;
    QMutexLocker lock(&mUDPMutex);
    if (mUDPConnection)
        mUDPConnection->SendRaw(bytes, UWORD(count));
}

void cConnectionThreadWorkerBase::SendUDPRawNow(const UBYTE* bytes, size_t count)
{
    if (count == 0 || count > 0xFFFF)
        return;
    // The link mutex keeps the link from being replaced or deleted while the
    // datagram goes out.
    QMutexLocker lock(&mUDPMutex);
    if (mUDPConnection)
        mUDPConnection->SendRawNow(bytes, UWORD(count));
}

void cConnectionThreadWorkerBase::SetTCPConnection(std::unique_ptr<cTCPConnection> link)
{
    // Connected before the link is published, so that a disconnect reported right afterwards is
    // not missed.
    if (link)
        connect(link.get(), &cTCPConnection::TCPConnectionDisconnected, this,
                &cConnectionThreadWorkerBase::CallDisconnectedSlot, Qt::QueuedConnection);
    // Declared outside the locked block, so the old link is destroyed after the mutex is released
    // and its teardown does not hold up senders.
    std::unique_ptr<cTCPConnection> previous;
    {
        QMutexLocker lock(&mTCPMutex);
        previous = std::exchange(mTCPConnection, std::move(link));
    }
}

void cConnectionThreadWorkerBase::SetUDPConnection(std::unique_ptr<cUDPConnection> link)
{
    std::unique_ptr<cUDPConnection> previous;
    {
        QMutexLocker lock(&mUDPMutex);
        previous = std::exchange(mUDPConnection, std::move(link));
    }
}

// Takes the link out of the member under the mutex, then closes and deletes it without the lock.
// Senders find no link from then on. A second call finds null and does nothing, which lets the
// derived and the base destructor both call it.
void cConnectionThreadWorkerBase::CloseTCPConnection(bool lost)
{
    std::unique_ptr<cTCPConnection> link;
    {
        QMutexLocker lock(&mTCPMutex);
        link = std::move(mTCPConnection);
    }
    if (link)
        link->Close(lost);
}

void cConnectionThreadWorkerBase::CloseUDPConnection(bool lost)
{
    std::unique_ptr<cUDPConnection> link;
    {
        QMutexLocker lock(&mUDPMutex);
        link = std::move(mUDPConnection);
    }
    if (link)
        link->Close(lost ? 1 : 0);
}

void cConnectionThreadWorkerBase::FlushTCPConnection()
{
    QMutexLocker lock(&mTCPMutex);
    if (mTCPConnection && !mTCPConnection->IsSendingStopped())
        mTCPConnection->Transmit();
}

bool cConnectionThreadWorkerBase::HasTCPConnection() const
{
    QMutexLocker lock(&mTCPMutex);
    return mTCPConnection != nullptr;
}

// The mutex covers the read of the pointer, not its later use, so the result is good only on the
// worker's thread.
cUDPConnection* cConnectionThreadWorkerBase::UDPConnectionOnThread() const
{
    QMutexLocker lock(&mUDPMutex);
    return mUDPConnection.get();
}

bool cConnectionThreadWorkerBase::HasUDPConnection() const
{
    QMutexLocker lock(&mUDPMutex);
    return mUDPConnection != nullptr;
}

void cConnectionThreadWorkerBase::SetLost(bool lost)
{
    QMutexLocker lock(&mLostMutex);
    mLost = lost;
}

bool cConnectionThreadWorkerBase::IsLost() const
{
    QMutexLocker lock(&mLostMutex);
    return mLost;
}

bool cConnectionThreadWorkerBase::HasSocketError() const
{
    QMutexLocker lock(&mSocketErrorMutex);
    return mSocketError;
}

int32_t cConnectionThreadWorkerBase::GetSocketErrorCode() const
{
    QMutexLocker lock(&mSocketErrorCodeMutex);
    return mSocketErrorCode;
}

void cConnectionThreadWorkerBase::SetSocketError(bool error)
{
    QMutexLocker lock(&mSocketErrorMutex);
    mSocketError = error;
}

void cConnectionThreadWorkerBase::SetSocketErrorCode(int32_t code)
{
    QMutexLocker lock(&mSocketErrorCodeMutex);
    mSocketErrorCode = code;
}

// A loss can arrive twice, from the link's own signal and from TCPSocketError through
// CallDisconnectedSignal. Both are queued to the worker's thread, so a plain flag without a mutex
// is enough to pass on the first one only.
void cConnectionThreadWorkerBase::CallDisconnectedSlot()
{
    if (mDisconnectReported)
        return;
    mDisconnectReported = true;
    emit ConnectionThreadDisconnected();
}

// ---------------------------------------------------------------------------
// cClientConnectionThreadWorker

cClientConnectionThreadWorker::cClientConnectionThreadWorker(const std::string& hostName)
    : cConnectionThreadWorkerBase(hostName)
{
}

cClientConnectionThreadWorker::~cClientConnectionThreadWorker()
{
    // Releases callers still blocked in WaitForAttempt when the worker goes before its socket has
    // connected or failed.
    FinishAttempt();
    const bool lost = IsLost();
    if (!lost && mSocket && mSocket->state() == QAbstractSocket::ConnectedState)
    {
        // A connection ended by the application: what was queued before the
        // end still goes out, as far as the socket takes it without waiting.
        FlushTCPConnection();
        mSocket->flush();
    }
    // The TCP link was built on mSocket, a child of this object that the QObject destructor
    // deletes last, so the links are closed while the socket still exists.
    CloseTCPConnection(lost);
    CloseUDPConnection(lost);
    if (IsConnected())
        LOG_INFO("%s Disconnected (DODiv)", GetHostName().c_str());
    if (mSocket)
    {
        // Nothing the socket reports while it goes may reach this half-destroyed
        // worker.
        mSocket->disconnect(this);
    }
}

void cClientConnectionThreadWorker::InitOnThread()
{
    mSocket = new QTcpSocket(this);
    // The console is on the local network: never through a proxy the
    // machine may be set up with (it would refuse or break the links).
    mSocket->setProxy(QNetworkProxy::NoProxy);
    connect(mSocket, &QTcpSocket::connected, this, &cClientConnectionThreadWorker::TCPSocketConnected);
    connect(mSocket, &QTcpSocket::errorOccurred, this, &cClientConnectionThreadWorker::TCPSocketError);

    QHostAddress address;
    if (!ResolveHost(address))
    {
        // An unknown host ends the attempt at once: waiters return and find IsConnected false,
        // with no socket error set.
        FinishAttempt();
        return;
    }
    // Returns immediately; the outcome arrives later as TCPSocketConnected or TCPSocketError.
    mSocket->connectToHost(address, kConsoleTCPPort, QIODevice::ReadWrite);
}

// Text with exactly three dots is first tried as a numeric address. A name like "desk.a.b.c"
// passes the dot count but fails to parse, so it falls through to the found units, whose names
// must match exactly. "localhost" has no dots and goes straight to that list; no DNS query is
// made.
bool cClientConnectionThreadWorker::ResolveHost(QHostAddress& address)
{
    const std::string host = GetHostName();
    if (std::count(host.begin(), host.end(), '.') == 3)
    {
        QHostAddress parsed;
        if (parsed.setAddress(QString::fromUtf8(host.data(), qsizetype(host.size()))))
        {
            address = parsed;
            return true;
        }
    }
    const QString name = QString::fromUtf8(host.data(), qsizetype(host.size()));
    const QList<sUnit> units = ApplicationFoundUnits();
    for (const sUnit& unit : units)
    {
        if (unit.mName == name)
        {
            // Reduces an IPv4-mapped IPv6 address to the plain IPv4 one.
            address = QHostAddress(unit.mAddress.toIPv4Address());
            return true;
        }
    }
    return false;
}

// The flag is set and the waiters woken under one lock, so a waiter cannot test the flag and then
// sleep past the wake-up. The signal goes out after the unlock, so a directly connected receiver
// may call IsFinished without deadlock. A later socket error and the destructor come here again,
// so the signal can be emitted more than once.
void cClientConnectionThreadWorker::FinishAttempt()
{
    {
        QMutexLocker lock(&mWaitMutex);
        mFinished = true;
        mWaitCondition.wakeAll();
    }
    emit FinishedAttemptingConnection();
}

// Tells whether the connect succeeded. The error handler does not lower it, since it and the
// destructor use it to tell a lost connection from a failed attempt.
bool cClientConnectionThreadWorker::IsConnected() const
{
    QMutexLocker lock(&mConnectedMutex);
    return mConnected;
}

// Loops because a wait can wake without cause, and returns at once when the attempt is already
// over. The return does not mean success: ask IsConnected afterwards. Never call it on the
// worker's own thread, whose event loop must run for the attempt to end.
void cClientConnectionThreadWorker::WaitForAttempt()
{
    QMutexLocker lock(&mWaitMutex);
    while (!mFinished)
        mWaitCondition.wait(&mWaitMutex);
}

bool cClientConnectionThreadWorker::IsFinished()
{
    QMutexLocker lock(&mWaitMutex);
    return mFinished;
}

void cClientConnectionThreadWorker::TCPSocketConnected()
{
    // The error has already ended this attempt as failed, so a connect reported after it is
    // ignored.
    if (HasSocketError())
        return;
    {
        // Raised before FinishAttempt, so that a caller released from WaitForAttempt already reads
        // true.
        QMutexLocker lock(&mConnectedMutex);
        mConnected = true;
    }
    LOG_INFO("Connection made to %s (DODiv)", GetHostName().c_str());
    // Turns off Nagle's algorithm, so small control messages are not held back to be merged.
    mSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    auto ownedTcp = std::make_unique<cTCPConnection>(mSocket);
    // Taken before the move below empties ownedTcp; the base owns the link from there on.
    cTCPConnection* tcp = ownedTcp.get();
    SetTCPConnection(std::move(ownedTcp));
    connect(tcp, &cTCPConnection::UDPHandshakeReceived, this, &cClientConnectionThreadWorker::RemoteUDPPortReceived,
            Qt::DirectConnection);

    // The port message is queued before the attempt is reported: the report
    // starts the connect-time sync, whose first request must follow it on
    // the control link.
    auto ownedUdp = std::make_unique<cUDPConnection>(mSocket->peerAddress());
    cUDPConnection* udp = ownedUdp.get();
    SetUDPConnection(std::move(ownedUdp));
    // One half of the port exchange: our UDP port goes out over TCP, and the console's port comes
    // back through RemoteUDPPortReceived, which gives the UDP link its target.
    tcp->SendLocalUDPPort(udp->GetLocalPort());

    FinishAttempt();
}

void cClientConnectionThreadWorker::RemoteUDPPortReceived(quint16 UDPPort)
{
    // Only this thread replaces or deletes the UDP link, so the pointer stays
    // valid here without its mutex; SetRemotePort arms the heartbeat through
    // the network connection, which must not run under a link mutex.
    if (cUDPConnection* udp = UDPConnectionOnThread())
        udp->SetRemotePort(UDPPort);
}

// Serves both a failed connect and the end of an established connection. A refused connect only
// sets the error flag and finishes the attempt; a reset after the connect also stores the code and
// reports the disconnect.
void cClientConnectionThreadWorker::TCPSocketError(QAbstractSocket::SocketError SocketError)
{
    const QByteArray reason = mSocket ? mSocket->errorString().toLocal8Bit() : QByteArray();
    LOG_ERROR("TCPSocketError %s", GetHostName().c_str());
    if (IsConnected())
        LOG_ERROR("TCPSocketError TCP connection to the console ended with error: %s", reason.constData());
    else
        LOG_ERROR("TCPSocketError TCP Socket could not connect with error: %s", reason.constData());
    SetSocketError(true);
    FinishAttempt();
    if (IsConnected())
    {
        LOG_ERROR("TCPSocketError emiting CallDisconnectedSignal()");
        // Stored before the signal, so that whoever handles the disconnect can read the code.
        SetSocketErrorCode(int32_t(SocketError));
        emit CallDisconnectedSignal();
    }
}

// ---------------------------------------------------------------------------
// Controllers

cConnectionThreadControllerBase::cConnectionThreadControllerBase(QThread::Priority priority)
    : cThreadController(priority)
{
}

// A started worker is deleted in its own thread by deleteLater once the base destructor ends that
// thread; deleting it here as well would free it twice.
cConnectionThreadControllerBase::~cConnectionThreadControllerBase()
{
    if (!mStarted)
    {
        // Never moved to its thread: it is still ours to delete.
        delete mConnectionWorker;
        mConnectionWorker = nullptr;
    }
}

void cConnectionThreadControllerBase::Start()
{
    // A second Start would connect the worker to the thread's signals again and run InitOnThread
    // twice.
    if (mStarted || !mConnectionWorker)
        return;
    mStarted = true;
    StartWorker(mConnectionWorker);
}

// The worker gets no parent, because moveToThread refuses an object that has one. Qt chooses the
// delivery when a signal is emitted, so these connections, made before the move, still queue the
// worker's signals to the controller's thread.
cClientConnectionThreadController::cClientConnectionThreadController(const std::string& hostName)
    : cConnectionThreadControllerBase(QThread::LowPriority), mClientWorker(new cClientConnectionThreadWorker(hostName))
{
    mConnectionWorker = mClientWorker;
    mWorker = mClientWorker;
    connect(mClientWorker, &cConnectionThreadWorkerBase::ConnectionThreadDisconnected, this,
            &cConnectionThreadControllerBase::ConnectionThreadDisconnected);
    connect(mClientWorker, &cClientConnectionThreadWorker::FinishedAttemptingConnection, this,
            &cClientConnectionThreadController::FinishedAttemptingConnection);
}

bool cClientConnectionThreadController::IsConnected() const { return mClientWorker->IsConnected(); }

// Blocks the calling thread. Start has to come first, since the attempt runs in the worker's
// thread.
void cClientConnectionThreadController::WaitForAttempt() { mClientWorker->WaitForAttempt(); }
