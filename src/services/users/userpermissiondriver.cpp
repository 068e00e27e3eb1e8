/*
 * Keeps a local copy of the users block and turns incoming messages into signals.
 * EntrypointMessage handles whole-block replies and library recalls itself and passes single-user
 * parameters to UsersParamMessage; each updates mCache under the mutex, then emits. The getters
 * read the same cache under the same mutex and return copies. In the other direction SendLogin
 * queues a message, which ActionTick flushes.
 */
#include "services/users/userpermissiondriver.h"

#include <cstring>

#include "mirror/state/library.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
using namespace UserBlock;
using tParam = cUserPermissionsRecipient::eParam;

// Guards each use of a user number as a record index: message byte 3 can be as high as 255, while
// the block has records for 0 to 10 only.
bool ValidUser(int user) { return user >= 0 && user < cQtUserPermissionDriver::kUserCount; }
}  // namespace

cQtUserPermissionDriver::cQtUserPermissionDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    // The cast gives null for an empty slot or another recipient type. The driver then still runs,
    // but whatever it would copy from the recipient stays as it was in the cache, which starts as
    // zeros.
    if (gCMNetSystem)
        mRecipient = dynamic_cast<cUserPermissionsRecipient*>(gCMNetSystem->mRecipients[DEST_USERS]);
    if (!mRecipient)
        LOG_ERROR("cQtUserPermissionDriver::%s No users recipient", "cQtUserPermissionDriver");

    for (UBYTE param :
         {tParam::PARAM_USER_NAME, tParam::PARAM_USER_ACTIVE, tParam::PARAM_USER_PASSWORD,
          tParam::PARAM_USER_PERMISSIONS, tParam::PARAM_USER_SCENE_RANGE_FROM, tParam::PARAM_USER_SCENE_RANGE_TO})
        Register(DEST_USERS, param, 0);
    Register(DEST_REGISTRY, kRegistryUsersRow, 0);
    // A recall names its user in byte 3 of the message, hence one registration for each user.
    for (UWORD user = 0; user < kUserCount; ++user)
        Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, user);
}

cQtUserPermissionDriver::~cQtUserPermissionDriver() = default;

void cQtUserPermissionDriver::ActionTick() { mQueue.Flush(); }

void cQtUserPermissionDriver::CopyFromRecipient(int user, ULONG offset, ULONG length)
{
    if (!mRecipient)
        return;
    // The cache has the same layout as the recipient's block, so one offset serves both. Nothing
    // is checked here: callers pass a valid user and a field that lies within the record.
    const ULONG at = RecordOffset(ULONG(user)) + offset;
    std::memcpy(mCache + at, mRecipient->GetUserBlock() + at, length);
}

void cQtUserPermissionDriver::EntrypointMessage(cCMNetMessage& msg)
{
    const UBYTE type = msg.GetType();
    if (type == TD_MT_USERS_SYNC_REPLY)
    {
        // The recipient has stored the block before the registry told us.
        {
            cDriverMutexLocker lock(mMutex);
            if (mRecipient)
                std::memcpy(mCache, mRecipient->GetUserBlock(), kSize);
        }
        emit SyncSignal();
        return;
    }
    if (type != TD_MT_PARAM)
        return;
    // The code below reads up to byte 6, so a shorter message must not get past this point.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cQtUserPermissionDriver::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_USERS)
    {
        UsersParamMessage(m);
        return;
    }
    // Byte 4 tells which kind of library was recalled; other kinds do not concern the users.
    if (m[1] == DEST_REGISTRY && m[2] == PARAM_BASE_LIB_RECALL && m[4] == LIB_TYPE_USER_PERMISSIONS)
    {
        const int user = m[3];
        if (!ValidUser(user))
            return;
        {
            cDriverMutexLocker lock(mMutex);
            // Only the rights are refreshed, as 32-bit words of four bytes each; name, password
            // and scene range stay as cached.
            CopyFromRecipient(user, kPermissions, 4 * kPermissionWords);
        }
        emit PermissionChangeSignal(user);
    }
}

