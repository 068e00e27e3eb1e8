#include "services/connection/connectionmanager.h"

#include "listmodels/menus/menumodel.h"
#include "platform/keepawake/appnapstopper.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/log.h"
#include "services/connection/unitfindermodel.h"
#include "services/host/applicationhost.h"
#include "services/settings/persistentlocalsettings.h"

#include <utility>

// ---------------------------------------------------------------------------
// cSessionInfo

cSessionInfo::cSessionInfo(QObject* parent) : QObject(parent) { clear(); }

void cSessionInfo::setUnitIP(const QString& unitIP)
{
    if (mUnitIP == unitIP)
        return;
    mUnitIP = unitIP;
    emit unitIPChanged();
}

void cSessionInfo::setUserName(const QString& userName)
{
    if (mUserName == userName)
        return;
    mUserName = userName;
    emit userNameChanged();
}

void cSessionInfo::setUserID(int userID)
{
    if (mUserID == userID)
        return;
    mUserID = userID;
    emit userIDChanged();
}

void cSessionInfo::setPassword(const QString& password)
{
    if (mPassword == password)
        return;
    mPassword = password;
    emit passwordChanged();
}

void cSessionInfo::clear() { init(QString(), QString(), -1, QString()); }

void cSessionInfo::init(QString UnitIP, QString UserName, int UserID, QString Password)
{
    setUnitIP(UnitIP);
    setUserName(UserName);
    setUserID(UserID);
    setPassword(Password);
}

// ---------------------------------------------------------------------------
// cConnectionStatus

cConnectionStatus::cConnectionStatus(cConnectionManager* manager, cNetworkConnection* network, bool isEditorConnection)
    : QObject(manager), mManager(manager), mIsEditorConnection(isEditorConnection)
{
    mStateMachine = new cConnectionInterfaceStateMachine(this, network);
    connect(mStateMachine, &cConnectionInterfaceStateMachine::currentStateChanged, this,
            &cConnectionStatus::currentStateChanged);
    if (!isEditorConnection)
        connect(mStateMachine, &cConnectionInterfaceStateMachine::CleanupCompleteSignal, manager,
                &cConnectionManager::cleanupSignal);
    connect(mStateMachine, &cConnectionInterfaceStateMachine::DiscoveryCompleteSignal, manager,
            &cConnectionManager::DiscoveryCompleteSlot);
    connect(mStateMachine, &cConnectionInterfaceStateMachine::DiscoveryCompleteSignal, this,
            [this](UBYTE BoxID, ULONG, UBYTE, UBYTE, ULONG)
            {
                if (mConsoleModel == int(BoxID))
                    return;
                mConsoleModel = int(BoxID);
                emit consoleModelChanged();
            });
    connect(mStateMachine, &cConnectionInterfaceStateMachine::DataSyncCompleteSignal, this,
            &cConnectionStatus::connectionProcceedSignal);

    mUnitFinderModel =
        new cUnitFinderModel(QString::fromLatin1(kFinderName),
                             isEditorConnection ? QString() : QString::fromLatin1(kOfflineEntryText), this);

    if (iApplicationHost* host = iApplicationHost::Installed())
        host->OnWillSuspend(this, [this] { AppWillSuspendSlot(); });
}

cConnectionStatus::~cConnectionStatus()
{
    // The machine goes first, while the status it reads is still whole.
    delete mStateMachine;
    mStateMachine = nullptr;
}

void cConnectionStatus::setConnectionFailureReason(const QString& reason)
{
    mConnectionFailureReason = reason;
    emit connectionFailureReasonChanged();
}

cConnectionInterfaceStateMachine::eCurrentState cConnectionStatus::currentState() const
{
    return mStateMachine ? mStateMachine->currentState() : cConnectionInterfaceStateMachine::DisconnectedState;
}

void cConnectionStatus::setIsOffline(bool offline)
{
    if (mIsOffline == offline)
        return;
    mIsOffline = offline;
    emit isOfflineChanged();
}

void cConnectionStatus::SetHostIPAddress(const QString& host)
{
    mHostIPAddress = host;
    emit hostIPAddressChanged();
}

void cConnectionStatus::WarnIfEditorConnection(const char* function) const
{
    if (mIsEditorConnection)
        LOG_ERROR("%s This  should never need to happen. Why are you doing this?", function);
}

void cConnectionStatus::cancelConnectionAttempt() { emit mStateMachine->UserCancelledConnectionAttemptSignal(); }

