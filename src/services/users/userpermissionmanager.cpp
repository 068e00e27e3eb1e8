/*
 * Holds the users as objects filled from the driver's users block, with a picker list of the
 * active ones and a mirror that follows the current one. SyncSlot reloads everything from one copy
 * of the block, while the other driver slots update a single user. Rights and password questions
 * are answered from the user objects, so they reflect the last slot that ran. setCurrentUserId
 * refreshes the chosen user's rights, moves the mirror and then sends the login. The driver and
 * mirror pointers become null during destruction, which is why the methods test them before use.
 */
#include "services/users/userpermissionmanager.h"

#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
// Ids arrive as plain ints from pages and queued signals, so both ends are checked before mUsers
// is indexed: -1 and kUserCount fail, 0 and kUserCount - 1 pass.
bool ValidUser(int user) { return user >= 0 && user < cQtUserPermissionManager::kUserCount; }
}  // namespace

const QStringList& cQtUserPermissionManager::permissionStrings()
{
    // Built on the first call and handed out by reference from then on. The position in the list
    // is the right's number, so entries must be added or moved together with eQmlUserPermissions:
    // index 52, "Group 1", belongs to USER_PERMISSION_MIX_01.
    static const QStringList strings = {
        QStringLiteral("None"),                     // 0
        QStringLiteral("User Permissions"),         // 1
        QStringLiteral("Fader Calibration"),        // 2
        QStringLiteral("Firmware Update"),          // 3
        QStringLiteral("Input Stereo"),             // 4
        QStringLiteral("Mix Stereo"),               // 5
        QStringLiteral("Bus Config"),               // 6
        QStringLiteral("PAFL/Talkback"),            // 7
        QStringLiteral("Signal Generator"),         // 8
        QStringLiteral("Audio Sync"),               // 9
        QStringLiteral("Input Patch/Library"),      // 10
        QStringLiteral("Output/Insert/FX Patch"),   // 11
        QStringLiteral("Dir Out & Mix Settings"),   // 12
        QStringLiteral("Mix Assign & Pre/Post"),    // 13
        QStringLiteral("DCA/Mute Grp Assign"),      // 14
        QStringLiteral("USB Data Recall"),          // 15
        QStringLiteral("USB Data Store"),           // 16
        QStringLiteral("USB Data Modify"),          // 17
        QStringLiteral("Scene Recall"),             // 18
        QStringLiteral("Scene Store"),              // 19
        QStringLiteral("Scene Modify"),             // 20
        QStringLiteral("Scene Preferences"),        // 21
        QStringLiteral("Library Recall"),           // 22
        QStringLiteral("Library Store"),            // 23
        QStringLiteral("Library Modify"),           // 24
        QStringLiteral("Global Filter"),            // 25
        QStringLiteral("Channel Safes"),            // 26
        QStringLiteral("USB"),                      // 27
        QStringLiteral("USB Format"),               // 28
        QStringLiteral("KX Drive Playback"),        // 29
        QStringLiteral("KX Drive Stereo Rec"),      // 30
        QStringLiteral("KX Drive Multitrack Rec"),  // 31
        QStringLiteral("AMM Setup/Assign"),         // 32
        QStringLiteral("AMM Parameters"),           // 33
        QStringLiteral("Strip Assign"),             // 34
        QStringLiteral("Edit Name & Colour"),       // 35
        QStringLiteral("Soft Control Setup"),       // 36
        QStringLiteral("Input/Grp Preamp"),         // 37
        QStringLiteral("Input/Grp EQ"),             // 38
        QStringLiteral("Input/Grp Other Proc."),    // 39
        QStringLiteral("Mix Preamp"),               // 40
        QStringLiteral("Mix EQ"),                   // 41
        QStringLiteral("Mix Other Proc."),          // 42
        QStringLiteral("MIDI Settings"),            // 43
        QStringLiteral("FX Parameters"),            // 44
        QStringLiteral("FX Lib Recall"),            // 45
        QStringLiteral("FX Lib Store"),             // 46
        QStringLiteral("FX Lib Modify"),            // 47
        QStringLiteral("Reset Mix Settings"),       // 48
        QStringLiteral("Master Fader Mode"),        // 49
        QStringLiteral("Network Settings"),         // 50
        QStringLiteral("I/O Port Settings"),        // 51
        QStringLiteral("Group 1"),                  // 52
        QStringLiteral("Group 2"),                  // 53
        QStringLiteral("Group 3"),                  // 54
        QStringLiteral("Group 4"),                  // 55
        QStringLiteral("Group 5"),                  // 56
        QStringLiteral("Group 6"),                  // 57
        QStringLiteral("Group 7"),                  // 58
        QStringLiteral("Group 8"),                  // 59
        QStringLiteral("Group 9"),                  // 60
        QStringLiteral("Group 10"),                 // 61
        QStringLiteral("Group 11"),                 // 62
        QStringLiteral("Group 12"),                 // 63
        QStringLiteral("Group 13"),                 // 64
        QStringLiteral("Group 14"),                 // 65
        QStringLiteral("Group 15"),                 // 66
        QStringLiteral("Group 16"),                 // 67
        QStringLiteral("Aux 1"),                    // 68
        QStringLiteral("Aux 2"),                    // 69
        QStringLiteral("Aux 3"),                    // 70
        QStringLiteral("Aux 4"),                    // 71
        QStringLiteral("Aux 5"),                    // 72
        QStringLiteral("Aux 6"),                    // 73
        QStringLiteral("Aux 7"),                    // 74
        QStringLiteral("Aux 8"),                    // 75
        QStringLiteral("Aux 9"),                    // 76
        QStringLiteral("Aux 10"),                   // 77
        QStringLiteral("Aux 11"),                   // 78
        QStringLiteral("Aux 12"),                   // 79
        QStringLiteral("Aux 13"),                   // 80
        QStringLiteral("Aux 14"),                   // 81
        QStringLiteral("Aux 15"),                   // 82
        QStringLiteral("Aux 16"),                   // 83
        QStringLiteral("Main"),                     // 84
        QStringLiteral("Main R"),                   // 85
        QStringLiteral("PAFL"),                     // 86
        QStringLiteral("FX Send 1"),                // 87
        QStringLiteral("FX Send 2"),                // 88
        QStringLiteral("FX Send 3"),                // 89
        QStringLiteral("FX Send 4"),                // 90
        QStringLiteral("FX Send 5"),                // 91
        QStringLiteral("FX Send 6"),                // 92
        QStringLiteral("FX Send 7"),                // 93
        QStringLiteral("FX Send 8"),                // 94
        QStringLiteral("Matrix 1"),                 // 95
        QStringLiteral("Matrix 2"),                 // 96
        QStringLiteral("Matrix 3"),                 // 97
        QStringLiteral("Matrix 4"),                 // 98
        QStringLiteral("Matrix 5"),                 // 99
        QStringLiteral("Matrix 6"),                 // 100
        QStringLiteral("Matrix 7"),                 // 101
        QStringLiteral("Layer A"),                  // 102
        QStringLiteral("Layer B"),                  // 103
        QStringLiteral("Layer C"),                  // 104
        QStringLiteral("Layer D"),                  // 105
        QStringLiteral("Layer E"),                  // 106
        QStringLiteral("Layer F"),                  // 107
        QStringLiteral("Layer G"),                  // 108
        QStringLiteral("Layer H"),                  // 109
        QStringLiteral("Norvik"),                   // 110
        QStringLiteral("Pellow"),                   // 111
        QStringLiteral("Sync Push"),                // 112
        QStringLiteral("Sync Pull"),                // 113
        QStringLiteral("Ganging Setup"),            // 114
        QStringLiteral("RTA Settings"),             // 115
        QStringLiteral("RTA Follow"),               // 116
        QStringLiteral("Cue List Modify"),          // 117
        QStringLiteral("Meter Settings"),           // 118
        QStringLiteral("KX Control App"),           // 119
        QStringLiteral("KX Control Setup"),         // 120
        QStringLiteral("All Screens"),              // 121
        QStringLiteral("KX Control Screen"),        // 122
        QStringLiteral("Faders Screen"),            // 123
    };
    return strings;
}

