// The composition root: the one object that builds, owns and connects the
// managers and drivers behind the user interface and hands them to QML as
// the properties of the singleton "ConnectionInterface".
//
// cConnectionInterfaceBase is the part the console family's applications
// share (users, units, channels, connections, version texts);
// cConnectionInterface adds this application's managers and drivers.  The
// QML singleton provider creates the one instance on the GUI thread the first
// time the main document uses it; it is deleted with the QML engine.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include "app/shell/application.h"
#include "channels/layers/layermanager.h"
#include "channels/mixsetup/ammmanager.h"
#include "channels/mixsetup/gangmanager.h"
#include "channels/mixsetup/mixerconfigmanager.h"
#include "channels/rta/rtamanager.h"
#include "channels/softkeys/softkeymanager.h"
#include "channels/softrotary/softrotarymanager.h"
#include "channels/strips/channelmanager.h"
#include "drivers/features/copypasteresetdriver.h"
#include "drivers/features/diagnosticsdriver.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/units/unitshelper.h"
#include "processing/holders/surfaceoptionsholder.h"
#include "protocol/wire/types.h"
#include "routing/iopatch/iopatchmanager.h"
#include "routing/iopatch/setupdrivermodels.h"
#include "routing/sends/mixswitches.h"
#include "scenes/filters/scenefilterholder.h"
#include "scenes/manager/scenemanager.h"
#include "services/connection/connectionmanager.h"
#include "services/files/fileio.h"
#include "services/gui/devdriver.h"
#include "services/gui/menumanager.h"
#include "services/host/onlinesession.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showmanager.h"
#include "usb/recorder/kxusbdrivedriver.h"
#include "usb/recorder/usbconfigmanager.h"

class QJSEngine;
class QQmlEngine;
class cNetworkConnection;
class cQtBoxInfo;
class cQtUTCDriver;

class cConnectionInterfaceBase : public QObject, public iApplicationSession, public iOnlineSession
{
    Q_OBJECT
    Q_PROPERTY(cUnitsHelper* unitsHelper READ unitsHelper CONSTANT)
    Q_PROPERTY(cChannelManager* channelManager READ channelManager CONSTANT)
    Q_PROPERTY(cConnectionManager* connectionManager READ connectionManager CONSTANT)
    Q_PROPERTY(cQtUserPermissionManager* userPermissionManager READ userPermissionManager CONSTANT)
    Q_PROPERTY(bool guiResizing READ guiResizing WRITE setGuiResizing NOTIFY guiResizingChanged)
    Q_PROPERTY(QString versionString READ versionString CONSTANT)
    Q_PROPERTY(QString revisionNumber READ revisionNumber CONSTANT)
    Q_PROPERTY(QString boxVersion READ boxVersion NOTIFY boxVersionChanged)
    Q_PROPERTY(QString sysInfoProductVersion READ sysInfoProductVersion CONSTANT)
    Q_PROPERTY(QString sysInfoProductType READ sysInfoProductType CONSTANT)
    Q_PROPERTY(QString sysInfoPrettyProductName READ sysInfoPrettyProductName CONSTANT)

public:
    static constexpr const char* kVersionString = "V1.6.1";
    static constexpr int kRevisionNumber = 92418;

    // The instance, or null (logged "Instance No Instance available") while
    // there is none.  Takes the mutex the QML provider takes.
    static cConnectionInterfaceBase* Instance();

    ~cConnectionInterfaceBase() override;

    cUnitsHelper* unitsHelper() const { return mUnitsHelper; }
    cChannelManager* channelManager() const { return mChannelManager; }
    cConnectionManager* connectionManager() const { return mConnectionManager; }
    cQtUserPermissionManager* userPermissionManager() const { return mUserPermissionManager; }
    bool guiResizing() const { return mGuiResizing; }
    // Stores and always announces, also an unchanged value.
    void setGuiResizing(bool resizing);
    QString versionString() const { return QString::fromLatin1(kVersionString); }
    QString revisionNumber() const { return QString::number(kRevisionNumber); }
    // The console identity's "major.minor.patch"; "" without an identity record.
    QString boxVersion() const;
    QString sysInfoProductVersion() const;
    QString sysInfoProductType() const;
    QString sysInfoPrettyProductName() const;

