// The one object through which the application reaches the console over the
// network: a main-thread singleton with a single connection slot, the send
// paths into the current connection, the heartbeat threads, and one
// disconnect on the main thread, reported once, for every way a connection
// can end.
//
// Locks: the connection mutex (recursive) guards the current connection, the
// pending attempt, the in-use flag and the count; the lost-comms mutex guards
// the heartbeat controllers.  Order: connection mutex, then a worker's link
// mutex, then the link's queue mutex; the lost-comms mutex is never taken
// while the connection mutex is held.  No signal is emitted while the
// connection mutex is held, so listeners may take the global lock.
#pragma once

#include "protocol/core/endpoint.h"
#include "protocol/net/heartbeat.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <memory>
#include <string>

class cClientConnectionThreadController;

class cNetworkConnection : public QObject, public iCMNetNetworkHook
{
    Q_OBJECT
public:
    // Created on first use on the main thread; any thread once it exists.
    static cNetworkConnection* Instance();
    // The instance if it exists, never creating it (any thread, no log).
    static cNetworkConnection* Existing();
    static void SetInstanceValid(bool valid);
    // Main thread: stops a connection that is up and cancels an attempt in
    // progress (their threads end), then deletes the instance.
    static void DeleteInstance();
    // Installs Instance as the protocol core's network factory, so that
    // CMNetSetSystem creates the singleton (main thread, at start-up).
    static void InstallFactory();

    // Heartbeat threads (main thread).  The period is 1000 ms in the
    // application; tests may shorten it.  Uninitialising waits for a link
    // still signalling a controller to let go of it, so it is never called
    // from a slot run directly by a controller's signal.
    void InitialiseLostComms(int periodMs = kHeartbeatPeriodMs);
    void UninitialiseLostComms();
    // The receiving heartbeat's controller while the threads run (null
    // otherwise), for whoever watches it; valid until UninitialiseLostComms.
    cLostCommsReceiverController* LostCommsReceiver() { return LostCommsControllers().receiver.get(); }

    // Connection slot (main thread).
    bool AcquireConnection();
    bool AcquireConnection(const std::string& hostName);
    void ReleaseConnection();
    bool ConnectAndWait(const std::string& hostName);
    void CancelPendingConnection();
    void EmitCallDisconnect();
    void StopConnectionThread();
    UBYTE NumberOfConnections() const;
    bool HasCurrentConnection() const;
    bool HasPendingConnection() const;
    // The connection turn now (see mConnectionTurn): a report of an ended
    // link that is read at a later turn is about a link before the latest.
    quint64 ConnectionTurn() const;

    // Send paths (any thread); nothing is sent without a current connection
    // or on one asked to close.
    void SendMessage(const cCMNetMessage& message);
    void SendUDPMessage(const cCMNetMessage& message);
    void SendUDPRaw(const UBYTE* bytes, size_t count);
    // The heartbeat's send: the datagram leaves from the calling thread at
    // once, whatever the connection's own thread is busy with.
    void SendUDPRawNow(const UBYTE* bytes, size_t count);
    std::string GetConnectedName() const;
    // The current connection's own thread (its links' thread), null without
    // one; for diagnostics and tests.
    QThread* CurrentConnectionThread() const;

    // From the links and the heartbeat.
    void NoteMessageReceived();
    void UDPLinkReady();
    void LostComms();

    // The protocol core's network hand-over.
    void SendToNetwork(cCMNetMessage& message) override;

signals:
    void LostCommsSignal();
    void ConnectionDisconnected(QString HostName, bool ErrorOccured, int Error);
    void CallDisconnect();
    void NumberOfConnectionsChanged(UBYTE NumberOfConnections);
    void SocketConnected(bool Connected);
    void UnitLowTTLWarning(bool);
    void LostCommsLog(QString logEntry);

public slots:
    void ConnectionThreadHasDisconnected();
    // Ends the current connection now (main thread); nothing when there is
    // none but the heartbeat disarmed.
    void Disconnect();
    void ClientThreadFinishedAttemptingConnectionSlot();

private slots:
    // A CallDisconnect arriving: Disconnect, unless the connection it was
    // asked for has ended since (a later connection is not its to end).
    void CallDisconnectSlot();

private:
    cNetworkConnection();
    ~cNetworkConnection() override;

    // Under the connection mutex: frees the slot; returns the new count.
    UBYTE ReleaseConnectionLocked();
    cClientConnectionThreadController* StartAttempt(const std::string& hostName);

    cClientConnectionThreadController* mCurrentConnection = nullptr;
    cClientConnectionThreadController* mPendingConnectionThread = nullptr;
    bool mInUse = false;
    // The current connection has been asked to close: nothing more is sent
    // on it.  A disconnect is queued, and whatever starts meanwhile (the
    // offline editor after an editor sync) must not reach the console over
    // a link that is going.
    bool mClosing = false;
    // The heartbeat controllers.  Whoever signals them takes a copy under
    // mLostCommsMutex and signals after releasing it.
    struct sLostComms
    {
        std::shared_ptr<cLostCommsSenderController> sender;
        std::shared_ptr<cLostCommsReceiverController> receiver;
    };
    sLostComms LostCommsControllers();
    void SignalConnectionClosed();
    std::shared_ptr<cLostCommsSenderController> mLostCommsSender;
    std::shared_ptr<cLostCommsReceiverController> mLostCommsReceiver;
    QMutex mLostCommsMutex;
    mutable QRecursiveMutex mConnectionMutex;
    UBYTE mConnectionCount = 0;
    // Counts the attempts started and the connections made current and
    // ended; a CallDisconnect is for the one current at the count it was
    // asked at.
    quint64 mConnectionTurn = 0;
    quint64 mDisconnectAskedAt = 0;
};
