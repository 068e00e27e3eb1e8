/*
 * Holds the data of a console user and a mirror that shows another user's data. The getters read
 * through mShown while the setters write mOwn; in a plain user both are the same data, but in a
 * mirror mShown points into the target. Changes therefore have to be made on the target, whose
 * signals the mirror passes on.
 */
#include "services/users/user.h"

cQtUser::cQtUser(int userId, QObject* parent) : iQtMenuItemInterface(parent)
{
    mOwn.userId = userId;
    // The login picker listens to the item interface's signals, so each change of a shown property
    // is passed on under its item name.
    connect(this, &cQtUser::nameChanged, this, &iQtMenuItemInterface::buttonTextChanged);
    connect(this, &cQtUser::activeChanged, this, &iQtMenuItemInterface::enabledChanged);
    connect(this, &cQtUser::userIdChanged, this, &iQtMenuItemInterface::valueChanged);
}

QString cQtUser::toString() const
{
    return QStringLiteral("id:%1 name:%2 active:%3").arg(userId()).arg(name()).arg(active() ? 1 : 0);
}

void cQtUser::SetName(const QString& name)
{
    if (mOwn.name == name)
        return;
    mOwn.name = name;
    // The Latin-1 copy is cut to 16 characters while the full name is kept: "Administrator Two" is
    // stored here as "Administrator Tw".
    mOwn.latin1Name = name.toLatin1().left(qsizetype(UserBlock::kNameLength));
    emit nameChanged();
}

void cQtUser::SetActive(bool active)
{
    if (mOwn.active == active)
        return;
    mOwn.active = active;
    emit activeChanged();
}

void cQtUser::SetSceneRangeFrom(UWORD from)
{
    if (mOwn.sceneRangeFrom == from)
        return;
    mOwn.sceneRangeFrom = from;
    emit sceneRangeFromChanged();
}

void cQtUser::SetSceneRangeTo(UWORD to)
{
    if (mOwn.sceneRangeTo == to)
        return;
    mOwn.sceneRangeTo = to;
    emit sceneRangeToChanged();
}

void cQtUser::SetScene(UWORD scene)
{
    if (mOwn.scene == scene)
        return;
    mOwn.scene = scene;
    emit sceneChanged();
}

void cQtUser::LoadFromRecord(const UBYTE* record)
{
    using namespace UserBlock;
    SetName(DecodeUserName(record + kName));
    SetActive(record[kActive] != 0);
    SetSceneRangeFrom(ReadLE16(record + kRangeFrom));
    SetSceneRangeTo(ReadLE16(record + kRangeTo));
    SetScene(ReadLE16(record + kCurrentScene));
    // Rights and hash change without a signal, so a slot run by one of the signals above still
    // reads the previous ones.
    SetRights(sUserRights::FromRecord(record));
    SetPasswordHash(ReadLE32(record + kPassword));
}

cQtCurrentUser::cQtCurrentUser(cQtUser* target, QObject* parent) : cQtUser(target ? target->userId() : 0, parent)
{
    Retarget(target, false);
}

void cQtCurrentUser::Retarget(cQtUser* target, bool emitChanges)
{
    // A null target keeps what is shown; from the constructor, that is the mirror's own empty user
    // 0.
    if (!target)
        return;
    // Without this the previous user's changes would still be signalled as changes of the mirror.
    for (const QMetaObject::Connection& c : mConnections)
        disconnect(c);
    mConnections.clear();

    // Copied by value before mShown moves, as the comparisons below need the old values.
    const sUserData before = *mShown;
    mTarget = target;
    // Points into the target's own data, so the target must stay alive for as long as it is shown.
    mShown = target->ShownData();
    mConnections = {
        connect(target, &cQtUser::nameChanged, this, &cQtUser::nameChanged),
        connect(target, &cQtUser::activeChanged, this, &cQtUser::activeChanged),
        connect(target, &cQtUser::sceneRangeFromChanged, this, &cQtUser::sceneRangeFromChanged),
        connect(target, &cQtUser::sceneRangeToChanged, this, &cQtUser::sceneRangeToChanged),
        connect(target, &cQtUser::sceneChanged, this, &cQtUser::sceneChanged),
    };
    if (!emitChanges)
        return;
    if (before.userId != mShown->userId)
        emit userIdChanged();
    if (before.name != mShown->name)
        emit nameChanged();
    if (before.active != mShown->active)
        emit activeChanged();
    if (before.sceneRangeFrom != mShown->sceneRangeFrom)
        emit sceneRangeFromChanged();
    if (before.sceneRangeTo != mShown->sceneRangeTo)
        emit sceneRangeToChanged();
    if (before.scene != mShown->scene)
        emit sceneChanged();
}