cQtUserPermissionManager::cQtUserPermissionManager(QObject* parent)
    : QObject(parent), mUserNameModel(new cMenuModel(QStringLiteral("UserNameModel"), this))
{
    for (int i = 0; i < kUserCount; ++i)
        mUsers[i] = new cQtUser(i, this);
    // The mirror starts on mUsers[0], so the loop above has to run first; until then that pointer
    // is null.
    mCurrentUser = new cQtCurrentUser(mUsers[0], this);
    {
        // The braces limit the lock to the driver's construction, so the connections below are
        // made without it.
        cCMNetLocker lock;
        mDriver = new cQtUserPermissionDriver(this);
    }
    // The driver signals on the dispatch thread; the slots run here.
    const auto queued = Qt::QueuedConnection;
    // A queued call copies its arguments and runs later from this thread's event loop. By then the
    // driver may already hold newer data than the moment the signal was sent.
    connect(mDriver, &cQtUserPermissionDriver::SyncSignal, this, &cQtUserPermissionManager::SyncSlot, queued);
    connect(mDriver, &cQtUserPermissionDriver::NameChangeSignal, this, &cQtUserPermissionManager::NameChangeSlot,
            queued);
    connect(mDriver, &cQtUserPermissionDriver::ActiveChangeSignal, this, &cQtUserPermissionManager::ActiveChangeSlot,
            queued);
    // Connecting by member pointer works for an ordinary private method, so the hash slot needs no
    // entry in the meta-object. It takes just the id and fetches the hash itself.
    connect(mDriver, &cQtUserPermissionDriver::PasswordChangeSignal, this,
            &cQtUserPermissionManager::UserLongIdChangedSlot, queued);
    connect(mDriver, &cQtUserPermissionDriver::PermissionChangeSignal, this,
            &cQtUserPermissionManager::PermissionChangeSlot, queued);
    connect(mDriver, &cQtUserPermissionDriver::SceneRangeFromChangeSignal, this,
            &cQtUserPermissionManager::SceneRangeFromChangeSlot, queued);
    connect(mDriver, &cQtUserPermissionDriver::SceneRangeToChangeSignal, this,
            &cQtUserPermissionManager::SceneRangeToChangeSlot, queued);
}

