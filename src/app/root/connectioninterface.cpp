#include "app/root/connectioninterface.h"

#include <QHostInfo>
#include <QMutexLocker>
#include <QSysInfo>
#include <random>

#include "app/shell/qtboxinfo.h"
#include "drivers/surface/utcdriver.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

QMutex cConnectionInterfaceBase::sInstanceMutex;
cConnectionInterfaceBase* cConnectionInterfaceBase::sInstance = nullptr;

namespace
{
// The console identity record of the hub, when it has one with Qt signals.
cQtBoxInfo* HubBoxInfo() { return gCMNetSystem ? dynamic_cast<cQtBoxInfo*>(gCMNetSystem->mBoxInfo) : nullptr; }

// A fresh random value from 0 to 65535, from a generator seeded anew from
// the system's random device on every call.
int FreshRandomWord()
{
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    return static_cast<int>(std::uniform_int_distribution<int>(0, 65535)(generator));
}
}  // namespace

// --- cConnectionInterfaceBase -----------------------------------------------

cConnectionInterfaceBase::cConnectionInterfaceBase(cNetworkConnection* network) : QObject(nullptr)
{
    mBoxInfo = HubBoxInfo();
    if (mBoxInfo)
        connect(mBoxInfo, &cQtBoxInfo::BoxInfoChanged, this, &cConnectionInterfaceBase::boxVersionChanged);
    mGuiResizing = false;

    mUserPermissionManager = new cQtUserPermissionManager(this);
    // Not yet built: mUnitsHelper = new cUnitsHelper(this);
    // Not yet built: mChannelManager = new cChannelManager(mBoxInfo, this);
    mConnectionManager = new cConnectionManager(network, mBoxInfo, this);
    // Not yet built: connect(mChannelManager, &cChannelManager::recalledSignal, this,
    //                        &cConnectionInterfaceBase::ChannelManagerReadySlot);
}

cConnectionInterfaceBase::~cConnectionInterfaceBase()
{
    QMutexLocker locker(&sInstanceMutex);
    if (sInstance == this)
        sInstance = nullptr;
}

cConnectionInterfaceBase* cConnectionInterfaceBase::Instance()
{
    QMutexLocker locker(&sInstanceMutex);
    if (!sInstance)
        LOG_ERROR("%s No Instance available", "Instance");
    return sInstance;
}

void cConnectionInterfaceBase::setGuiResizing(bool resizing)
{
    mGuiResizing = resizing;
    emit guiResizingChanged();
}

QString cConnectionInterfaceBase::boxVersion() const
{
    return mBoxInfo ? QString::fromStdString(mBoxInfo->GetVersionText()) : QString();
}

QString cConnectionInterfaceBase::sysInfoProductVersion() const { return QSysInfo::productVersion(); }

QString cConnectionInterfaceBase::sysInfoProductType() const { return QSysInfo::productType(); }

QString cConnectionInterfaceBase::sysInfoPrettyProductName() const { return QSysInfo::prettyProductName(); }

void cConnectionInterfaceBase::refreshUnitFinder() { cApplication::Instance()->RefreshUnitFinder(); }

int cConnectionInterfaceBase::getPEQBandState(int) { return FreshRandomWord(); }

int cConnectionInterfaceBase::getGEQBandState(int) { return FreshRandomWord(); }

bool cConnectionInterfaceBase::IsOnlineConnected() const
{
    const cConnectionStatus* normal = mConnectionManager->normalConnection();
    return normal->currentState() == cConnectionInterfaceStateMachine::ConnectedState && !normal->isOffline();
}

bool cConnectionInterfaceBase::IsOfflineSessionWithoutSync() const
{
    const cConnectionStatus* normal = mConnectionManager->normalConnection();
    const cConnectionStatus* sync = mConnectionManager->syncConnection();
    return normal->currentState() == cConnectionInterfaceStateMachine::ConnectedState && normal->isOffline() &&
           sync->currentState() == cConnectionInterfaceStateMachine::DisconnectedState;
}

void cConnectionInterfaceBase::ChannelManagerReadySlot(UBYTE)
{
    // Not yet built (channel manager and selection): without a selection
    // manager nothing happens; NV_UPDATE_SHOW (1) and NV_UPDATE_MIXERCONFIG
    // (3) select Main LR (SelectMainLROnRecall); any other value, offline
    // with a soft-key array strip (eUIChannelType 11) selected, selects Main
    // LR with the master-strip flag (setChannelWithStrip).
}

// --- cConnectionInterface ---------------------------------------------------

cConnectionInterface* cConnectionInterface::QmlInstance(QQmlEngine*, QJSEngine*)
{
    QMutexLocker locker(&sInstanceMutex);
    if (!sInstance)
        sInstance = new cConnectionInterface(cNetworkConnection::Instance());
    return static_cast<cConnectionInterface*>(sInstance);
}

cConnectionInterface* cConnectionInterface::Instance()
{
    return static_cast<cConnectionInterface*>(cConnectionInterfaceBase::Instance());
}