    Q_INVOKABLE void refreshUnitFinder();
    // Random values from 0 to 65535, drawn anew on every call, whatever the
    // id: the password check goes through the user manager's passwordMatches,
    // and no part of a stored hash is handed to QML.
    Q_INVOKABLE int getPEQBandState(int UserId);
    Q_INVOKABLE int getGEQBandState(int UserId);

    // The normal connection is Connected and not offline.
    bool IsOnlineConnected() const override;
    // The normal connection is Connected and offline, and the editor-sync
    // connection is Disconnected.
    bool IsOfflineSessionWithoutSync() const override;

signals:
    void guiResizingChanged();
    void boxVersionChanged();

protected slots:
    // The channel manager has rebuilt its strips after a recall.
    virtual void ChannelManagerReadySlot(UBYTE NVUpdateType);

protected:
    explicit cConnectionInterfaceBase(cNetworkConnection* network);

    // The one instance and the mutex it shares with the QML provider.
    static QMutex sInstanceMutex;
    static cConnectionInterfaceBase* sInstance;

    cQtBoxInfo* mBoxInfo = nullptr;
    cUnitsHelper* mUnitsHelper = nullptr;  // child; created second
    // Child; created third, over the identity record; its
    // recalledSignal(UBYTE) reaches ChannelManagerReadySlot.
    cChannelManager* mChannelManager = nullptr;
    cConnectionManager* mConnectionManager = nullptr;
    cQtUserPermissionManager* mUserPermissionManager = nullptr;
    bool mGuiResizing = false;
    // The console model of the last show recalled (-1 before the first):
    // a recall of another model moves the editor with a word.
    int mLastShowModel = -1;
};

class cConnectionInterface : public cConnectionInterfaceBase
{
    Q_OBJECT
    Q_PROPERTY(cQtLayerManager* layerManager READ layerManager CONSTANT)
    Q_PROPERTY(cIOPatchManager* ioPatchManager READ ioPatchManager CONSTANT)
    Q_PROPERTY(cQtWorkingFSManager* workingFSManager READ workingFSManager CONSTANT)
    Q_PROPERTY(cSceneManager* sceneManager READ sceneManager CONSTANT)
    Q_PROPERTY(cShowManager* showManager READ showManager CONSTANT)
    Q_PROPERTY(cQtAmmManager* ammManager READ ammManager CONSTANT)
    Q_PROPERTY(cMixerConfigManager* mixerConfigManager READ mixerConfigManager CONSTANT)
    Q_PROPERTY(cSetupDriverModels* setupDriverModels READ setupDriverModels CONSTANT)
    Q_PROPERTY(cSoftKeyManager* softKeyManager READ softKeyManager NOTIFY softKeyManagerChanged)
    Q_PROPERTY(cSoftRotaryManager* softRotaryManager READ softRotaryManager NOTIFY softRotaryManagerChanged)
    Q_PROPERTY(cApplication* application READ application CONSTANT)
    Q_PROPERTY(cMenuManager* menu READ menu CONSTANT)
    Q_PROPERTY(cIndicatorManager* indicators READ indicators CONSTANT)
    Q_PROPERTY(cQtSceneFilterManager* sceneFilterManager READ sceneFilterManager CONSTANT)
    Q_PROPERTY(cQtDiagnosticsDriver* diagnostics READ diagnostics CONSTANT)
    Q_PROPERTY(cQtKXUSBDriveDriver* kxdrivedriver READ kxdrivedriver CONSTANT)
    Q_PROPERTY(cUSBConfigManager* usbConfigManager READ usbConfigManager CONSTANT)
    Q_PROPERTY(cSurfaceOptionsDriverHolder* surfaceOptionsDriver READ surfaceOptionsDriver CONSTANT)
    Q_PROPERTY(cCopyPasteResetDriver* copyPasteResetDriver READ copyPasteResetDriver NOTIFY copyPasteResetDriverChanged)
    Q_PROPERTY(cQtMonitorFaderModeDriver* monitorFaderModeDriver READ monitorFaderModeDriver NOTIFY
                   monitorFaderModeDriverChanged)
    Q_PROPERTY(cQtGangManager* gangManager READ gangManager NOTIFY gangManagerChanged)
    Q_PROPERTY(QString debugText READ debugText NOTIFY debugTextChanged)
    Q_PROPERTY(cFileIO* fileIO READ fileIO CONSTANT)
    Q_PROPERTY(cLibraryManager* libraryManager READ libraryManager CONSTANT)
    Q_PROPERTY(cRTAManager* rtaPEQManager READ rtaPEQManager CONSTANT)
    Q_PROPERTY(cRTAManager* rtaManager READ rtaManager CONSTANT)
    Q_PROPERTY(cQtDevDriver* devDriver READ devDriver CONSTANT)

public:
    // The QML singleton's provider: creates the root on first use, over the
    // network connection singleton, under the mutex Instance() takes.
    static cConnectionInterface* QmlInstance(QQmlEngine* engine = nullptr, QJSEngine* scriptEngine = nullptr);
    static cConnectionInterface* Instance();

