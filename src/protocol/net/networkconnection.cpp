/*
 * Runs the life of one network link at a time. An attempt takes the slot, a controller runs it on
 * its own thread, and success makes that controller the current connection that the send paths
 * use. An ending is normally asked for through CallDisconnect, which is queued so that the
 * teardown runs later on the object's own thread. mConnectionTurn ties each such request to the
 * link it was made for. Pointers are swapped and counts changed under a mutex, while signals and
 * deletions follow after it is released.
 */
#include "protocol/net/networkconnection.h"

#include "protocol/net/clientconnection.h"
#include "protocol/wire/log.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QThread>

#include <cstdint>

namespace
{

// Guards gInstance and gInstanceValid, and is held only briefly. gCreationMutex covers the whole
// of a creation or deletion, so the two cannot overlap.
QMutex gAccessMutex;
QMutex gCreationMutex;
cNetworkConnection* gInstance = nullptr;
bool gInstanceValid = true;

// False while no QCoreApplication exists, so the singleton can be neither created nor deleted
// before the application object is there.
bool OnMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// ---------------------------------------------------------------------------
// Singleton

cNetworkConnection* cNetworkConnection::Instance()
{
    {
        QMutexLocker access(&gAccessMutex);
        if (!gInstanceValid)
        {
            LOG_ERROR("Network Connection access after destruction");
            return nullptr;
        }
        if (gInstance)
            return gInstance;
    }
    // Creation, then access: the order DeleteInstance takes them in.
    QMutexLocker creation(&gCreationMutex);
    // Kept until the return, so no other thread sees the new instance before the hook is set.
    QMutexLocker access(&gAccessMutex);
    if (gInstance)
        return gInstance;
    if (!OnMainThread())
    {
        LOG_ERROR("Attempting to create instance on non-main thread");
        return nullptr;
    }
    gInstance = new cNetworkConnection();
    CMNetSetNetworkHook(gInstance);
    return gInstance;
}

// Ignores gInstanceValid. The answer is null before creation and again as soon as DeleteInstance
// has taken the pointer.
cNetworkConnection* cNetworkConnection::Existing()
{
    QMutexLocker access(&gAccessMutex);
    return gInstance;
}

void cNetworkConnection::SetInstanceValid(bool valid)
{
    QMutexLocker access(&gAccessMutex);
    gInstanceValid = valid;
}

void cNetworkConnection::DeleteInstance()
{
    if (!OnMainThread())
    {
        LOG_ERROR("Attempting to delete instance on non-main thread");
        return;
    }
    QMutexLocker creation(&gCreationMutex);
    cNetworkConnection* instance = nullptr;
    {
        // Held for the swap alone. StopConnectionThread below waits for the connection threads,
        // and one of them may call Existing meanwhile: it then gets null instead of blocking.
        QMutexLocker access(&gAccessMutex);
        instance = gInstance;
        gInstance = nullptr;
    }
    if (!instance)
        return;
    // Cleared only if it still points here, so a hook that someone else has installed stays in
    // place.
    if (CMNetNetworkHook() == instance)
        CMNetSetNetworkHook(nullptr);
    instance->StopConnectionThread();
    delete instance;
}

void cNetworkConnection::InstallFactory() { CMNetSetNetworkFactory(&cNetworkConnection::Instance); }

cNetworkConnection::cNetworkConnection() : QObject(nullptr)
{
    // A queued signal stores its arguments by type name, so UBYTE must be registered before
    // NumberOfConnectionsChanged can cross threads.
    qRegisterMetaType<UBYTE>("UBYTE");
    // Queued even when emitted on the main thread: Disconnect deletes the controller, which must
    // not happen inside a call that came from that controller or its worker.
    connect(this, &cNetworkConnection::CallDisconnect, this, &cNetworkConnection::CallDisconnectSlot,
            Qt::QueuedConnection);
}

cNetworkConnection::~cNetworkConnection()
{
    // The heartbeat threads should be gone already (UninitialiseLostComms);
    // none may outlive the object they call into.
    sLostComms gone;
    {
        // Only the move is done under the mutex. The controllers are destroyed with gone at the
        // closing brace, after the unlock, so a heartbeat thread that needs the mutex while
        // finishing can still get it.
        QMutexLocker lock(&mLostCommsMutex);
        gone = {std::move(mLostCommsSender), std::move(mLostCommsReceiver)};
    }
}

// The copies share ownership, so a controller stays alive for as long as the caller is signalling
// it, even if UninitialiseLostComms takes the members meanwhile.
cNetworkConnection::sLostComms cNetworkConnection::LostCommsControllers()
{
    QMutexLocker lock(&mLostCommsMutex);
    return {mLostCommsSender, mLostCommsReceiver};
}

// Tells both heartbeat controllers that the link is gone. Does nothing while the heartbeat is not
// running, and must be called without the connection mutex.
void cNetworkConnection::SignalConnectionClosed()
{
    const sLostComms lost = LostCommsControllers();
    if (lost.receiver)
        emit lost.receiver->ConnectionClosedSignal();
    if (lost.sender)
        emit lost.sender->ConnectionClosedSignal();
}

// ---------------------------------------------------------------------------
// Heartbeat threads

void cNetworkConnection::InitialiseLostComms(int periodMs)
{
    if (!OnMainThread())
    {
        LOG_ERROR("Must be called on main thread");
        return;
    }
    QMutexLocker lock(&mLostCommsMutex);
    // Either one left over counts as running. Overwriting it would drop a controller without the
    // orderly wait in UninitialiseLostComms.
    if (mLostCommsSender || mLostCommsReceiver)
    {
        LOG_ERROR("Inconsistent state");
        return;
    }
    mLostCommsSender = std::make_shared<cLostCommsSenderController>(periodMs);
    mLostCommsReceiver = std::make_shared<cLostCommsReceiverController>(periodMs);
    // Signal to signal: the receiver's reports are passed on as this object's own, so listeners
    // need not know the controllers, which come and go.
    connect(mLostCommsReceiver.get(), &cLostCommsReceiverController::UnitLowTTLWarning, this,
            &cNetworkConnection::UnitLowTTLWarning);
    connect(mLostCommsReceiver.get(), &cLostCommsReceiverController::LostCommsLog, this,
            &cNetworkConnection::LostCommsLog);
}

void cNetworkConnection::UninitialiseLostComms()
{
    if (!OnMainThread())
    {
        LOG_ERROR("Must be called on main thread");
        return;
    }
    sLostComms gone;
    {
        // Once the members are empty, LostCommsControllers hands out nulls, so the use counts
        // checked below can only fall. A null pointer has a use count of 0 and does not hold up
        // the wait.
        QMutexLocker lock(&mLostCommsMutex);
        gone = {std::move(mLostCommsSender), std::move(mLostCommsReceiver)};
    }
    if ((gone.receiver == nullptr) != (gone.sender == nullptr))
        LOG_ERROR("Inconsistent state: %s,  %s", gone.receiver ? "Reciever Present" : "Reciever Null",
                  gone.sender ? "Sender Present" : "Sender Null");
    // A link's thread holds a controller only for the moment it signals it
    // (NoteMessageReceived, UDPLinkReady), and no new copy can be taken now.
    // Wait for those copies to go, so that the controllers and their threads
    // end here on the main thread: ended in the link's thread, a controller
    // would be destroyed while its queued reports are delivered here.
    while (gone.receiver.use_count() > 1 || gone.sender.use_count() > 1)
        QThread::yieldCurrentThread();
    // The receiver first, as before; each waits for its thread.
    gone.receiver.reset();
    gone.sender.reset();
}

// ---------------------------------------------------------------------------
// Connection slot

bool cNetworkConnection::AcquireConnection()
{
    UBYTE count = 0;
    {
        QMutexLocker lock(&mConnectionMutex);
        if (mInUse)
        {
            LOG_ERROR("Connection is in use");
            return false;
        }
        mInUse = true;
        count = ++mConnectionCount;
        // A new attempt: whatever was asked or reported about an earlier
        // link and is still on its way ends nothing of this one.
        ++mConnectionTurn;
    }
    emit NumberOfConnectionsChanged(count);
    return true;
}

// Safe to repeat for one link: mInUse is cleared the first time, so a second call leaves the count
// alone and just returns it. With one link up the count goes from 1 to 0 and then stays at 0.
UBYTE cNetworkConnection::ReleaseConnectionLocked()
{
    if (mInUse)
    {
        mInUse = false;
        if (mConnectionCount > 0)
            --mConnectionCount;
    }
    return mConnectionCount;
}

// Emits the count even if the slot was already free, so listeners may be told the same number
// twice.
void cNetworkConnection::ReleaseConnection()
{
    UBYTE count = 0;
    {
        QMutexLocker lock(&mConnectionMutex);
        count = ReleaseConnectionLocked();
    }
    emit NumberOfConnectionsChanged(count);
}

// Builds the controller and connects its end report, but does not start it: the caller makes its
// further connections first and then calls Start. The caller also owns the result until it is
// stored as pending or current.
cClientConnectionThreadController* cNetworkConnection::StartAttempt(const std::string& hostName)
{
    auto* controller = new cClientConnectionThreadController(hostName);
    connect(controller, &cConnectionThreadControllerBase::ConnectionThreadDisconnected, this,
            &cNetworkConnection::ConnectionThreadHasDisconnected);
    return controller;
}

// True means only that the attempt is under way. The outcome comes later through SocketConnected,
// sent by ClientThreadFinishedAttemptingConnectionSlot.
bool cNetworkConnection::AcquireConnection(const std::string& hostName)
{
    if (!AcquireConnection())
        return false;
    cClientConnectionThreadController* controller = StartAttempt(hostName);
    connect(controller, &cClientConnectionThreadController::FinishedAttemptingConnection, this,
            &cNetworkConnection::ClientThreadFinishedAttemptingConnectionSlot);
    {
        // Stored before Start, because the finishing slot compares its sender with this pointer
        // and a quick attempt could otherwise report first.
        QMutexLocker lock(&mConnectionMutex);
        mPendingConnectionThread = controller;
    }
    controller->Start();
    return true;
}

// Blocks the caller until the attempt is decided. The slot must already be held through
// AcquireConnection(), since this method does not take it but does free it on failure. The result
// is the return value alone: SocketConnected is not emitted, and the controller is never recorded
// as pending.
bool cNetworkConnection::ConnectAndWait(const std::string& hostName)
{
    cClientConnectionThreadController* controller = StartAttempt(hostName);
    controller->Start();
    controller->WaitForAttempt();
    if (controller->IsConnected())
    {
        QMutexLocker lock(&mConnectionMutex);
        mCurrentConnection = controller;
        mClosing = false;
        // Becoming current is a turn of its own. From turn 0, acquiring the slot gives 1 and this
        // gives 2, so a disconnect asked for during the attempt, at 1, does not end the new link.
        ++mConnectionTurn;
        return true;
    }
    // The failure is reported by the return value, so the controller's end must not also arrive as
    // a lost connection.
    disconnect(controller, &cConnectionThreadControllerBase::ConnectionThreadDisconnected, this,
               &cNetworkConnection::ConnectionThreadHasDisconnected);
    SignalConnectionClosed();
    ReleaseConnection();
    delete controller;
    return false;
}

void cNetworkConnection::CancelPendingConnection()
{
    cClientConnectionThreadController* pending = nullptr;
    UBYTE count = 0;
    {
        QMutexLocker lock(&mConnectionMutex);
        pending = mPendingConnectionThread;
        mPendingConnectionThread = nullptr;
        // The cancelled attempt held the slot: free it, or every later
        // attempt would be refused as in use.
        if (pending)
            count = ReleaseConnectionLocked();
    }
    if (!pending)
        return;
    // Cut off before the deletion, so that the ending thread raises no further calls into this
    // object.
    pending->disconnect(this);
    emit NumberOfConnectionsChanged(count);
    delete pending;
}

// Stops sending at once, though the link itself goes only when the queued call arrives. Without a
// current connection mClosing stays false, so the next link is not silenced.
void cNetworkConnection::EmitCallDisconnect()
{
    {
        QMutexLocker lock(&mConnectionMutex);
        mClosing = mCurrentConnection != nullptr;
        mDisconnectAskedAt = mConnectionTurn;
    }
    emit CallDisconnect();
}

void cNetworkConnection::CallDisconnectSlot()
{
    {
        QMutexLocker lock(&mConnectionMutex);
        // Also makes repeated requests harmless. If two are queued at turn 7, the first ends the
        // link and moves the turn to 8, and the second finds 7 against 8 and returns.
        if (mDisconnectAskedAt != mConnectionTurn)
            return;
    }
    Disconnect();
}

// The link ended from its own side. Does nothing if no connection is current, for example when
// Disconnect has already dealt with it.
void cNetworkConnection::ConnectionThreadHasDisconnected()
{
    bool current = false;
    {
        QMutexLocker lock(&mConnectionMutex);
        if (mCurrentConnection)
        {
            // One report is enough: after this the same controller cannot ask for a second
            // disconnect.
            disconnect(mCurrentConnection, &cConnectionThreadControllerBase::ConnectionThreadDisconnected, this,
                       &cNetworkConnection::ConnectionThreadHasDisconnected);
            current = true;
            mDisconnectAskedAt = mConnectionTurn;
        }
    }
    if (current)
        emit CallDisconnect();
}

// Ends whatever is current or pending before returning, without going through the event loop.
// Unlike Disconnect it emits no ConnectionDisconnected and does not signal the heartbeat;
// listeners hear only the changed count.
void cNetworkConnection::StopConnectionThread()
{
    cClientConnectionThreadController* current = nullptr;
    cClientConnectionThreadController* pending = nullptr;
    bool released = false;
    UBYTE count = 0;
    {
        QMutexLocker lock(&mConnectionMutex);
        current = mCurrentConnection;
        pending = mPendingConnectionThread;
        // Makes any CallDisconnect still queued for this link out of date.
        if (mCurrentConnection)
            ++mConnectionTurn;
        mCurrentConnection = nullptr;
        mClosing = false;
        mPendingConnectionThread = nullptr;
        if (current || pending)
        {
            count = ReleaseConnectionLocked();
            released = true;
        }
    }
    // Both are cut off before either is deleted, so an ending thread cannot call back into the
    // slots here.
    if (pending)
        pending->disconnect(this);
    if (current)
        current->disconnect(this);
    if (released)
        emit NumberOfConnectionsChanged(count);
    // Each deletion quits the connection thread and waits for it.
    delete pending;
    delete current;
}

UBYTE cNetworkConnection::NumberOfConnections() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mConnectionCount;
}

