#include "services/connection/connectionstatemachine.h"

#include <QPointer>
#include <QState>
#include <QTimer>

#include "protocol/core/endpoint.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/log.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "services/sync/syncmessages.h"

namespace
{
const QString kCouldNotOpen = QStringLiteral("Could not open a connection to the unit");
const QString kQuickConnectFailedNormal = QStringLiteral("Failed to start Norvik session");
const QString kQuickConnectFailedEditor = QStringLiteral("Failed to start Offline session");
// Why a link that was up ended.
constexpr const char* kLinkLostReason = "Connection to the console was lost";
constexpr const char* kLinkClosedReason = "The console closed the connection";

QState* NewState(const char* name, QState* parent)
{
    auto* state = new QState(parent);
    state->setObjectName(QString::fromLatin1(name));
    return state;
}
}  // namespace

bool cGuardedSignalTransition::eventTest(QEvent* event)
{
    if (!QSignalTransition::eventTest(event))
        return false;
    return !mGuard || mGuard();
}

cConnectionInterfaceStateMachine::cConnectionInterfaceStateMachine(cConnectionStatus* status,
                                                                   cNetworkConnection* network)
    : QStateMachine(status), mStatus(status), mNetwork(network)
{
    qRegisterMetaType<UBYTE>("UBYTE");
    qRegisterMetaType<ULONG>("ULONG");

    mRetryTimer = new QTimer(this);
    mRetryTimer->setSingleShot(true);
    connect(mRetryTimer, &QTimer::timeout, this, &cConnectionInterfaceStateMachine::RetryConnection);

    using M = cConnectionInterfaceStateMachine;
    QState* disconnected = NewState("Disconnected", this);
    QState* connecting = NewState("Connecting", this);
    QState* connected = NewState("Connected", this);
    QState* cleanup = NewState("Cleanup", this);
    QState* ignoreDisconnect = NewState("IgnoreDisconnect", this);
    QState* quickConnecting = NewState("QuickConnecting", this);

    QState* connectingToUnit = NewState("ConnectingToUnit", connecting);
    QState* syncingData = NewState("SyncingData", connecting);
    connecting->setInitialState(connectingToUnit);

    QState* quickConnectingToUnit = NewState("ConnectingToUnit", quickConnecting);
    QState* retryStartConnect = NewState("RetryStartConnect", quickConnecting);
    QState* quickSyncingData = NewState("SyncingData", quickConnecting);
    quickConnecting->setInitialState(quickConnectingToUnit);

    // Every guarded transition is taken only while the connection is online.
    const auto online = [this] { return IsOnline(); };

    disconnected->addTransition(this, &M::StartConnectToUnitSignal, connecting);
    disconnected->addTransition(this, &M::StartQuickConnect, quickConnecting);

    connecting->addTransition(this, &M::ConnectionAttemptFailedSignal, cleanup);
    connecting->addTransition(this, &M::UserCancelledConnectionAttemptSignal, cleanup);
    // A link that ends without the user asking leaves its reason for the
    // failure page; one the user ends leaves none.
    const auto explains = [this](QAbstractTransition* transition, const char* reason)
    {
        connect(transition, &QAbstractTransition::triggered, this,
                [this, reason] { SetFailureReason(QString::fromLatin1(reason)); });
    };
    explains(connecting->addTransition(this, &M::UnitLostCommsSignal, cleanup), kLinkLostReason);
    explains(new cGuardedSignalTransition(this, &M::UnitDisconnected, connecting, cleanup, online,
                                          QStringLiteral("UnitDisconnected")),
             kLinkClosedReason);
    connectingToUnit->addTransition(this, &M::UnitConnectedSignal, syncingData);
    syncingData->addTransition(this, &M::DataSyncCompleteSignal, connected);

    explains(connected->addTransition(this, &M::UserDisconnectedSignal, cleanup), "");
    connected->addTransition(this, &M::StartQuickConnect, quickConnecting);
    connected->addTransition(this, &M::StartSyncFromNorvik, ignoreDisconnect);
    connected->addTransition(this, &M::EndSyncAndGoToEditor, connecting);
    explains(new cGuardedSignalTransition(this, &M::UnitLostCommsSignal, connected, cleanup, online,
                                          QStringLiteral("UnitLostCommsSignal")),
             kLinkLostReason);
    explains(new cGuardedSignalTransition(this, &M::UnitDisconnected, connected, cleanup, online,
                                          QStringLiteral("UnitDisconnected")),
             kLinkClosedReason);

    quickConnecting->addTransition(this, &M::ConnectionAttemptFailedSignal, cleanup);
    quickConnectingToUnit->addTransition(this, &M::UnitConnectedSignal, quickSyncingData);
    quickConnectingToUnit->addTransition(this, &M::ConnectionInUse, retryStartConnect);
    retryStartConnect->addTransition(this, &M::RetryConnection, quickConnectingToUnit);
    quickSyncingData->addTransition(this, &M::DataSyncCompleteSignal, connected);

    explains(ignoreDisconnect->addTransition(this, &M::UserDisconnectedSignal, cleanup), "");
    ignoreDisconnect->addTransition(this, &M::ConnectionAttemptFailedSignal, cleanup);
    ignoreDisconnect->addTransition(this, &M::StartQuickConnect, quickConnecting);
    ignoreDisconnect->addTransition(this, &M::EndSyncAndGoToEditor, connecting);

    cleanup->addTransition(this, &M::CleanupCompleteSignal, disconnected);

    connect(disconnected, &QState::entered, this, &M::DisconnectedStateEntered);
    connect(connecting, &QState::entered, this, &M::ConnectingStateEntered);
    connect(connected, &QState::entered, this, &M::ConnectedStateEntered);
    connect(cleanup, &QState::entered, this, &M::CleanupStateEntered);
    connect(ignoreDisconnect, &QState::entered, this, &M::IgnoreDisconnectStateEntered);
    connect(quickConnecting, &QState::entered, this, &M::QuickConnectingStateEntered);
    connect(connectingToUnit, &QState::entered, this, &M::Connecting_ConnectingToUnitStateEntered);
    connect(syncingData, &QState::entered, this, &M::Connecting_SyncingDataStateEntered);
    connect(quickConnectingToUnit, &QState::entered, this, &M::QuickConnecting_ConnectingToUnitStateEntered);
    connect(quickSyncingData, &QState::entered, this, &M::QuickConnecting_SyncingDataStateEntered);
    connect(retryStartConnect, &QState::entered, this, &M::QuickConnecting_RetryStartStateEntered);

    setObjectName(QStringLiteral("ConnectionInterfaceStateMachine"));
    setInitialState(disconnected);
    start();

    if (mNetwork)
    {
        connect(mNetwork, &cNetworkConnection::SocketConnected, this, &M::SocketConnected);
        connect(mNetwork, &cNetworkConnection::LostCommsSignal, this, &M::UnitLostCommsSignal);
        // The end of a link is heard queued, and only while no later attempt
        // has started: the report of a link just released (a logout) is still
        // on its way when a new connection is asked for at once, and must not
        // end it as if the console had closed it.
        connect(
            mNetwork, &cNetworkConnection::ConnectionDisconnected, this,
            [this]
            {
                const quint64 turn = mNetwork->ConnectionTurn();
                QMetaObject::invokeMethod(
                    this,
                    [this, turn, network = QPointer<cNetworkConnection>(mNetwork)]
                    {
                        if (network && network->ConnectionTurn() == turn)
                            emit UnitDisconnected();
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
}

cConnectionInterfaceStateMachine::~cConnectionInterfaceStateMachine()
{
    cCMNetLocker lock;
    DeleteDiscoveryObject();
}

bool cConnectionInterfaceStateMachine::IsOnline() const { return !mStatus->isOffline(); }

void cConnectionInterfaceStateMachine::SetCurrentState(eCurrentState state)
{
    if (mCurrentState == state)
        return;
    mCurrentState = state;
    emit currentStateChanged();
}

void cConnectionInterfaceStateMachine::SetFailureReason(const QString& reason)
{
    // The status stores it and always announces it.
    mStatus->setConnectionFailureReason(reason);
}

void cConnectionInterfaceStateMachine::DeleteDiscoveryObject()
{
    delete mDiscovery;
    mDiscovery = nullptr;
}

// The link ends here and now (GUI thread), what it has queued still going
// out: a link left to the queued close alone would stay open and silent
// (nothing is sent on a link asked to close) for as long as whatever runs
// next keeps this thread, such as the offline editor's start after an
// editor sync.  The request still goes out as before; arriving after the
// close, it ends nothing more.
void cConnectionInterfaceStateMachine::ReleaseLink()
{
    if (!IsOnline() || !mNetwork)
        return;
    if (mAttemptPending)
    {
        mAttemptPending = false;
        mNetwork->CancelPendingConnection();
    }
    mNetwork->EmitCallDisconnect();
    mNetwork->Disconnect();
}

// ---------------------------------------------------------------------------
// Entry actions

void cConnectionInterfaceStateMachine::DisconnectedStateEntered()
{
    SetCurrentState(DisconnectedState);
    mRetriesLeft = kRetries;
}

void cConnectionInterfaceStateMachine::ConnectingStateEntered()
{
    SetCurrentState(ConnectingState);
    SetFailureReason(QString());
}

void cConnectionInterfaceStateMachine::ConnectedStateEntered()
{
    SetCurrentState(ConnectedState);
    {
        cCMNetLocker lock;
        DeleteDiscoveryObject();
    }
    mRetriesLeft = kRetries;
}

void cConnectionInterfaceStateMachine::CleanupStateEntered()
{
    // The link goes before anyone hears of the state: the pages go on from
    // there at once (the editor sync's "Go to editor" starts the offline
    // editor), and the link must not outlive its session by as long.
    mRetryTimer->stop();
    ReleaseLink();
    SetCurrentState(CleanupState);
    {
        cCMNetLocker lock;
        DeleteDiscoveryObject();
    }
    mStatus->setIsOffline(true);
    emit CleanupCompleteSignal();
}

void cConnectionInterfaceStateMachine::IgnoreDisconnectStateEntered()
{
    ReleaseLink();
    SetCurrentState(IgnoreDisconnectState);
    cCMNetLocker lock;
    DeleteDiscoveryObject();
}

void cConnectionInterfaceStateMachine::QuickConnectingStateEntered() { SetCurrentState(QuickConnectingState); }

void cConnectionInterfaceStateMachine::Connecting_ConnectingToUnitStateEntered()
{
    SetCurrentState(ConnectingState);
    ConnectToUnit();
}

void cConnectionInterfaceStateMachine::Connecting_SyncingDataStateEntered()
{
    SetCurrentState(ConnectingState);
    StartDiscovery();
}

void cConnectionInterfaceStateMachine::QuickConnecting_ConnectingToUnitStateEntered()
{
    SetCurrentState(QuickConnectingState);
    ConnectToUnit();
}

void cConnectionInterfaceStateMachine::QuickConnecting_SyncingDataStateEntered()
{
    SetCurrentState(QuickConnectingState);
    StartDiscovery();
}

void cConnectionInterfaceStateMachine::QuickConnecting_RetryStartStateEntered()
{
    SetCurrentState(QuickConnectingState);
    const int left = mRetriesLeft--;
    if (left > 0)
    {
        mRetryTimer->start(mRetryIntervalMs);
        return;
    }
    SetFailureReason(mStatus->isEditorConnection() ? kQuickConnectFailedEditor : kQuickConnectFailedNormal);
    emit mStatus->quickConnectFailedSignal();
    emit ConnectionAttemptFailedSignal();
}

// ---------------------------------------------------------------------------

void cConnectionInterfaceStateMachine::ConnectToUnit()
{
    if (!IsOnline())
    {
        // An offline session needs no link.
        emit UnitConnectedSignal();
        return;
    }
    const QByteArray host = mStatus->hostIPAddress().toUtf8();
    if (!mNetwork || !mNetwork->AcquireConnection(std::string(host.constData(), size_t(host.size()))))
    {
        emit ConnectionInUse();
        return;
    }
    // The outcome arrives through SocketConnected.
    mAttemptPending = true;
}

void cConnectionInterfaceStateMachine::SocketConnected(bool Connected)
{
    // Both connections hear every attempt; only the one that made it answers
    // for its outcome.
    mAttemptPending = false;
    if (mCurrentState != ConnectingState && mCurrentState != QuickConnectingState)
        return;
    if (Connected)
    {
        emit UnitConnectedSignal();
        return;
    }
    SetFailureReason(kCouldNotOpen);
    emit ConnectionAttemptFailedSignal();
}

void cConnectionInterfaceStateMachine::StartDiscovery()
{
    if (mDiscovery)
    {
        LOG_ERROR("Discovery object already exists mCurrentState:%d", int(mCurrentState));
        return;
    }
    {
        cCMNetLocker lock;
        if (!IsOnline())
            mDiscovery = new cQtCMNet2OfflineDiscoveryObject();
        else
            mDiscovery = new cQtCMNet2DiscoveryObject(mStatus->isEditorConnection() ? kConnectionModeEditorSync
                                                                                    : kConnectionModeNormal);
    }
    connect(mDiscovery, &cQtCMNet2DiscoveryInterface::DiscoveryErrorSignal, this,
            &cConnectionInterfaceStateMachine::DiscoveryFailedSlot);
    // These two come from the dispatch thread and arrive queued: one that
    // was on its way when its object was deleted is dropped, so that it
    // cannot complete a later attempt.
    const quint64 generation = ++mDiscoveryGeneration;
    connect(mDiscovery, &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal, this,
            [this, generation]
            {
                if (mDiscovery && generation == mDiscoveryGeneration)
                    emit DataSyncCompleteSignal();
            });
    connect(mDiscovery, &cQtCMNet2DiscoveryInterface::DiscoveryCompleteSignal, this,
            [this, generation](UBYTE boxId, ULONG hardware, UBYTE feature, UBYTE maintenance, ULONG svn)
            {
                if (mDiscovery && generation == mDiscoveryGeneration)
                    emit DiscoveryCompleteSignal(boxId, hardware, feature, maintenance, svn);
            });
    mDiscovery->Start(UBYTE(cPersistentLocalSettings::Instance()->offlineBoxID() & 0xFF));
}

void cConnectionInterfaceStateMachine::DiscoveryFailedSlot()
{
    SetFailureReason(mDiscovery ? mDiscovery->ErrorText() : QString());
    emit ConnectionAttemptFailedSignal();
}