cConnectionInterface::cConnectionInterface(cNetworkConnection* network) : cConnectionInterfaceBase(network)
{
    mFileIO = new cFileIO(this);
    mWorkingFSManager = new cQtWorkingFSManager(mFileIO, this);
    // Not yet built, in this order (each with the root as parent):
    // cSceneManager(mWorkingFSManager, mUserPermissionManager);
    // cLibraryManager(mWorkingFSManager) with its cKXLibraryQmlHelper
    //   (qmlHelperChanged emitted; cleanupSignal -> helper ResetSlot);
    // cShowManager(scene, library, working folder) (cleanupSignal ->
    //   ResetBusySlot);
    // cQtLayerManager(channels, mBoxInfo); cIOPatchManager(channels,
    //   mBoxInfo); cQtAmmManager(channels); cSoftKeyManager(channels, scenes,
    //   layers); cSoftRotaryManager(channels, scenes);
    //   cMixerConfigManager(channels); cQtSceneFilterManager(channels) (no
    //   parent).
    mMenuManager = new cMenuManager(this);
    UpdateProcessingTypes();
    // Not yet built (selection manager): channelChanged() -> ChannelChangeSlot().
    // Not yet built: cSetupDriverModels(mBoxInfo).
    mIndicatorManager = new cIndicatorManager(this);
    connect(mConnectionManager, &cConnectionManager::cleanupSignal, this, &cConnectionInterface::CleanupSlot);
    connect(mConnectionManager->normalConnection(), &cConnectionStatus::currentStateChanged, this,
            &cConnectionInterface::ConnectionStateChanged, Qt::QueuedConnection);
    // Not yet built (show manager): offlineModeDisconnectSignal() ->
    // offlineModeDisconnectSlot(), offlineModeConnectedSignal() ->
    // offlineModeConnectedSlot().
    connect(mConnectionManager, &cConnectionManager::offlineModeChanged, this,
            &cConnectionInterface::OfflineChangeSlot);

    {
        cCMNetLocker lock;
        mTimeDriver = new cQtUTCDriver();
        // Not yet built, in this order: cUSBConfigManager(channels, mBoxInfo)
        // (root as parent); cSurfaceOptionsDriverHolder; cQtKXUSBDriveDriver.
        mDiagnosticsDriver = new cQtDiagnosticsDriver();
        mCopyPasteResetDriver = new cCopyPasteResetDriver();
        // Not yet built, in this order: cQtMonitorFaderModeDriver(connections);
        // cQtResetMixSettingsDriver; cQtGangManager(channels,
        // CMNET_OBJ_SCAN_ON_DEMAND).
        mDevDriver = new cQtDevDriver();
        // Not yet built: cRTAManager for analyser 0, then analyser 1 (each with
        // the connection, channel and user-permission managers).
    }

    cApplication::SetSession(this);
}

cConnectionInterface::~cConnectionInterface()
{
    if (cApplication::Session() == this)
        cApplication::SetSession(nullptr);
    {
        QMutexLocker locker(&sInstanceMutex);
        if (sInstance == this)
            sInstance = nullptr;
    }

    {
        cCMNetLocker lock;
        // QML reads null in the change signal, before the driver is gone.
        cCopyPasteResetDriver* copyPasteResetDriver = mCopyPasteResetDriver;
        mCopyPasteResetDriver = nullptr;
        emit copyPasteResetDriverChanged();
        delete copyPasteResetDriver;
        // Not yet built: the monitor-fader-mode driver
        // (monitorFaderModeDriverChanged) and the gang manager
        // (gangManagerChanged), the same way.
        // Not yet built: the reset-mix driver, the scene-filter manager.
        delete mDiagnosticsDriver;
        mDiagnosticsDriver = nullptr;
        // Not yet built: the USB recorder driver, the surface-options holder,
        // the analyser managers 0 and 1.
        delete mDevDriver;
        mDevDriver = nullptr;
        delete mTimeDriver;
        mTimeDriver = nullptr;
    }
    mDebugText.clear();
}

QString cConnectionInterface::deviceName() const { return QHostInfo::localHostName(); }

void cConnectionInterface::resetMixSettings(UBYTE, UBYTE)
{
    // Not yet built: when the reset-mix driver exists,
    // cQtResetMixSettingsDriver::Reset(Type, BoxId).
}

void cConnectionInterface::ArchiveCurrentState()
{
    // Not yet built: cShowManager::archiveCurrentState.
}

void cConnectionInterface::ChannelManagerReadySlot(UBYTE NVUpdateType)
{
    cConnectionInterfaceBase::ChannelManagerReadySlot(NVUpdateType);
    if ((NVUpdateType == NV_UPDATE_SCENE || NVUpdateType == NV_UPDATE_MIXERCONFIG) && mConnectionManager->offlineMode())
        ArchiveCurrentState();
}

void cConnectionInterface::OfflineChangeSlot() { UpdateProcessingTypes(); }

void cConnectionInterface::ChannelChangeSlot() { UpdateProcessingTypes(); }

void cConnectionInterface::UpdateProcessingTypes()
{
    // Not yet built (selection manager): the selection's current channel in
    // place of none.
    mMenuManager->UpdateProcessingTypeList(nullptr, mConnectionManager->offlineMode());
}

void cConnectionInterface::CleanupSlot()
{
    // Not yet built (selection manager): SelectMainLR() first.
    mMenuManager->ResetPageState();
}

void cConnectionInterface::ConnectionStateChanged()
{
    if (mConnectionManager->normalConnection()->currentState() == cConnectionInterfaceStateMachine::ConnectedState &&
        mCopyPasteResetDriver)
        mCopyPasteResetDriver->ClearState();
}