bool cConnectionStatus::connectToUnit(int UnitIndex)
{
    const QString address = mUnitFinderModel->ipStringFromIndex(UnitIndex);
    if (address.isEmpty())
        return false;
    connectToHostByIpAddress(address, false);
    return true;
}

void cConnectionStatus::connectToDemoUnit()
{
    WarnIfEditorConnection("connectToDemoUnit");
    cPersistentLocalSettings::Instance()->lastSessionWasOffline()->setValue(true);
    setIsOffline(true);
    emit mStateMachine->StartConnectToUnitSignal();
    emit startingEditorSignal();
}

// An editor-sync link carries only the connect sequence and the sync
// exchange from its very start: the hub's editor-sync flag is raised before
// the link opens (the discovery raises it again once connected), so that
// nothing the offline editor has queued goes out on it first.
void cConnectionStatus::MarkSyncLinkStarting()
{
    if (!mIsEditorConnection)
        return;
    if (cCMNetSystem* hub = gCMNetSystem)
        hub->mEditorSync = true;
}

void cConnectionStatus::connectToHostByIpAddress(QString HostIPAddress, bool bOther)
{
    MarkSyncLinkStarting();
    cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    settings->lastConnectedHost()->setValue(HostIPAddress);
    settings->lastSessionWasOffline()->setValue(false);
    settings->lastSessionWasOther()->setValue(bOther);
    SetHostIPAddress(HostIPAddress);
    setIsOffline(false);
    emit mStateMachine->StartConnectToUnitSignal();
    emit startingConnectionSignal();
}

bool cConnectionStatus::isHostRemebered(QString host)
{
    const cSessionInfo* session = mManager->remembered();
    return !session->unitIP().isEmpty() && session->unitIP() == host && !session->userName().isEmpty() &&
           session->userID() != -1;
}

void cConnectionStatus::disconnectForSync() { emit mStateMachine->StartSyncFromNorvik(); }

void cConnectionStatus::quickConnect(QString host)
{
    MarkSyncLinkStarting();
    SetHostIPAddress(host);
    setIsOffline(false);
    emit mStateMachine->StartQuickConnect();
}

void cConnectionStatus::endSyncAndGoToEditor()
{
    WarnIfEditorConnection("endSyncAndGoToEditor");
    setIsOffline(true);
    emit mStateMachine->EndSyncAndGoToEditor();
    mManager->ResumeOfflineEditor();
}

bool cConnectionStatus::isHostAvailable(QString host)
{
    // The fixed rows carry no address, so an empty host would match one of
    // them; it deliberately counts as not available: there is nothing to reach.
    return !host.isEmpty() && mUnitFinderModel->model()->IndexForSubtext(host) >= 0;
}

QString cConnectionStatus::nameFromIP(QString address)
{
    if (address.isEmpty())
        return QString();
    const cMenuModel* model = mUnitFinderModel->model();
    const int row = model->IndexForSubtext(address);
    return row >= 0 ? model->ItemAt(row)->buttonText() : QString();
}

void cConnectionStatus::disconnectFromHost()
{
    // Leaving the offline editor saves its work first; a save that fails
    // leaves the session as it is, and the user is asked.
    if (mIsOffline && mLeaveCheck)
    {
        const QString why = mLeaveCheck();
        if (!why.isEmpty())
        {
            LOG_ERROR("%s The offline work could not be saved: the session stays", "disconnectFromHost");
            emit leaveRefusedSignal(why);
            return;
        }
    }
    Disconnect();
}

void cConnectionStatus::disconnectWithoutSaving() { Disconnect(); }

void cConnectionStatus::Disconnect()
{
    if (mIsOffline)
        emit offlineModeDisconnectSignal();
    emit mStateMachine->UserDisconnectedSignal();
}

void cConnectionStatus::AppWillSuspendSlot()
{
    if (!mIsOffline)
        emit mStateMachine->UserDisconnectedSignal();
}

// ---------------------------------------------------------------------------
// cConnectionManager

