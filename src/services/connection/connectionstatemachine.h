// The life cycle of one connection (the normal one or the editor-sync one):
// open the control link, run the connect-time sync through a discovery
// object, notice a lost or dropped link, clean up and return to the
// disconnected state.  It also carries the quick connect that hands a console
// over between the two connections, and the state in which the drop of the
// link is not a failure while that hand-over runs.
//
//   Disconnected ── StartConnectToUnit ──> Connecting (ConnectingToUnit, SyncingData)
//   Disconnected ── StartQuickConnect ───> QuickConnecting (ConnectingToUnit,
//                                          RetryStartConnect, SyncingData)
//   Connecting / QuickConnecting ── DataSyncComplete ──> Connected
//   Connected ── StartSyncFromNorvik ──> IgnoreDisconnect
//   any failure, cancel, loss or user disconnect ──> Cleanup ──> Disconnected
//
// A dropped link (and, once connected, lost communication) is ignored while
// the owning connection works offline: the network connection's signals reach
// both connections' machines.
//
// GUI thread only.  The discovery object is created and deleted while the
// global lock is held, since the dispatch thread ticks and informs it under
// that lock; its signals reach the machine queued.
#pragma once

#include <QSignalTransition>
#include <QStateMachine>
#include <QString>

#include <functional>

#include "protocol/wire/types.h"

class QState;
class QTimer;
class cConnectionStatus;
class cNetworkConnection;
class cQtCMNet2DiscoveryInterface;

// A signal transition that is taken only while its guard says so.
class cGuardedSignalTransition : public QSignalTransition
{
    Q_OBJECT

public:
    using Guard = std::function<bool()>;

    template <typename Func>
    cGuardedSignalTransition(const typename QtPrivate::FunctionPointer<Func>::Object* sender, Func signal,
                             QState* source, QAbstractState* target, Guard guard, const QString& name)
        : QSignalTransition(sender, signal, source), mGuard(std::move(guard)), mName(name)
    {
        setTargetState(target);
        setObjectName(name);
    }

    QString Name() const { return mName; }

protected:
    bool eventTest(QEvent* event) override;

private:
    Guard mGuard;
    QString mName;
};

class cConnectionInterfaceStateMachine : public QStateMachine
{
    Q_OBJECT
    Q_PROPERTY(eCurrentState currentState READ currentState NOTIFY currentStateChanged)

public:
    enum eCurrentState
    {
        DisconnectedState = 0,
        ConnectingState = 1,
        ConnectedState = 2,
        CleanupState = 3,
        IgnoreDisconnectState = 4,
        QuickConnectingState = 5,
    };
    Q_ENUM(eCurrentState)

    // Quick-connect retries: one every kRetryIntervalMs within kRetryBudgetMs.
    static constexpr int kRetryIntervalMs = 100;
    static constexpr int kRetryBudgetMs = 1000;
    static constexpr int kRetries = kRetryBudgetMs / kRetryIntervalMs;

    // Builds the machine and starts it in "Disconnected" (the machine runs
    // once the event loop has turned); the status is also the parent.
    cConnectionInterfaceStateMachine(cConnectionStatus* status, cNetworkConnection* network);
    ~cConnectionInterfaceStateMachine() override;

    eCurrentState currentState() const { return mCurrentState; }

    // For the connection objects and tests.
    cQtCMNet2DiscoveryInterface* DiscoveryObject() const { return mDiscovery; }
    int RetriesLeft() const { return mRetriesLeft; }
    // The time between two quick-connect tries (kRetryIntervalMs by
    // default; the count of tries stays kRetries); tests of the tries
    // shorten it.
    void SetRetryIntervalMs(int ms) { mRetryIntervalMs = ms; }

signals:
    void currentStateChanged();
    void StartConnectToUnitSignal();
    void ConnectionAttemptFailedSignal();
    void UserCancelledConnectionAttemptSignal();
    void UnitLostCommsSignal();
    void UnitDisconnected();
    void UserDisconnectedSignal();
    void CleanupCompleteSignal();
    void UnitConnectedSignal();
    void DataSyncCompleteSignal();
    void DiscoveryCompleteSignal(UBYTE BoxID, ULONG HWVersion, UBYTE FeatureVersion, UBYTE MaintenanceVersion,
                                 ULONG SvnVersion);
    void StartSyncFromNorvik();
    void StartQuickConnect();
    void EndSyncAndGoToEditor();
    void ConnectionInUse();
    void RetryConnection();

public slots:
    void DisconnectedStateEntered();
    void ConnectingStateEntered();
    void ConnectedStateEntered();
    void CleanupStateEntered();
    void IgnoreDisconnectStateEntered();
    void QuickConnectingStateEntered();
    void Connecting_ConnectingToUnitStateEntered();
    void Connecting_SyncingDataStateEntered();
    void QuickConnecting_ConnectingToUnitStateEntered();
    void QuickConnecting_SyncingDataStateEntered();
    void QuickConnecting_RetryStartStateEntered();
    void SocketConnected(bool Connected);
    void DiscoveryFailedSlot();

private:
    void SetCurrentState(eCurrentState state);
    void StartDiscovery();
    void ConnectToUnit();
    // Under the global lock.
    void DeleteDiscoveryObject();
    // Drops the link unless the connection works offline; an attempt this
    // machine started and that has not reported yet is cancelled first, so
    // that it cannot take the link after the machine has let go.
    void ReleaseLink();
    void SetFailureReason(const QString& reason);
    bool IsOnline() const;

    eCurrentState mCurrentState = DisconnectedState;
    cConnectionStatus* mStatus = nullptr;
    cNetworkConnection* mNetwork = nullptr;
    cQtCMNet2DiscoveryInterface* mDiscovery = nullptr;
    int mRetriesLeft = kRetries;
    int mRetryIntervalMs = kRetryIntervalMs;
    QTimer* mRetryTimer = nullptr;
    // An AcquireConnection of this machine whose SocketConnected is still due.
    bool mAttemptPending = false;
    // Counts the discovery objects made; tells a current one's signals from
    // a deleted one's.
    quint64 mDiscoveryGeneration = 0;
};