// Still true for a connection that has been asked to close, until Disconnect or
// StopConnectionThread takes it away.
bool cNetworkConnection::HasCurrentConnection() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mCurrentConnection != nullptr;
}

bool cNetworkConnection::HasPendingConnection() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mPendingConnectionThread != nullptr;
}

quint64 cNetworkConnection::ConnectionTurn() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mConnectionTurn;
}

// The end of an attempt started by AcquireConnection(hostName). The controller either becomes
// current or is deleted here, and SocketConnected gives the outcome last, when the state is
// settled.
void cNetworkConnection::ClientThreadFinishedAttemptingConnectionSlot()
{
    auto* controller = qobject_cast<cClientConnectionThreadController*>(sender());
    {
        QMutexLocker lock(&mConnectionMutex);
        // A mismatch is only logged; the sender is still the controller handled below.
        if (controller != mPendingConnectionThread)
            LOG_ERROR("Unexpected sender 0x%llx, mPendingConnectionThread = 0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(controller)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(mPendingConnectionThread)));
        mPendingConnectionThread = nullptr;
    }
    if (!controller)
    {
        LOG_ERROR("Client Thread finished attempting connection NULL sender");
        return;
    }
    // Only this signal is dropped. ConnectionThreadDisconnected stays connected, since it reports
    // the end of a link that came up.
    disconnect(controller, &cClientConnectionThreadController::FinishedAttemptingConnection, this,
               &cNetworkConnection::ClientThreadFinishedAttemptingConnectionSlot);

    if (controller->IsConnected())
    {
        {
            QMutexLocker lock(&mConnectionMutex);
            mCurrentConnection = controller;
            mClosing = false;
            ++mConnectionTurn;
        }
        emit SocketConnected(true);
        return;
    }

    UBYTE count = 0;
    {
        // The slot is free before SocketConnected(false) goes out, so a listener may start the
        // next attempt from it.
        QMutexLocker lock(&mConnectionMutex);
        count = ReleaseConnectionLocked();
    }
    emit NumberOfConnectionsChanged(count);
    delete controller;
    emit SocketConnected(false);
}

// The full, reported ending. Under the mutex it copies what the final report needs and clears the
// pointer; after it, the controller is deleted and ConnectionDisconnected is emitted. A second
// call finds no current connection and reports nothing.
void cNetworkConnection::Disconnect()
{
    // Disarm the heartbeat first (never under the connection mutex).
    SignalConnectionClosed();

    cClientConnectionThreadController* controller = nullptr;
    QString host;
    bool error = false;
    int code = -1;
    UBYTE count = 0;
    {
        QMutexLocker lock(&mConnectionMutex);
        if (!mCurrentConnection)
            return;
        controller = mCurrentConnection;
        // Host and error are read now because the worker is gone by the time they are reported.
        cConnectionThreadWorkerBase* worker = controller->GetWorker();
        host = QString::fromStdString(worker->GetHostName());
        error = worker->HasSocketError();
        code = worker->GetSocketErrorCode();
        count = ReleaseConnectionLocked();
        mCurrentConnection = nullptr;
        mClosing = false;
        ++mConnectionTurn;
    }
    // From here no sender can reach the connection; deleting it ends its
    // thread, and the worker closes its links and socket as it goes.
    controller->disconnect(this);
    emit NumberOfConnectionsChanged(count);
    delete controller;
    emit ConnectionDisconnected(host, error, code);
}

// ---------------------------------------------------------------------------
// Send paths

void cNetworkConnection::SendMessage(const cCMNetMessage& message)
{
    QMutexLocker lock(&mConnectionMutex);
    if (mCurrentConnection && !mClosing)
        mCurrentConnection->GetWorker()->SendMessage(message);
}

void cNetworkConnection::SendUDPMessage(const cCMNetMessage& message)
{
    QMutexLocker lock(&mConnectionMutex);
    if (mCurrentConnection && !mClosing)
        mCurrentConnection->GetWorker()->SendUDPMessage(message);
}

void cNetworkConnection::SendUDPRaw(const UBYTE* bytes, size_t count)
{
    QMutexLocker lock(&mConnectionMutex);
    if (mCurrentConnection && !mClosing)
        mCurrentConnection->GetWorker()->SendUDPRaw(bytes, count);
}

void cNetworkConnection::SendUDPRawNow(const UBYTE* bytes, size_t count)
{
    QMutexLocker lock(&mConnectionMutex);
    if (mCurrentConnection && !mClosing)
        mCurrentConnection->GetWorker()->SendUDPRawNow(bytes, count);
}

QThread* cNetworkConnection::CurrentConnectionThread() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mCurrentConnection ? mCurrentConnection->Thread() : nullptr;
}