cConnectionManager::cConnectionManager(cNetworkConnection* network, cQtBoxInfo* boxInfo, QObject* parent)
    : QObject(parent), mBoxInfo(boxInfo)
{
    mNormalConnection = new cConnectionStatus(this, network, false);
    mNormalConnection->setObjectName(QStringLiteral("ConnectionStatusNormal"));
    mSyncConnection = new cConnectionStatus(this, network, true);
    mSyncConnection->setObjectName(QStringLiteral("ConnectionStatusSync"));

    if (network)
        connect(network, &cNetworkConnection::UnitLowTTLWarning, this, &cConnectionManager::lowTTLWarningSignal);
    connect(mNormalConnection, &cConnectionStatus::isOfflineChanged, this, &cConnectionManager::RefreshEditorMode);
    connect(mNormalConnection, &cConnectionStatus::quickConnectFailedSignal, this,
            &cConnectionManager::QuickConnectFailedSlot);
    connect(mSyncConnection, &cConnectionStatus::quickConnectFailedSignal, this,
            &cConnectionManager::QuickConnectFailedSlot);
    connect(mNormalConnection, &cConnectionStatus::offlineModeDisconnectSignal, this,
            &cConnectionManager::offlineModeDisconnectSignal);
    connect(mNormalConnection, &cConnectionStatus::offlineModeDisconnectSignal, this,
            [this] { mEditorResumed = false; });
    connect(mNormalConnection, &cConnectionStatus::isOfflineChanged, this, &cConnectionManager::RefreshKeepAwake);
    connect(mSyncConnection, &cConnectionStatus::isOfflineChanged, this, &cConnectionManager::RefreshKeepAwake);

    RefreshEditorMode();
}

cConnectionManager::~cConnectionManager()
{
    // The connections go before the session they read.
    delete mSyncConnection;
    mSyncConnection = nullptr;
    delete mNormalConnection;
    mNormalConnection = nullptr;
}

void cConnectionManager::setEditorConnection(bool editorConnection)
{
    if (mEditorConnection == editorConnection)
        return;
    mEditorConnection = editorConnection;
    emit editorConnectionChanged();
}

void cConnectionManager::setPrimaryConnectionComplete(bool complete)
{
    if (mPrimaryConnectionComplete == complete)
        return;
    mPrimaryConnectionComplete = complete;
    emit primaryConnectionCompleteChanged();
}

void cConnectionManager::RefreshEditorMode()
{
    const bool offline = mNormalConnection->isOffline();
    if (offline == mOfflineMode)
        return;
    mOfflineMode = offline;
    // The synthetic meters run while the editor works offline.
    if (iApplicationHost* host = iApplicationHost::Installed())
        host->SetDummyMetering(offline);
    emit offlineModeChanged();
}

void cConnectionManager::RefreshKeepAwake()
{
    if (!mNormalConnection->isOffline())
    {
        if (!cQtMacAppNapStopper::IsActivityActive())
            cQtMacAppNapStopper::SetActivityActive(true);
        return;
    }
    const bool wanted = !mSyncConnection->isOffline();
    if (cQtMacAppNapStopper::IsActivityActive() != wanted)
        cQtMacAppNapStopper::SetActivityActive(wanted);
}

// Only the offline editor's own start loads the working copy.  The discovery
// of an editor-sync connection started from the offline editor must not: the
// working copy is older than the live offline show (libraries stored since
// the last archive are only in memory, and a first session has none at
// all), and the reload would put that older show in place of the work the
// sync is about to push, and send a status pull over the sync link.
//
// The offline editor that a sync hands back to loads the working copy at
// once (ResumeOfflineEditor), before its pages show; its own discovery ends
// later, while the editor is already in use, and loading the working copy
// again then would drop whatever was stored or changed in between.
void cConnectionManager::DiscoveryCompleteSlot(UBYTE, ULONG, UBYTE, UBYTE, ULONG)
{
    if (mSyncConnection && sender() == mSyncConnection->StateMachine())
        return;
    if (std::exchange(mEditorResumed, false))
        return;
    if (mNormalConnection->isOffline())
        emit offlineModeConnectedSignal();
}

void cConnectionManager::ResumeOfflineEditor()
{
    mEditorResumed = true;
    emit offlineModeConnectedSignal();
}

void cConnectionManager::QuickConnectFailedSlot()
{
    cConnectionStatus* failed = qobject_cast<cConnectionStatus*>(sender());
    cConnectionStatus* other = failed == mNormalConnection ? mSyncConnection : mNormalConnection;
    if (failed == mNormalConnection || failed == mSyncConnection)
        emit other->StateMachine()->ConnectionAttemptFailedSignal();
    emit quickConnectFailedSignal();
}

void cConnectionManager::requestLogoutDueToSyncConnectionFailure()
{
    emit mNormalConnection->StateMachine()->ConnectionAttemptFailedSignal();
    emit quickConnectFailedSignal();
}
