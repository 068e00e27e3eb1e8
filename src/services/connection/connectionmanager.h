// The connection objects the login and connection pages bind to.
//
// cConnectionManager owns two connections: the normal one, which runs a live
// session with a console or the offline editor, and the editor-sync one,
// which a session opens for a while to push offline work to a console or to
// pull a console's state.  Each is a cConnectionStatus with its state machine
// and its picker of found consoles.  The manager also holds the login
// remembered for this run (cSessionInfo, never stored), relays link warnings,
// keeps the keep-awake activity in step with the connections and tells the
// rest of the application when the offline editor starts or stops.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include "protocol/wire/types.h"
#include "services/connection/connectionstatemachine.h"
#include "services/connection/unitfindermodel.h"

class cConnectionManager;
class cNetworkConnection;
class cQtBoxInfo;

// The login remembered for this run of the application.  It lives in memory
// only: nothing of it is written to the settings store or logged.
class cSessionInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString unitIP READ unitIP WRITE setUnitIP NOTIFY unitIPChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(int userID READ userID WRITE setUserID NOTIFY userIDChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    explicit cSessionInfo(QObject* parent = nullptr);

    QString unitIP() const { return mUnitIP; }
    QString userName() const { return mUserName; }
    int userID() const { return mUserID; }
    QString password() const { return mPassword; }
    void setUnitIP(const QString& unitIP);
    void setUserName(const QString& userName);
    void setUserID(int userID);
    void setPassword(const QString& password);

    // Empty texts and user -1.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void init(QString UnitIP, QString UserName, int UserID, QString Password);

signals:
    void unitIPChanged();
    void userNameChanged();
    void userIDChanged();
    void passwordChanged();

private:
    QString mUnitIP;
    QString mUserName;
    int mUserID = 0;
    QString mPassword;
};

class cConnectionStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString hostIPAddress READ hostIPAddress NOTIFY hostIPAddressChanged)
    Q_PROPERTY(QString connectionFailureReason READ connectionFailureReason WRITE setConnectionFailureReason NOTIFY
                   connectionFailureReasonChanged)
    Q_PROPERTY(
        cConnectionInterfaceStateMachine::eCurrentState currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(bool isOffline READ isOffline WRITE setIsOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(cUnitFinderModel* unitFinderModel READ unitFinderModel CONSTANT)
    Q_PROPERTY(bool isEditorConnection READ isEditorConnection CONSTANT)
    // The model id (box type) of the console the last discovery of this
    // connection found; 0 before any.
    Q_PROPERTY(int consoleModel READ consoleModel NOTIFY consoleModelChanged)

public:
    // The finder both pickers list, and the normal picker's offline entry.
    static constexpr const char* kFinderName = "KX Find";
    static constexpr const char* kOfflineEntryText = "Offline";

    cConnectionStatus(cConnectionManager* manager, cNetworkConnection* network, bool isEditorConnection);
    ~cConnectionStatus() override;

    QString hostIPAddress() const { return mHostIPAddress; }
    QString connectionFailureReason() const { return mConnectionFailureReason; }
    // Stores and always announces the reason.
    void setConnectionFailureReason(const QString& reason);
    cConnectionInterfaceStateMachine::eCurrentState currentState() const;
    bool isOffline() const { return mIsOffline; }
    void setIsOffline(bool offline);
    cUnitFinderModel* unitFinderModel() const { return mUnitFinderModel; }
    bool isEditorConnection() const { return mIsEditorConnection; }
    int consoleModel() const { return mConsoleModel; }

    cConnectionInterfaceStateMachine* StateMachine() const { return mStateMachine; }
    cConnectionManager* Manager() const { return mManager; }

    Q_INVOKABLE void cancelConnectionAttempt();
    Q_INVOKABLE bool connectToUnit(int UnitIndex);
    Q_INVOKABLE void connectToDemoUnit();
    Q_INVOKABLE void connectToHostByIpAddress(QString HostIPAddress, bool bOther);
    Q_INVOKABLE bool isHostRemebered(QString host);
    Q_INVOKABLE void disconnectForSync();
    Q_INVOKABLE void quickConnect(QString host);
    Q_INVOKABLE void endSyncAndGoToEditor();
    Q_INVOKABLE bool isHostAvailable(QString host);
    Q_INVOKABLE QString nameFromIP(QString address);
    // Ends the offline editor's session without the leave check: the user
    // chose to lose the work since it was last saved.
    Q_INVOKABLE void disconnectWithoutSaving();

    // Asked before the offline editor's session ends (disconnectFromHost
    // while offline): "" lets it end; any other text is what to tell the
    // user (the work could not be saved), the session stays as it is and
    // leaveRefusedSignal carries the text.
    using tLeaveCheck = std::function<QString()>;
    void SetLeaveCheck(tLeaveCheck check) { mLeaveCheck = std::move(check); }

signals:
    void currentStateChanged();
    void connectionFailureReasonChanged();
    void connectionProcceedSignal();
    void isOfflineChanged();
    void hostIPAddressChanged();
    void startingConnectionSignal();
    void startingEditorSignal();
    // Emitted by the user interface itself when the user logs out.
    void logoutSignal();
    void quickConnectFailedSignal();
    void offlineModeDisconnectSignal();
    void consoleModelChanged();
    // The offline editor was not left: the leave check's text.
    void leaveRefusedSignal(QString reason);

public slots:
    void disconnectFromHost();
    void AppWillSuspendSlot();

private:
    void MarkSyncLinkStarting();
    // The end of the session, offline or online.
    void Disconnect();
    // Always announced, even when the host is the same.
    void SetHostIPAddress(const QString& host);
    // The "should never need to happen" warning of the editor-sync connection.
    void WarnIfEditorConnection(const char* function) const;

    cConnectionInterfaceStateMachine* mStateMachine = nullptr;
    cConnectionManager* mManager = nullptr;
    QString mConnectionFailureReason;
    QString mHostIPAddress;
    bool mIsEditorConnection = false;
    bool mIsOffline = true;
    int mConsoleModel = 0;
    cUnitFinderModel* mUnitFinderModel = nullptr;
    tLeaveCheck mLeaveCheck;
};

class cConnectionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool offlineMode READ offlineMode NOTIFY offlineModeChanged)
    Q_PROPERTY(cConnectionStatus* normalConnection READ normalConnection CONSTANT)
    Q_PROPERTY(cConnectionStatus* syncConnection READ syncConnection CONSTANT)
    Q_PROPERTY(bool editorConnection READ editorConnection WRITE setEditorConnection NOTIFY editorConnectionChanged)
    Q_PROPERTY(bool primaryConnectionComplete READ primaryConnectionComplete WRITE setPrimaryConnectionComplete NOTIFY
                   primaryConnectionCompleteChanged)
    Q_PROPERTY(cSessionInfo* remembered READ remembered CONSTANT)