    explicit cConnectionInterface(cNetworkConnection* network);
    // Under the global lock: each driver handed to QML through a notified
    // property is taken out of its field, announced, then deleted; then the
    // other drivers that are not children.  The managers go as children.
    ~cConnectionInterface() override;

    cQtLayerManager* layerManager() const { return mLayerManager; }
    cIOPatchManager* ioPatchManager() const { return mIOPatchManager; }
    cSetupDriverModels* setupDriverModels() const { return mSetupDriverModels; }
    cSoftKeyManager* softKeyManager() const { return mSoftKeyManager; }
    cQtWorkingFSManager* workingFSManager() const { return mWorkingFSManager; }
    cSceneManager* sceneManager() const { return mSceneManager; }
    cLibraryManager* libraryManager() const { return mLibraryManager; }
    cShowManager* showManager() const { return mShowManager; }
    cQtSceneFilterManager* sceneFilterManager() const { return mSceneFilterManager; }
    cApplication* application() const { return cApplication::Instance(); }
    cMenuManager* menu() const { return mMenuManager; }
    cIndicatorManager* indicators() const { return mIndicatorManager; }
    cQtDiagnosticsDriver* diagnostics() const { return mDiagnosticsDriver; }
    cCopyPasteResetDriver* copyPasteResetDriver() const { return mCopyPasteResetDriver; }
    QString debugText() const { return mDebugText; }
    cFileIO* fileIO() const { return mFileIO; }
    cQtDevDriver* devDriver() const { return mDevDriver; }
    cQtAmmManager* ammManager() const { return mAmmManager; }
    cMixerConfigManager* mixerConfigManager() const { return mMixerConfigManager; }
    cQtGangManager* gangManager() const { return mGangManager; }
    cSoftRotaryManager* softRotaryManager() const { return mSoftRotaryManager; }
    // Analyser 0 (the meter page's) and analyser 1 (the PEQ page's).
    cRTAManager* rtaManager() const { return mRtaManager; }
    cRTAManager* rtaPEQManager() const { return mRtaPEQManager; }
    cQtUTCDriver* TimeDriver() const { return mTimeDriver; }
    cSurfaceOptionsDriverHolder* surfaceOptionsDriver() const { return mSurfaceOptionsDriver; }
    cQtKXUSBDriveDriver* kxdrivedriver() const { return mKXDriveDriver; }
    cUSBConfigManager* usbConfigManager() const { return mUsbConfigManager; }
    cQtMonitorFaderModeDriver* monitorFaderModeDriver() const { return mMonitorFaderModeDriver; }

    // The local host name.
    Q_INVOKABLE QString deviceName() const;
    // Forwards to cQtResetMixSettingsDriver::Reset (type 0 standard, 1
    // monitor role; box id 1, 2, 3 or 7).
    Q_INVOKABLE void resetMixSettings(UBYTE Type, UBYTE BoxId);

