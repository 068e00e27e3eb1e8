// The console's users for the user interface: one cQtUser per user (0, the
// administrator, to 10), the login picker "UserNameModel" of the active users
// in id order, the current user, the rights check, the password check and the
// login.  The data come from the users block through the user permission
// driver, whose signals reach the slots here queued.
//
// GUI thread only.  The password hash never leaves C++: pages ask
// passwordMatches and get only the answer.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "listmodels/menus/menumodel.h"
#include "protocol/wire/types.h"
#include "services/users/user.h"
#include "services/users/userpermissiondriver.h"
#include "services/users/userrecord.h"

class cQtUserPermissionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuItemInterfaceModel* userNameModel READ userNameModel CONSTANT)
    Q_PROPERTY(cQtUserPermissionDriver* driver READ driver NOTIFY driverChanged)
    Q_PROPERTY(QStringList permissionStrings READ permissionStrings CONSTANT)
    Q_PROPERTY(int appPermission READ appPermission CONSTANT)
    Q_PROPERTY(cQtUser* currentUser READ currentUser NOTIFY currentUserChanged)

public:
    // The rights; pages write QtUserPermissionManager.USER_PERMISSION_...
    enum eQmlUserPermissions
    {
        USER_PERMISSION_NONE = 0,
        USER_PERMISSION_USERPERMISSIONS = 1,
        USER_PERMISSION_FADER_CALIBRATION = 2,
        USER_PERMISSION_USB_FIRMWARE = 3,
        USER_PERMISSION_MIXER_CONFIG_INPUT_STEREOS = 4,
        USER_PERMISSION_MIXER_CONFIG_MIX_STEREOS = 5,
        USER_PERMISSION_MIXER_CONFIG_BUS_CONFIG = 6,
        USER_PERMISSION_AUDIO_PAFL_TB = 7,
        USER_PERMISSION_AUDIO_SIGGEN = 8,
        USER_PERMISSION_AUDIO_SYNC = 9,
        USER_PERMISSION_IOPATCH_INPUT = 10,
        USER_PERMISSION_IOPATCH_OUTPUT_INSERT_FX = 11,
        USER_PERMISSION_ROUTING_CH_MIX_SETTINGS = 12,
        USER_PERMISSION_ROUTING_ASSIGN_PREPOST = 13,
        USER_PERMISSION_ROUTING_DCA_MUTE_ASSIGN = 14,
        USER_PERMISSION_USBDATA_RECALL = 15,
        USER_PERMISSION_USBDATA_STORE = 16,
        USER_PERMISSION_USBDATA_MODIFY = 17,
        USER_PERMISSION_SCENE_RECALL = 18,
        USER_PERMISSION_SCENE_STORE = 19,
        USER_PERMISSION_SCENE_MODIFY = 20,
        USER_PERMISSION_SCENE_PREFS = 21,
        USER_PERMISSION_LIB_RECALL = 22,
        USER_PERMISSION_LIB_STORE = 23,
        USER_PERMISSION_LIB_MODIFY = 24,
        USER_PERMISSION_SCENE_GLOBAL_FILTER = 25,
        USER_PERMISSION_SCENE_SAFES = 26,
        USER_PERMISSION_USB_SETUP = 27,
        USER_PERMISSION_USB_FORMAT = 28,
        USER_PERMISSION_KXDRIVE_PLAY = 29,
        USER_PERMISSION_KXDRIVE_REC_STEREO = 30,
        USER_PERMISSION_KXDRIVE_REC_MULTITRACK = 31,
        USER_PERMISSION_AMM_SETUP_ASSIGN = 32,
        USER_PERMISSION_AMM_OVERVIEW = 33,
        USER_PERMISSION_STRIP_ASSIGN = 34,
        USER_PERMISSION_STRIP_NAME_COLOUR = 35,
        USER_PERMISSION_SOFT_CONTROLS = 36,
        USER_PERMISSION_INPUT_GRP_PREAMP = 37,
        USER_PERMISSION_INPUT_GRP_EQ = 38,
        USER_PERMISSION_INPUT_GRP_PROCESSING = 39,
        USER_PERMISSION_MIX_PREAMP = 40,
        USER_PERMISSION_MIX_EQ = 41,
        USER_PERMISSION_MIX_PROCESSING = 42,
        USER_PERMISSION_MIDI = 43,
        USER_PERMISSION_FX_PARAMS = 44,
        USER_PERMISSION_FXLIB_RECALL = 45,
        USER_PERMISSION_FXLIB_STORE = 46,
        USER_PERMISSION_FXLIB_MODIFY = 47,
        USER_PERMISSION_RESET_MIX_SETTINGS = 48,
        USER_PERMISSION_MASTER_FADER_MODE = 49,
        USER_PERMISSION_NETWORK_SETTTINGS = 50,
        USER_PERMISSION_IOPORT_SETTINGS = 51,
        USER_PERMISSION_MIX_01 = 52,
        USER_PERMISSION_MIX_02 = 53,
        USER_PERMISSION_MIX_03 = 54,
        USER_PERMISSION_MIX_04 = 55,
        USER_PERMISSION_MIX_05 = 56,
        USER_PERMISSION_MIX_06 = 57,
        USER_PERMISSION_MIX_07 = 58,
        USER_PERMISSION_MIX_08 = 59,
        USER_PERMISSION_MIX_09 = 60,
        USER_PERMISSION_MIX_10 = 61,
        USER_PERMISSION_MIX_11 = 62,
        USER_PERMISSION_MIX_12 = 63,
        USER_PERMISSION_MIX_13 = 64,
        USER_PERMISSION_MIX_14 = 65,
        USER_PERMISSION_MIX_15 = 66,
        USER_PERMISSION_MIX_16 = 67,
        USER_PERMISSION_MIX_17 = 68,
        USER_PERMISSION_MIX_18 = 69,
        USER_PERMISSION_MIX_19 = 70,
        USER_PERMISSION_MIX_20 = 71,
        USER_PERMISSION_MIX_21 = 72,
        USER_PERMISSION_MIX_22 = 73,
        USER_PERMISSION_MIX_23 = 74,
        USER_PERMISSION_MIX_24 = 75,
        USER_PERMISSION_MIX_25 = 76,
        USER_PERMISSION_MIX_26 = 77,
        USER_PERMISSION_MIX_27 = 78,
        USER_PERMISSION_MIX_28 = 79,
        USER_PERMISSION_MIX_29 = 80,
        USER_PERMISSION_MIX_30 = 81,
        USER_PERMISSION_MIX_31 = 82,
        USER_PERMISSION_MIX_32 = 83,
        USER_PERMISSION_MIX_33 = 84,
        USER_PERMISSION_MIX_34 = 85,
        USER_PERMISSION_MIX_35 = 86,
        USER_PERMISSION_MIX_36 = 87,
        USER_PERMISSION_MIX_37 = 88,
        USER_PERMISSION_MIX_38 = 89,
        USER_PERMISSION_MIX_39 = 90,
        USER_PERMISSION_MIX_40 = 91,
        USER_PERMISSION_MIX_41 = 92,
        USER_PERMISSION_MIX_42 = 93,
        USER_PERMISSION_MIX_43 = 94,
        USER_PERMISSION_MIX_44 = 95,
        USER_PERMISSION_MIX_45 = 96,
        USER_PERMISSION_MIX_46 = 97,
        USER_PERMISSION_MIX_47 = 98,
        USER_PERMISSION_MIX_48 = 99,
        USER_PERMISSION_MIX_49 = 100,
        USER_PERMISSION_MIX_50 = 101,
        USER_PERMISSION_BANK_SEL_1 = 102,
        USER_PERMISSION_BANK_SEL_2 = 103,
        USER_PERMISSION_BANK_SEL_3 = 104,
        USER_PERMISSION_BANK_SEL_4 = 105,
        USER_PERMISSION_BANK_SEL_5 = 106,
        USER_PERMISSION_BANK_SEL_6 = 107,
        USER_PERMISSION_BANK_SEL_7 = 108,
        USER_PERMISSION_BANK_SEL_8 = 109,
        USER_PERMISSION_APP_NORVIK = 110,
        USER_PERMISSION_APP_PELLOW = 111,
        USER_PERMISSION_DATASYNC_PUSH = 112,
        USER_PERMISSION_DATASYNC_PULL = 113,
        USER_PERMISSION_GANGING = 114,
        USER_PERMISSION_RTA_SETTINGS = 115,
        USER_PERMISSION_RTA_FOLLOW = 116,
        USER_PERMISSION_CUELIST_MODIFY = 117,
        USER_PERMISSION_METER_SETTINGS = 118,
        USER_PERMISSION_APP_KXCONTROL = 119,
        USER_PERMISSION_KXCONTROL_SETUP = 120,
        USER_PERMISSION_SCREEN_ACCESS_ALL = 121,
        USER_PERMISSION_SCREEN_ACCESS_KXCONTROL = 122,
        USER_PERMISSION_SCREEN_ACCESS_FADERS = 123,
        NUMBER_OF_USER_PERMISSIONS = 124,
    };
    Q_ENUM(eQmlUserPermissions)

    static constexpr int kUserCount = cQtUserPermissionDriver::kUserCount;

    // Builds the model, the users, the current-user mirror on user 0 and,
    // under the global lock, the driver.
    explicit cQtUserPermissionManager(QObject* parent = nullptr);
    // Clears and deletes the mirror, then, under the global lock, the driver,
    // each after its change signal.
    ~cQtUserPermissionManager() override;

    cMenuItemInterfaceModel* userNameModel() const { return mUserNameModel; }
    cQtUserPermissionDriver* driver() const { return mDriver; }
    // The display names of rights 0 to 123, index = right.
    static const QStringList& permissionStrings();
    int appPermission() const { return USER_PERMISSION_APP_NORVIK; }
    cQtUser* currentUser() const { return mCurrentUser; }

    // User 0 to 10, null for any other id.
    cQtUser* User(int userId) const;
    // The rights of user 0 to 10; for any other id those of the first record
    // of the default users block.
    sUserRights UserRights(int userId) const;
    // The id the current-user mirror shows (0 when there is none).
    int CurrentUserId() const;

    Q_INVOKABLE void setCurrentUserId(int UserId);
    Q_INVOKABLE bool passwordMatches(int UserId, const QString& Password) const;
    Q_INVOKABLE bool isAllowed(int UserId, const QList<int>& Permisssions) const;
    Q_INVOKABLE bool isAllowedForCurrentUser(const QList<int>& Permisssions) const;
    Q_INVOKABLE bool isActiveUser(int UserId) const;

    // Lists an active user not yet listed (before the first row of a larger
    // id) and removes a listed inactive one.
    void UpdateUserNameModel(cQtUser& User);

signals:
    void driverChanged();
    void currentUserChanged();
    void currentUserPermissionChangeSignal();
    void userPermissionChangeSignal(int UserId);
    void syncCompleteSignal();

public slots:
    void SyncSlot();
    void NameChangeSlot(int UserId, const QString& Name);
    void ActiveChangeSlot(int UserId, bool bActive);
    void PermissionChangeSlot(int UserId);
    void SceneRangeFromChangeSlot(int UserId, int From);
    void SceneRangeToChangeSlot(int UserId, int To);

private:
    // Takes the user's new password hash from the driver's cache.  Not a
    // slot: QML must not reach it.
    void UserLongIdChangedSlot(int UserId);

    cMenuModel* mUserNameModel;
    cQtUserPermissionDriver* mDriver = nullptr;
    cQtUser* mUsers[kUserCount] = {};
    cQtCurrentUser* mCurrentUser = nullptr;
};