public:
    cConnectionManager(cNetworkConnection* network, cQtBoxInfo* boxInfo, QObject* parent = nullptr);
    ~cConnectionManager() override;

    bool offlineMode() const { return mOfflineMode; }
    cQtBoxInfo* BoxInfo() const { return mBoxInfo; }
    bool editorConnection() const { return mEditorConnection; }
    void setEditorConnection(bool editorConnection);
    cConnectionStatus* normalConnection() const { return mNormalConnection; }
    cConnectionStatus* syncConnection() const { return mSyncConnection; }
    bool primaryConnectionComplete() const { return mPrimaryConnectionComplete; }
    void setPrimaryConnectionComplete(bool complete);
    cSessionInfo* remembered() { return &mRemembered; }

    Q_INVOKABLE void requestLogoutDueToSyncConnectionFailure();
    // The offline editor comes back after a sync: the working copy is
    // loaded now and not again when its discovery completes.
    void ResumeOfflineEditor();

signals:
    void primaryConnectionCompleteChanged();
    void offlineModeChanged();
    void lowTTLWarningSignal(bool low);
    void editorConnectionChanged();
    void quickConnectFailedSignal();
    void cleanupSignal();
    void offlineModeConnectedSignal();
    void offlineModeDisconnectSignal();

public slots:
    void DiscoveryCompleteSlot(UBYTE BoxID, ULONG HWVersion, UBYTE FeatureVersion, UBYTE MaintenanceVersion,
                               ULONG SvnVersion);
    void RefreshEditorMode();
    void QuickConnectFailedSlot();

private:
    // The keep-awake activity is held while the normal connection is online,
    // or while it is offline and the editor-sync connection is online.
    void RefreshKeepAwake();

    bool mOfflineMode = false;
    cQtBoxInfo* mBoxInfo = nullptr;
    bool mEditorConnection = false;
    cConnectionStatus* mNormalConnection = nullptr;
    cConnectionStatus* mSyncConnection = nullptr;
    bool mPrimaryConnectionComplete = false;
    bool mEditorResumed = false;  // the working copy is loaded; skip the next discovery's load
    cSessionInfo mRemembered;
};
