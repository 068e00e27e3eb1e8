/*
 * Builds the managers and drivers behind the user interface, wires them together and takes them
 * down again. The base constructor makes the user, unit, channel and connection managers; the
 * derived one builds the rest on top, so construction order follows what each constructor is
 * passed. Recalls, selection changes and connection changes then arrive as signals and drive the
 * selected channel, the page menu and the offline saves. mQuitSettled, once set, turns later saves
 * of the show into no-ops. The instance mutex guards the singleton pointer, while the global lock
 * covers the creation and deletion of the hub drivers.
 */
#include "app/root/connectioninterface.h"

#include <QHostInfo>
#include <QMutexLocker>
#include <QSysInfo>
#include <random>

#include "app/shell/qtboxinfo.h"
#include "channels/mixsetup/channelmanagersources.h"
#include "channels/strips/audiochannel.h"
#include "drivers/surface/utcdriver.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "routing/iopatch/paflsoftkeyleddriver.h"
#include "routing/sends/mixswitches.h"
#include "routing/sends/routingmakers.h"
#include "services/gui/editorsettings.h"
#include "services/settings/preferencestore.h"

// Not recursive, and QmlInstance holds it while the whole root is constructed: code run by the
// constructors must not call Instance() on the same thread, or it waits for itself.
QMutex cConnectionInterfaceBase::sInstanceMutex;
// Filled by QmlInstance, not by the constructors; a root constructed directly is not found through
// Instance().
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
    // One draw from the device seeds the generator, which is used for a single number and dropped,
    // so no state links one call to the next.
    std::mt19937 generator(device());
    // Both bounds are inclusive: 0 and 65535 can each come out.
    return static_cast<int>(std::uniform_int_distribution<int>(0, 65535)(generator));
}
}  // namespace

// --- cConnectionInterfaceBase -----------------------------------------------

cConnectionInterfaceBase::cConnectionInterfaceBase(cNetworkConnection* network) : QObject(nullptr)
{
    // The services reach the application object through the host interface,
    // from the first manager built here to the last one deleted, and ask
    // this root whether the application works online.
    iApplicationHost::Install(cApplication::Instance());
    // From here services can ask IsOnlineConnected, which goes through mConnectionManager. That
    // pointer is null until the last manager below is built, so the constructors before it must
    // not ask.
    iOnlineSession::Install(this);
    // Looked up once and before the managers that take it. Without a record at this moment the
    // pointer stays null for the life of the root, and boxVersion stays empty.
    mBoxInfo = HubBoxInfo();
    if (mBoxInfo)
        connect(mBoxInfo, &cQtBoxInfo::BoxInfoChanged, this, &cConnectionInterfaceBase::boxVersionChanged);
    mGuiResizing = false;

    mUserPermissionManager = new cQtUserPermissionManager(this);
    mUnitsHelper = new cUnitsHelper(this);
    mChannelManager = new cChannelManager(mBoxInfo, this, RoutingChannelHolderMakers());
    mConnectionManager = new cConnectionManager(network, mBoxInfo, this);
    // The slot is virtual: once the derived object is constructed, a recall runs the derived
    // override, which calls the base version itself.
    connect(mChannelManager, &cChannelManager::recalledSignal, this,
            &cConnectionInterfaceBase::ChannelManagerReadySlot);
}

// Runs after the derived destructor and before QObject deletes the child managers, so the session
// is already withdrawn while they go. The application host stays installed for them.
cConnectionInterfaceBase::~cConnectionInterfaceBase()
{
    // Withdraws only its own registration; a session installed later by another object is left in
    // place.
    if (iOnlineSession::Installed() == this)
        iOnlineSession::Install(nullptr);
    QMutexLocker locker(&sInstanceMutex);
    if (sInstance == this)
        sInstance = nullptr;
}