cQtUserPermissionManager::~cQtUserPermissionManager()
{
    // The member is cleared and the change announced before the delete, so a binding that reads
    // currentUser again during the signal gets null and not a pointer about to become invalid.
    cQtCurrentUser* mirror = mCurrentUser;
    mCurrentUser = nullptr;
    emit currentUserChanged();
    delete mirror;

    // Held until the body ends, so it covers the signal as well as the delete. Receivers called
    // directly by driverChanged therefore run while the lock is held.
    cCMNetLocker lock;
    cQtUserPermissionDriver* driver = mDriver;
    mDriver = nullptr;
    emit driverChanged();
    delete driver;
}

cQtUser* cQtUserPermissionManager::User(int userId) const { return ValidUser(userId) ? mUsers[userId] : nullptr; }

sUserRights cQtUserPermissionManager::UserRights(int userId) const
{
    // An unknown id gets the default rights here, whereas isAllowed refuses it outright.
    if (!ValidUser(userId))
        return sUserRights::FromRecord(cUserPermissionsRecipient::GetDefaultUserBlock());
    return mUsers[userId]->Rights();
}

// 0 is also the id of a real user, so the result does not tell a missing mirror from user 0 being
// current.
int cQtUserPermissionManager::CurrentUserId() const { return mCurrentUser ? mCurrentUser->userId() : 0; }

void cQtUserPermissionManager::SyncSlot()
{
    // The selection returns to row 0 before the rows go, so an old higher index does not linger
    // while the list is refilled. The proper row is set after the loop.
    mUserNameModel->setCurrentIndex(0);
    if (mUserNameModel->items()->count() > 0)
        mUserNameModel->items()->clear();

    // Zero-filled first, so that without a driver the loop below still reads defined bytes.
    // Copying once also lets all records come from the same call.
    UBYTE block[UserBlock::kSize] = {};
    if (mDriver)
        mDriver->CopyUserBlock(block);

    // Read once before the loop. If the current user turns out to be inactive, no row matches and
    // the selection stays on row 0.
    const int current = CurrentUserId();
    int currentRow = 0;
    for (int i = 0; i < kUserCount; ++i)
    {
        cQtUser* user = mUsers[i];
        // The load comes before the active test because that flag must reflect the new record.
        // Inactive users are loaded too, so their objects stay up to date although they get no
        // row.
        user->LoadFromRecord(block + UserBlock::RecordOffset(ULONG(i)));
        if (!user->active())
            continue;
        // The count before the append is the row this user is about to take. With users 0, 2 and 5
        // active and 5 current, two rows exist when i is 5, so currentRow becomes 2.
        if (i == current)
            currentRow = mUserNameModel->items()->count();
        mUserNameModel->AppendItem(user);
    }
    mUserNameModel->setCurrentIndex(currentRow);
    // Sent last, so that listeners find the users, the rows and the selection already in place.
    emit syncCompleteSignal();
}

void cQtUserPermissionManager::NameChangeSlot(int UserId, const QString& Name)
{
    // The picker lists the user objects themselves, so a new name needs no change of rows.
    if (ValidUser(UserId))
        mUsers[UserId]->SetName(Name);
}

void cQtUserPermissionManager::ActiveChangeSlot(int UserId, bool bActive)
{
    if (!ValidUser(UserId))
        return;
    // The flag must be set first, since UpdateUserNameModel reads it back from the user to choose
    // between adding and removing a row.
    mUsers[UserId]->SetActive(bActive);
    UpdateUserNameModel(*mUsers[UserId]);
}