    // As the window closes: working offline, the live state is saved to the
    // working copy, and the preferences not saved yet are written again;
    // "" when both worked (or nothing was to be saved), else what to tell
    // the user (the show first, then each unsaved preference with its
    // reason).  The archive at quit is then settled.
    Q_INVOKABLE QString archiveBeforeQuit();
    // The user quits with the save failed: the quit archives nothing more,
    // the working copy on disk stays the last one saved, and the preferences
    // file keeps none of the unsaved preferences the user was told of (the
    // exit writes the window's geometry without them).
    Q_INVOKABLE void quitWithoutSaving();

    // Saves the live state to the working copy of the current show
    // (cShowManager::archiveCurrentState); nothing once the quit's archive
    // is settled.
    void ArchiveCurrentState() override;
    // Working offline (no sync running), the whole live show to the working
    // copy (cShowManager::archiveCurrentShow): "" when saved, else why not.
    // "" with nothing to save (online, or the quit settled).  Logging out of
    // the offline editor asks it first (the normal connection's leave
    // check), as does a change of the offline model.
    QString ArchiveBeforeLeaving() override;
    // cShowManager::SetOfflineBoxId.
    void SetOfflineBoxId(int boxId) override;

signals:
    void userSelectionRequiredSignal();
    void disconnectedSignal();
    void softKeyManagerChanged();
    void softRotaryManagerChanged();
    void debugTextChanged();
    void copyPasteResetDriverChanged();
    void monitorFaderModeDriverChanged();
    void gangManagerChanged();

protected slots:
    void ChannelManagerReadySlot(UBYTE NVUpdateType) override;

private slots:
    void OfflineChangeSlot();
    void ChannelChangeSlot();
    void CleanupSlot();
    void ConnectionStateChanged();

private:
    // The page menu's tabs for the selected channel and the offline flag.
    void UpdateProcessingTypes();

    cQtLayerManager* mLayerManager = nullptr;
    cSoftKeyManager* mSoftKeyManager = nullptr;
    cIOPatchManager* mIOPatchManager = nullptr;
    cShowManager* mShowManager = nullptr;
    cQtAmmManager* mAmmManager = nullptr;
    cQtWorkingFSManager* mWorkingFSManager = nullptr;
    cSceneManager* mSceneManager = nullptr;
    cLibraryManager* mLibraryManager = nullptr;
    cSurfaceOptionsDriverHolder* mSurfaceOptionsDriver = nullptr;  // owned, no parent
    cQtKXUSBDriveDriver* mKXDriveDriver = nullptr;
    cQtDiagnosticsDriver* mDiagnosticsDriver = nullptr;
    cCopyPasteResetDriver* mCopyPasteResetDriver = nullptr;
    cQtMonitorFaderModeDriver* mMonitorFaderModeDriver = nullptr;  // owned, no parent
    cQtResetMixSettingsDriver* mResetMixSettingsDriver = nullptr;  // owned, no parent
    cQtGangManager* mGangManager = nullptr;
    cSetupDriverModels* mSetupDriverModels = nullptr;
    cSoftRotaryManager* mSoftRotaryManager = nullptr;
    cQtSceneFilterManager* mSceneFilterManager = nullptr;
    cRTAManager* mRtaManager = nullptr;
    cRTAManager* mRtaPEQManager = nullptr;
    cUSBConfigManager* mUsbConfigManager = nullptr;  // child; deleted under the global lock
    cQtUTCDriver* mTimeDriver = nullptr;
    QString mDebugText;
    cMenuManager* mMenuManager = nullptr;
    cIndicatorManager* mIndicatorManager = nullptr;
    cMixerConfigManager* mMixerConfigManager = nullptr;
    cFileIO* mFileIO = nullptr;
    cQtDevDriver* mDevDriver = nullptr;
    bool mQuitSettled = false;  // the window's close saved the show, or the user quit without
};