cConnectionInterfaceBase* cConnectionInterfaceBase::Instance()
{
    // A caller on another thread waits here while QmlInstance constructs the root, so it gets the
    // finished object and not a half-built one. The lock covers the read of the pointer, not the
    // object's later lifetime.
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

// False as soon as the sync connection is in any state but Disconnected, even while it is still
// connecting. ArchiveBeforeLeaving and archiveBeforeQuit then skip saving the show.
bool cConnectionInterfaceBase::IsOfflineSessionWithoutSync() const
{
    const cConnectionStatus* normal = mConnectionManager->normalConnection();
    const cConnectionStatus* sync = mConnectionManager->syncConnection();
    return normal->currentState() == cConnectionInterfaceStateMachine::ConnectedState && normal->isOffline() &&
           sync->currentState() == cConnectionInterfaceStateMachine::DisconnectedState;
}

// A show recall is handled completely in the first branch. Other update types leave the selection
// alone, except offline with a soft-key array selected, which gives way to Main LR.
void cConnectionInterfaceBase::ChannelManagerReadySlot(UBYTE NVUpdateType)
{
    cSelectionManager* selection = mChannelManager->selected();
    if (selection == nullptr)
        return;
    // A mixer-configuration change keeps the selected channel while it is
    // still configured (the selection manager moves it to Main LR, and says
    // why, when it is not): jumping to Main LR on every change, as after a
    // show recall, left the editor on another channel without a word.
    if (NVUpdateType == NV_UPDATE_SHOW)
    {
        int model = 0;
        {
            // The lock is held just for reading the model and is released before the selection is
            // changed. Without a hub the model counts as 0.
            cCMNetLocker lock;
            model = gCMNetSystem ? gCMNetSystem->GetBoxId() : 0;
        }
        // The first recall has nothing to compare with: from -1, model 7 gives false. A following
        // recall of model 3 gives true and one more of model 3 gives false. Model 0 counts as a
        // known model.
        const bool modelChanged = mLastShowModel >= 0 && model != mLastShowModel;
        mLastShowModel = model;
        if (modelChanged)
            selection->SelectMainLROnModelChange(cEditorSettings::ModelName(model));
        else
            selection->SelectMainLROnRecall();
        return;
    }
    const cChannel* channel = selection->channel();
    if (mConnectionManager->offlineMode() && channel != nullptr && channel->uiChannelType() == cChannel::SOFTKEY_ARRAY)
        selection->setChannelWithStrip(mChannelManager->mainLRChannel(), true);
}

// --- cConnectionInterface ---------------------------------------------------

cConnectionInterface* cConnectionInterface::QmlInstance(QQmlEngine*, QJSEngine*)
{
    // Held through the construction, so two callers cannot build two roots.
    QMutexLocker locker(&sInstanceMutex);
    if (!sInstance)
        sInstance = new cConnectionInterface(cNetworkConnection::Instance());
    // The cast is unchecked; it holds as long as sInstance is given nothing but a
    // cConnectionInterface, as above.
    return static_cast<cConnectionInterface*>(sInstance);
}

cConnectionInterface* cConnectionInterface::Instance()
{
    // A null from the base stays null through the cast, so callers have to test the result.
    return static_cast<cConnectionInterface*>(cConnectionInterfaceBase::Instance());
}

// Managers given "this" as parent are deleted by QObject; the objects made without it are deleted
// by hand in the destructor. Moving a line up can pass a null pointer, since the members are
// handed over by value as they are at that moment.
cConnectionInterface::cConnectionInterface(cNetworkConnection* network) : cConnectionInterfaceBase(network)
{
    // The storage chain starts here: file access, then the working folder on it, then scenes and
    // libraries on the folder, and last the show manager over all three.
    mFileIO = new cFileIO(this);
    mWorkingFSManager = new cQtWorkingFSManager(mFileIO, this);
    mSceneManager = new cSceneManager(mWorkingFSManager, mUserPermissionManager, this);
    mLibraryManager = new cLibraryManager(mWorkingFSManager, this);
    auto* libraryHelper = new cKXLibraryQmlHelper(mLibraryManager);
    mLibraryManager->SetQmlHelper(libraryHelper);
    connect(mConnectionManager, &cConnectionManager::cleanupSignal, libraryHelper, &cKXLibraryQmlHelper::ResetSlot);
    mShowManager = new cShowManager(mSceneManager, mLibraryManager, mWorkingFSManager, this);
    connect(mConnectionManager, &cConnectionManager::cleanupSignal, mShowManager, &cShowManager::ResetBusySlot);
    // The offline editor is left only once its work is saved, or when the
    // user chose to lose it.
    mConnectionManager->normalConnection()->SetLeaveCheck(
        [this]
        {
            // An empty answer lets the logout go on. A reason such as "disk full" becomes "The
            // show could not be saved before logging out: disk full. The working copy keeps the
            // show as last saved."
            const QString why = ArchiveBeforeLeaving();
            return why.isEmpty() ? why
                                 : QStringLiteral("The show could not be saved before logging out: ") + why +
                                       QStringLiteral(". The working copy keeps the show as last saved.");
        });
    connect(mConnectionManager, &cConnectionManager::offlineModeConnectedSignal, mShowManager,
            &cShowManager::offlineModeConnectedSlot);
    // A sync operation lives exactly as long as the editor-sync link it was
    // started on: when the link ends (or a new one starts) it is reset, so
    // that no readiness request goes out on a later link and no console
    // reply on the next sync connection starts an old push or pull.
    cConnectionStatus* syncConnection = mConnectionManager->syncConnection();
    // The sync manager is the context object, so Qt drops this connection when it is destroyed and
    // the captured pointer is not used afterwards.
    connect(syncConnection, &cConnectionStatus::currentStateChanged, mShowManager->syncManager(),
            [syncConnection, sync = mShowManager->syncManager()]
            {
                if (syncConnection->currentState() != cConnectionInterfaceStateMachine::ConnectedState)
                    sync->resetSyncOperation();
            });
    mLayerManager = new cQtLayerManager(mChannelManager, mBoxInfo, this);
    mIOPatchManager = new cIOPatchManager(mChannelManager, mBoxInfo, this);
    mAmmManager = new cQtAmmManager(AudioChannelSourceOf(*mChannelManager), this);
    // Needs the scene and layer managers, both built above.
    mSoftKeyManager = new cSoftKeyManager(this, mChannelManager, mSceneManager, mLayerManager);
    mSoftRotaryManager = new cSoftRotaryManager(mChannelManager, mSceneManager, this);
    mMixerConfigManager = new cMixerConfigManager(MixChannelSourceOf(*mChannelManager), this);
    connect(mChannelManager, &cChannelManager::mixerConfigChanged, mMixerConfigManager,
            &cMixerConfigManager::BuildMixStereoModel);
    mSceneFilterManager = new cQtSceneFilterManager(mChannelManager);
    mMenuManager = new cMenuManager(this);
    // Fills the menu for the initial selection, as the signals that refresh it later are connected
    // further down. It uses mMenuManager, so it cannot come before that is built.
    UpdateProcessingTypes();
    connect(mChannelManager->selected(), &cSelectionManager::channelChanged, this,
            &cConnectionInterface::ChannelChangeSlot);
    mSetupDriverModels = new cSetupDriverModels(mBoxInfo, this);
    mIndicatorManager = new cIndicatorManager(this, &cQtPaflSoftKeyLedDriver::Make);
    connect(mConnectionManager, &cConnectionManager::cleanupSignal, this, &cConnectionInterface::CleanupSlot);
    // Queued, so the slot runs from the event loop and sees the state at delivery: a link that
    // connected and dropped again in between is not treated as connected.
    connect(mConnectionManager->normalConnection(), &cConnectionStatus::currentStateChanged, this,
            &cConnectionInterface::ConnectionStateChanged, Qt::QueuedConnection);
    connect(mConnectionManager, &cConnectionManager::offlineModeChanged, this,
            &cConnectionInterface::OfflineChangeSlot);

    {
        // The destructor takes the same lock to delete these drivers, so a thread holding it finds
        // the set neither half built nor half deleted.
        cCMNetLocker lock;
        mTimeDriver = new cQtUTCDriver();
        mUsbConfigManager = new cUSBConfigManager(mChannelManager, this);
        mSurfaceOptionsDriver = new cSurfaceOptionsDriverHolder(nullptr);
        mKXDriveDriver = new cQtKXUSBDriveDriver();
        mDiagnosticsDriver = new cQtDiagnosticsDriver();
        mCopyPasteResetDriver = new cCopyPasteResetDriver();
        mMonitorFaderModeDriver = new cQtMonitorFaderModeDriver(mConnectionManager);
        mResetMixSettingsDriver = new cQtResetMixSettingsDriver();
        mGangManager = new cQtGangManager(GangChannelSourceOf(*mChannelManager), CMNET_OBJ_SCAN_ON_DEMAND);
        connect(mChannelManager, &cChannelManager::configuredInputChannelsChanged, mGangManager,
                &cQtGangManager::UpdateInputChannelsSlot);
        mDevDriver = new cQtDevDriver();
        mRtaManager = new cRTAManager(0, mConnectionManager, mChannelManager, mUserPermissionManager);
        mRtaPEQManager = new cRTAManager(1, mConnectionManager, mChannelManager, mUserPermissionManager);
    }
    // The status bar's drive states are the last console's: cleared with it.
    connect(mConnectionManager, &cConnectionManager::cleanupSignal, mKXDriveDriver, &cQtKXUSBDriveDriver::ResetSlot);

    // Comes last, so whoever reaches the root through the application's session finds every
    // manager and driver in place.
    cApplication::SetSession(this);
}

cConnectionInterface::~cConnectionInterface()
{
    // The check saves through this object's show manager.
    mConnectionManager->normalConnection()->SetLeaveCheck({});
    if (cApplication::Session() == this)
        cApplication::SetSession(nullptr);
    {
        // The scope releases the mutex before the global lock is taken. QmlInstance nests them the
        // other way round, with the constructor taking the global lock inside the mutex, so taking
        // the mutex under the global lock here could deadlock.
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
        cQtMonitorFaderModeDriver* monitorFaderModeDriver = mMonitorFaderModeDriver;
        mMonitorFaderModeDriver = nullptr;
        emit monitorFaderModeDriverChanged();
        delete monitorFaderModeDriver;
        cQtGangManager* gangManager = mGangManager;
        mGangManager = nullptr;
        emit gangManagerChanged();
        delete gangManager;
        // From here on the drivers have no notified property, so nothing is announced; the fields
        // are still cleared so that the getters return null.
        delete mResetMixSettingsDriver;
        mResetMixSettingsDriver = nullptr;
        delete mSceneFilterManager;
        mSceneFilterManager = nullptr;
        delete mDiagnosticsDriver;
        mDiagnosticsDriver = nullptr;
        delete mKXDriveDriver;
        mKXDriveDriver = nullptr;
        // Deleting a child by hand takes it off the parent's list, so QObject does not delete it a
        // second time.
        delete mUsbConfigManager;
        mUsbConfigManager = nullptr;
        delete mSurfaceOptionsDriver;
        mSurfaceOptionsDriver = nullptr;
        delete mRtaManager;
        mRtaManager = nullptr;
        delete mRtaPEQManager;
        mRtaPEQManager = nullptr;
        delete mDevDriver;
        mDevDriver = nullptr;
        delete mTimeDriver;
        mTimeDriver = nullptr;
    }
    mDebugText.clear();
}

QString cConnectionInterface::deviceName() const { return QHostInfo::localHostName(); }

void cConnectionInterface::resetMixSettings(UBYTE Type, UBYTE BoxId)
{
    // The driver is null once the destructor has deleted it; a call arriving then does nothing.
    if (mResetMixSettingsDriver != nullptr)
        mResetMixSettingsDriver->Reset(Type, BoxId);
}

void cConnectionInterface::ArchiveCurrentState()
{
    if (!mQuitSettled)
        mShowManager->archiveCurrentState();
}

QString cConnectionInterface::ArchiveBeforeLeaving()
{
    // The order matters, as the last test is the one that saves: it runs only when the quit is not
    // settled and the session is offline without sync.
    if (mQuitSettled || !IsOfflineSessionWithoutSync() || mShowManager->archiveCurrentShow() == cShowManager::SUCCESS)
        return QString();
    // Must not be empty: the callers read an empty text as leave to go on.
    return mShowManager->lastSaveFailure();
}

// A failed attempt leaves mQuitSettled false, so the next close tries everything again; after a
// success further calls return empty at once.
QString cConnectionInterface::archiveBeforeQuit()
{
    if (mQuitSettled)
        return QString();
    // Both are tried on every attempt, and the user is told of each that
    // failed: the show first, then every preference with its reason.
    QString text;
    if (IsOfflineSessionWithoutSync() && mShowManager->archiveCurrentState() != cShowManager::SUCCESS)
        text = QStringLiteral("The show could not be saved before quitting: ") + mShowManager->lastSaveFailure() +
               QStringLiteral(". The working copy keeps the show as last saved.");
    // The retry comes before the list is read, so the user is told of what is still unsaved after
    // it.
    PreferenceStore::SaveUnsaved();
    const QList<PreferenceStore::sUnsaved> unsaved = PreferenceStore::Unsaved();
    if (!unsaved.isEmpty())
    {
        // With both failing, the show's sentence comes first, then a new line with the
        // preferences' heading and one "name: reason" line for each. With preferences alone the
        // text starts at the heading.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("These preferences could not be saved before quitting:");
        for (const PreferenceStore::sUnsaved& u : unsaved)
            text += QStringLiteral("\n") + u.mPreference + QStringLiteral(": ") + u.mReason;
        text += QStringLiteral("\nQuitting without saving loses them; the next start has them as last saved.");
    }
    if (text.isEmpty())
        mQuitSettled = true;
    return text;
}

void cConnectionInterface::quitWithoutSaving()
{
    // Set first: from here ArchiveCurrentState and ArchiveBeforeLeaving save nothing, so the
    // tear-down cannot overwrite the working copy through them.
    mQuitSettled = true;
    // Even when there is room again by now, they are lost as the user was
    // told.
    PreferenceStore::DiscardUnsaved();
}

void cConnectionInterface::SetOfflineBoxId(int boxId) { mShowManager->SetOfflineBoxId(boxId); }

void cConnectionInterface::ChannelManagerReadySlot(UBYTE NVUpdateType)
{
    // The base goes first, so the selection is settled before the state is saved.
    cConnectionInterfaceBase::ChannelManagerReadySlot(NVUpdateType);
    // Offline, a scene recall or a mixer-configuration change is written to the working copy at
    // once. A show recall is not, nor is anything while online.
    if ((NVUpdateType == NV_UPDATE_SCENE || NVUpdateType == NV_UPDATE_MIXERCONFIG) && mConnectionManager->offlineMode())
        ArchiveCurrentState();
}

void cConnectionInterface::OfflineChangeSlot() { UpdateProcessingTypes(); }

void cConnectionInterface::ChannelChangeSlot() { UpdateProcessingTypes(); }

// Reads the channel and the offline flag afresh on each call, so both slots and the constructor
// can share it. The menu manager and the selection manager must exist.
void cConnectionInterface::UpdateProcessingTypes()
{
    mMenuManager->UpdateProcessingTypeList(mChannelManager->selected()->channel(), mConnectionManager->offlineMode());
}

void cConnectionInterface::CleanupSlot()
{
    mChannelManager->selected()->SelectMainLR();
    mMenuManager->ResetPageState();
}

void cConnectionInterface::ConnectionStateChanged()
{
    // Only the connected state clears the copy and paste state; the other transitions leave it.
    // The driver is tested because the destructor sets it to null before the connection manager is
    // gone.
    if (mConnectionManager->normalConnection()->currentState() == cConnectionInterfaceStateMachine::ConnectedState &&
        mCopyPasteResetDriver)
        mCopyPasteResetDriver->ClearState();
}
