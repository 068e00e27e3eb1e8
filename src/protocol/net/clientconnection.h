// The client-connection thread: one per connection attempt.  Its worker
// resolves the console, opens the control link to port 51326, creates the
// TCP and UDP links once connected, exchanges the UDP ports, and owns the
// socket and both links until the connection ends.
#pragma once

#include "protocol/core/threadcontroller.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMutex>
#include <QWaitCondition>

#include <memory>
#include <string>

class QTcpSocket;
class cTCPConnection;
class cUDPConnection;

// What any connection thread needs: the host text, the two links under their
// mutexes, the lost flag, the socket-error report and the once-only report of
// the connection's end.
class cConnectionThreadWorkerBase : public cThreadWorker
{
    Q_OBJECT
public:
    explicit cConnectionThreadWorkerBase(const std::string& hostName);
    ~cConnectionThreadWorkerBase() override;

    virtual std::string GetHostName() const;

    // Any thread.
    void SendMessage(const cCMNetMessage& message);
    void SendUDPMessage(const cCMNetMessage& message);
    void SendUDPRaw(const UBYTE* bytes, size_t count);
    // The same sent at once from the calling thread, not queued for the
    // connection thread (the heartbeat).
    void SendUDPRawNow(const UBYTE* bytes, size_t count);

    // Connection thread.  Closing takes the link out under its mutex and
    // closes and deletes it after (its close signal is never raised under the
    // mutex).
    void SetTCPConnection(std::unique_ptr<cTCPConnection> link);
    void SetUDPConnection(std::unique_ptr<cUDPConnection> link);
    void CloseTCPConnection(bool lost);
    void CloseUDPConnection(bool lost);
    // Writes what the TCP link still has queued (connection thread).
    void FlushTCPConnection();
    bool HasTCPConnection() const;
    bool HasUDPConnection() const;

    void SetLost(bool lost);
    bool IsLost() const;
    bool HasSocketError() const;
    int32_t GetSocketErrorCode() const;

signals:
    void ConnectionThreadDisconnected();
    void CallDisconnectedSignal();

public slots:
    void CallDisconnectedSlot();

protected:
    // The UDP link, for use on the connection thread only (the one thread
    // that replaces or deletes it).
    cUDPConnection* UDPConnectionOnThread() const;
    void SetSocketError(bool error);
    void SetSocketErrorCode(int32_t code);

private:
    bool mLost = false;
    mutable QMutex mLostMutex;
    bool mDisconnectReported = false;
    const std::string mHostName;
    mutable QMutex mNameMutex;
    std::unique_ptr<cTCPConnection> mTCPConnection;
    mutable QMutex mTCPMutex;
    std::unique_ptr<cUDPConnection> mUDPConnection;
    mutable QMutex mUDPMutex;
    bool mSocketError = false;
    mutable QMutex mSocketErrorMutex;
    int32_t mSocketErrorCode = -1;
    mutable QMutex mSocketErrorCodeMutex;
};

class cClientConnectionThreadWorker : public cConnectionThreadWorkerBase
{
    Q_OBJECT
public:
    explicit cClientConnectionThreadWorker(const std::string& hostName);
    ~cClientConnectionThreadWorker() override;

    void InitOnThread() override;
    // The console's address from the host text: a dotted IPv4 address, or the
    // name of a unit the application's finder has discovered.
    bool ResolveHost(QHostAddress& address);
    void FinishAttempt();

    // Any thread.
    bool IsConnected() const;
    void WaitForAttempt();
    bool IsFinished();

signals:
    void FinishedAttemptingConnection();

public slots:
    void TCPSocketConnected();
    void TCPSocketError(QAbstractSocket::SocketError SocketError);
    void RemoteUDPPortReceived(quint16 UDPPort);

private:
    QTcpSocket* mSocket = nullptr;
    QMutex mWaitMutex;
    QWaitCondition mWaitCondition;
    bool mConnected = false;
    mutable QMutex mConnectedMutex;
    bool mFinished = false;
};

class cConnectionThreadControllerBase : public cThreadController
{
    Q_OBJECT
public:
    explicit cConnectionThreadControllerBase(QThread::Priority priority);
    ~cConnectionThreadControllerBase() override;

    // Starts the thread; the worker's InitOnThread runs there.
    void Start();
    bool IsStarted() const { return mStarted; }
    cConnectionThreadWorkerBase* GetWorker() const { return mConnectionWorker; }

signals:
    void ConnectionThreadDisconnected();

protected:
    cConnectionThreadWorkerBase* mConnectionWorker = nullptr;

private:
    bool mStarted = false;
};

class cClientConnectionThreadController : public cConnectionThreadControllerBase
{
    Q_OBJECT
public:
    explicit cClientConnectionThreadController(const std::string& hostName);

    bool IsConnected() const;
    // Blocks until the attempt has ended (at once when it already has).
    void WaitForAttempt();
    cClientConnectionThreadWorker* GetClientWorker() const { return mClientWorker; }

signals:
    void FinishedAttemptingConnection();

private:
    cClientConnectionThreadWorker* mClientWorker;
};
