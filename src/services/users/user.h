// One console user as QML sees it (also an item of the login picker), and the
// current-user mirror that shows whichever user is logged in.
//
// GUI thread only.  The password hash is kept for the manager's password
// check and is never offered to QML.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>

#include "listmodels/menus/menuitem.h"
#include "protocol/wire/types.h"
#include "services/users/userrecord.h"

struct sUserData
{
    int userId = 0;
    QString name;
    sUserRights rights;
    QByteArray latin1Name;  // the name as up to 16 Latin-1 characters
    ULONG passwordHash = 0;
    UWORD scene = 0;
    UWORD sceneRangeFrom = 0;
    UWORD sceneRangeTo = 0;
    bool active = false;
};

class cQtUser : public iQtMenuItemInterface
{
    Q_OBJECT
    Q_PROPERTY(int userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int sceneRangeFrom READ sceneRangeFrom NOTIFY sceneRangeFromChanged)
    Q_PROPERTY(int sceneRangeTo READ sceneRangeTo NOTIFY sceneRangeToChanged)
    Q_PROPERTY(int scene READ scene NOTIFY sceneChanged)

public:
    // A user with an empty name, no rights, inactive.
    explicit cQtUser(int userId, QObject* parent = nullptr);

    int userId() const { return mShown->userId; }
    QString name() const { return mShown->name; }
    bool active() const { return mShown->active; }
    int sceneRangeFrom() const { return mShown->sceneRangeFrom; }
    int sceneRangeTo() const { return mShown->sceneRangeTo; }
    int scene() const { return mShown->scene; }
    const sUserRights& Rights() const { return mShown->rights; }
    ULONG PasswordHash() const { return mShown->passwordHash; }
    QByteArray Latin1Name() const { return mShown->latin1Name; }
    // The data shown (the mirror shows its target's).
    const sUserData* ShownData() const { return mShown; }

    // As a menu item: the name, the id and the active flag; nothing can be
    // set through the item interface.
    QString buttonText() const override { return name(); }
    int value() const override { return userId(); }
    bool enabled() const override { return active(); }
    // "id:4 name:User 4 active:1"
    QString toString() const override;

    // The manager's setters: store and signal only on change (the rights and
    // the hash without a signal).
    void SetName(const QString& name);
    void SetActive(bool active);
    void SetSceneRangeFrom(UWORD from);
    void SetSceneRangeTo(UWORD to);
    void SetScene(UWORD scene);
    void SetRights(const sUserRights& rights) { mOwn.rights = rights; }
    void SetPasswordHash(ULONG hash) { mOwn.passwordHash = hash; }
    // Name, active, scene range from and to and scene value (each with its
    // signal on change), then rights and hash, from a 64-byte user record.
    void LoadFromRecord(const UBYTE* record);

signals:
    void userIdChanged();
    void nameChanged();
    void activeChanged();
    void permissionChanged();
    void sceneRangeFromChanged();
    void sceneRangeToChanged();
    void sceneChanged();

protected:
    sUserData mOwn;
    const sUserData* mShown = &mOwn;  // mOwn, or the target's data in the mirror
};

// Shows another user's data and forwards that user's change signals; the
// manager points it at the logged-in user.
class cQtCurrentUser : public cQtUser
{
    Q_OBJECT

public:
    // Shows `target` (no change signals).
    explicit cQtCurrentUser(cQtUser* target, QObject* parent = nullptr);

    // Shows `target` from now on; with emitChanges, every shown field that
    // differs from what was shown before signals its change.
    void Retarget(cQtUser* target, bool emitChanges);
    cQtUser* Target() const { return mTarget; }

private:
    cQtUser* mTarget = nullptr;  // a sibling user of the manager; not owned
    QList<QMetaObject::Connection> mConnections;
};