void cQtUserPermissionDriver::UsersParamMessage(const UBYTE* m)
{
    const int user = m[3];
    if (!ValidUser(user))
        return;
    // The value is little-endian in bytes 5 and 6: 0x2C, 0x01 gives 300. Only the scene range
    // cases use it.
    const UWORD value = ReadLE16(m + 5);
    switch (m[2])
    {
        case tParam::PARAM_USER_NAME:
        {
            bool active = false;
            QString name;
            {
                cDriverMutexLocker lock(mMutex);
                // The name is taken from the recipient's record, not from the message, and decoded
                // into a local while the lock is held, so that the signal can go out after its
                // release.
                CopyFromRecipient(user, kName, kNameLength);
                active = Record(user)[kActive] != 0;
                name = DecodeUserName(Record(user) + kName);
            }
            // A new name of an inactive user is cached without a signal; CachedUserNameForId still
            // returns it.
            if (active)
                emit NameChangeSignal(user, name);
            break;
        }
        case tParam::PARAM_USER_ACTIVE:
        {
            {
                cDriverMutexLocker lock(mMutex);
                // The raw byte is cached, and any value other than 0 counts as active, here and
                // where the flag is read back.
                mCache[RecordOffset(ULONG(user)) + kActive] = m[5];
            }
            emit ActiveChangeSignal(user, m[5] != 0);
            break;
        }
        case tParam::PARAM_USER_PASSWORD:
        {
            bool active = false;
            {
                cDriverMutexLocker lock(mMutex);
                CopyFromRecipient(user, kPassword, 4);
                active = Record(user)[kActive] != 0;
            }
            // As with names, an inactive user's new hash is cached silently.
            if (active)
                emit PasswordChangeSignal(user);
            break;
        }
        case tParam::PARAM_USER_SCENE_RANGE_FROM:
        case tParam::PARAM_USER_SCENE_RANGE_TO:
        {
            const bool from = m[2] == tParam::PARAM_USER_SCENE_RANGE_FROM;
            // The administrator's range is fixed: the cache keeps it, the
            // manager is told all the same.
            if (user != 0)
            {
                cDriverMutexLocker lock(mMutex);
                // Both range ends share this case and differ only in the field written and the
                // signal sent.
                WriteLE16(mCache + RecordOffset(ULONG(user)) + (from ? kRangeFrom : kRangeTo), value);
            }
            if (from)
                emit SceneRangeFromChangeSignal(user, value);
            else
                emit SceneRangeToChangeSignal(user, value);
            break;
        }
        case tParam::PARAM_USER_PERMISSIONS:
        {
            {
                cDriverMutexLocker lock(mMutex);
                CopyFromRecipient(user, kPermissions, 4 * kPermissionWords);
            }
            emit PermissionChangeSignal(user);
            break;
        }
        default: break;
    }
}

QString cQtUserPermissionDriver::CachedUserNameForId(int userId) const
{
    // Refuses negative ids as well as those above 10, which would read outside the cache.
    if (!ValidUser(userId))
    {
        LOG_ERROR("%s User:%d too large!", "CachedUserNameForId", userId);
        return QString();
    }
    cDriverMutexLocker lock(mMutex);
    return DecodeUserName(Record(userId) + kName);
}

sUserRights cQtUserPermissionDriver::UserRights(int userId) const
{
    // The start of the default block is passed as a record, so an unknown id gets default rights
    // instead of an error.
    if (!ValidUser(userId))
        return sUserRights::FromRecord(cUserPermissionsRecipient::GetDefaultUserBlock());
    cDriverMutexLocker lock(mMutex);
    return sUserRights::FromRecord(Record(userId));
}

ULONG cQtUserPermissionDriver::CachedPasswordHash(int userId) const
{
    if (!ValidUser(userId))
        return 0;
    cDriverMutexLocker lock(mMutex);
    return ReadLE32(Record(userId) + kPassword);
}

void cQtUserPermissionDriver::CopyUserBlock(UBYTE out[UserBlock::kSize]) const
{
    // One lock spans the whole copy, so the caller never gets a block half updated by the dispatch
    // thread. The array size in the signature is not enforced: out must have room for kSize bytes.
    cDriverMutexLocker lock(mMutex);
    std::memcpy(out, mCache, kSize);
}

bool cQtUserPermissionDriver::SendLogin(int userId)
{
    if (!ValidUser(userId))
    {
        LOG_ERROR("cQtUserPermissionDriver::%s(%d) Invalid user", "SendLogin", userId);
        return false;
    }
    // For user 4 the bytes after the two destinations and the parameter are 4, 0, 0, 0.
    const UBYTE login[kParamMessageLength] = {DEST_USERS, DEST_USERS, tParam::PARAM_USER_LOGIN, UBYTE(userId), 0, 0, 0};
    mQueue.PushData(login, kParamMessageLength, TD_MT_PARAM, this);
    // Requested after the push, so that the scan finds the login already queued. The true returned
    // below means queued, not that the console has accepted the login.
    CMNetRequestScan(this);
    return true;
}