void cQtUserPermissionManager::UpdateUserNameModel(cQtUser& User)
{
    const int id = User.userId();
    // A negative row means the user is not listed. Only an active user without a row or an
    // inactive one with a row needs work, so a repeated notice changes nothing and cannot add a
    // second row.
    const int row = mUserNameModel->indexForValue(id);
    if (User.active() && row < 0)
    {
        const QList<iQtMenuItemInterface*>& rows = mUserNameModel->items()->items();
        // Relies on the rows being in rising id order, which SyncSlot and this insertion both
        // keep. With rows 0, 2 and 5, id 3 passes two rows and is inserted at 2; id 7 passes all
        // three and is appended.
        int before = 0;
        while (before < rows.size() && rows[before]->value() <= id)
            ++before;
        if (before < rows.size())
            mUserNameModel->InsertItem(before, &User);
        else
            mUserNameModel->AppendItem(&User);
    }
    else if (!User.active() && row >= 0)
    {
        mUserNameModel->RemoveItem(&User);
    }
}

void cQtUserPermissionManager::UserLongIdChangedSlot(int UserId)
{
    // The hash is read when the slot runs, not when the signal was sent. Without a driver the user
    // keeps the old one.
    if (ValidUser(UserId) && mDriver)
        mUsers[UserId]->SetPasswordHash(mDriver->CachedPasswordHash(UserId));
}

void cQtUserPermissionManager::SceneRangeFromChangeSlot(int UserId, int From)
{
    // The cast narrows the int to the setter's type without a range check, so the sender has to
    // supply a value that fits.
    if (ValidUser(UserId))
        mUsers[UserId]->SetSceneRangeFrom(UWORD(From));
}

void cQtUserPermissionManager::SceneRangeToChangeSlot(int UserId, int To)
{
    if (ValidUser(UserId))
        mUsers[UserId]->SetSceneRangeTo(UWORD(To));
}

void cQtUserPermissionManager::PermissionChangeSlot(int UserId)
{
    if (!ValidUser(UserId))
        return;
    // The new rights are stored before either signal goes out, so a receiver that calls isAllowed
    // at once gets the new answer. Without a driver the stored rights stay, but the signals are
    // still sent.
    if (mDriver)
        mUsers[UserId]->SetRights(mDriver->UserRights(UserId));
    // When setCurrentUserId calls this, the mirror has not moved yet. On a switch from user 0 to
    // user 3 the test compares 3 with 0, and only the general signal below is sent from here.
    if (UserId == CurrentUserId())
        emit currentUserPermissionChangeSignal();
    emit userPermissionChangeSignal(UserId);
}

void cQtUserPermissionManager::setCurrentUserId(int UserId)
{
    if (!ValidUser(UserId))
        return;
    // Called directly, not queued, so the user object has the driver's present rights before the
    // mirror is pointed at it.
    PermissionChangeSlot(UserId);
    if (mCurrentUser)
        mCurrentUser->Retarget(mUsers[UserId], true);
    // Sent after the local switch, and also when the user was already current. Without a driver
    // the change stays local.
    if (mDriver)
        mDriver->SendLogin(UserId);
}

bool cQtUserPermissionManager::passwordMatches(int UserId, const QString& Password) const
{
    if (!ValidUser(UserId))
    {
        LOG_ERROR("%s UserId:%d invalid", "passwordMatches", UserId);
        return false;
    }
    QByteArray latin1 = Password.toLatin1();
    const ULONG hash = HashUserPassword(latin1.constData());
    // Overwrites the plain-text bytes made here as soon as the hash is taken. The caller's
    // Password string is not touched.
    latin1.fill('\0');
    // Compares with the hash kept in the user object, so the check needs no driver.
    return hash == mUsers[UserId]->PasswordHash();
}

bool cQtUserPermissionManager::isAllowed(int UserId, const QList<int>& Permisssions) const
{
    if (!ValidUser(UserId))
        return false;
    // Starts with no right set, so an empty list asks for nothing and is allowed for a valid user.
    sUserRights required;
    for (int right : Permisssions)
    {
        if (right < 0 || right >= NUMBER_OF_USER_PERMISSIONS)
        {
            LOG_ERROR("Permission out of range:%d max:%d", right, NUMBER_OF_USER_PERMISSIONS - 1);
            // A number outside the range is logged and left out, so the list {18, 200} is decided
            // by right 18 alone.
            continue;
        }
        required.Set(right);
    }
    // One comparison covers the whole list, and every right in it must be held. For {18, 20} the
    // first word of required is 0x140000, and holding just one of the two bits is not enough.
    return mUsers[UserId]->Rights().Includes(required);
}

bool cQtUserPermissionManager::isAllowedForCurrentUser(const QList<int>& Permisssions) const
{
    return isAllowed(CurrentUserId(), Permisssions);
}

// The id test comes first, so an unknown id gives false without mUsers being indexed.
bool cQtUserPermissionManager::isActiveUser(int UserId) const { return ValidUser(UserId) && mUsers[UserId]->active(); }
