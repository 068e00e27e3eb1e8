// The bridge between the console's users block (DEST_USERS) and the user
// manager: keeps its own copy of the block, follows every change of a user
// and tells the manager through queued Qt signals; sends the login message.
//
// Threads: EntrypointMessage and ActionTick run on the dispatch thread; the
// manager reads the cache on the GUI thread.  The cache is touched only under
// the driver's mutex and every signal is emitted after it is released.  The
// login crosses to the dispatch thread through the deferred queue.
//
// The password hash stays in C++: no signal carries it (a signal of an object
// QML can reach is readable there); the manager reads it from the cache.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "protocol/wire/types.h"
#include "services/users/userrecord.h"

class cQtUserPermissionDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr int kUserCount = int(UserBlock::kUserCount);
    // DEST_REGISTRY row informed of a users block (message type 21).
    static constexpr UBYTE kRegistryUsersRow = 27;

    // Caller holds the global lock.
    explicit cQtUserPermissionDriver(QObject* parent = nullptr);
    // Caller holds the global lock; unsent logins are dropped.
    ~cQtUserPermissionDriver() override;

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cQtUserPermissionDriver"; }

    // Any thread.  The cached name of a user (Latin-1); empty and logged
    // above 10.
    QString CachedUserNameForId(int userId) const;
    // The cached rights of user 0 to 10; for any other id the rights of the
    // first record of the default users block.
    sUserRights UserRights(int userId) const;
    // The cached password hash of user 0 to 10, 0 for any other id.  Never
    // log it and never hand it to QML.
    ULONG CachedPasswordHash(int userId) const;
    // A copy of the whole cached block (720 bytes).
    void CopyUserBlock(UBYTE out[UserBlock::kSize]) const;

    // GUI thread.  Queues the login of user 0 to 10 (DEST_USERS parameter
    // 19, the user in byte 3) for the next tick A; false (logged) for any
    // other id.
    bool SendLogin(int userId);

signals:
    void SyncSignal();
    void NameChangeSignal(int UserId, QString Name);
    void ActiveChangeSignal(int UserId, bool Active);
    void PasswordChangeSignal(int UserId);
    void PermissionChangeSignal(int UserId);
    void SceneRangeFromChangeSignal(int UserId, int From);
    void SceneRangeToChangeSignal(int UserId, int To);

private:
    void UsersParamMessage(const UBYTE* m);
    // Copies `length` bytes at `offset` of user's record from the recipient
    // into the cache.  Caller holds mMutex.
    void CopyFromRecipient(int user, ULONG offset, ULONG length);
    const UBYTE* Record(int user) const { return mCache + UserBlock::RecordOffset(ULONG(user)); }

    cUserPermissionsRecipient* mRecipient = nullptr;  // the hub's; not owned
    mutable cDriverMutex mMutex;                      // guards mCache
    UBYTE mCache[UserBlock::kSize] = {};
    cDeferredMessageQueue mQueue;
};