// Empty when there is no current connection.
std::string cNetworkConnection::GetConnectedName() const
{
    QMutexLocker lock(&mConnectionMutex);
    return mCurrentConnection ? mCurrentConnection->GetWorker()->GetHostName() : std::string();
}

// The protocol core's messages pass the same checks as any other send, so they too are dropped
// while the link is closing.
void cNetworkConnection::SendToNetwork(cCMNetMessage& message) { SendMessage(message); }

// ---------------------------------------------------------------------------
// Notifications

void cNetworkConnection::NoteMessageReceived()
{
    if (const auto receiver = LostCommsControllers().receiver)
        receiver->NoteMessageReceived();
}

void cNetworkConnection::UDPLinkReady()
{
    const sLostComms lost = LostCommsControllers();
    if (lost.sender)
        emit lost.sender->NewUDPConnectionSignal();
    if (lost.receiver)
        emit lost.receiver->NewUDPConnectionSignal();
}

// The worker is marked lost before anything is emitted, and LostCommsSignal goes out ahead of the
// request to disconnect. If the link has already ended, neither signal is sent.
void cNetworkConnection::LostComms()
{
    bool lost = false;
    {
        QMutexLocker lock(&mConnectionMutex);
        if (mCurrentConnection)
        {
            mCurrentConnection->GetWorker()->SetLost(true);
            lost = true;
            // Recorded under the same lock as the check, so the queued disconnect applies to
            // exactly this link.
            mDisconnectAskedAt = mConnectionTurn;
        }
    }
    if (lost)
    {
        emit LostCommsSignal();
        emit CallDisconnect();
    }
}
