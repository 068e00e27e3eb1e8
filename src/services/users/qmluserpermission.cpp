/*
 * Answers a permission question from a private copy of one user's rights. The setters and the
 * manager's signals refresh that copy, and EvaluatePermission turns it into mIsAllowed, signalling
 * only when the answer flips. Property changes go through QueueEvaluation, so their answer follows
 * in a later pass of the event loop, while changes signalled by the manager are evaluated at once.
 */
#include "services/users/qmluserpermission.h"

#include "protocol/wire/log.h"

cQmlUserPermission::cQmlUserPermission(QObject* parent) : QObject(parent) {}

void cQmlUserPermission::setPermission(unsigned int permission)
{
    if (permission >= unsigned(cQtUserPermissionManager::NUMBER_OF_USER_PERMISSIONS))
    {
        LOG_ERROR("%s(%u) Invalid permission", "setPermission", permission);
        return;
    }
    if (permission == mPermission)
        return;
    mPermission = permission;
    emit permissionChanged();
    UpdatePermissionString();
    // While disabled the answer is true whatever the right, and setEnabled queues the evaluation
    // that picks up the new value.
    if (mEnabled)
        QueueEvaluation();
}

void cQmlUserPermission::setUserId(int userId)
{
    if (userId < 0 || userId >= cQtUserPermissionManager::kUserCount)
    {
        LOG_ERROR("%s(%d) Invalid user", "setUserId", userId);
        return;
    }
    if (userId == mUserId)
        return;
    mUserId = userId;
    CopyRights();
    emit userIdChanged();
    if (mEnabled)
        QueueEvaluation();
}

void cQmlUserPermission::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    emit enabledChanged();
    QueueEvaluation();
}

void cQmlUserPermission::setManager(cQtUserPermissionManager* manager)
{
    if (manager == mManager)
        return;
    // Cuts only the old manager's connections to this object, as its signals would otherwise keep
    // triggering evaluations here.
    if (mManager)
        mManager->disconnect(this);
    mManager = manager;
    if (mManager)
    {
        connect(mManager, &cQtUserPermissionManager::userPermissionChangeSignal, this,
                &cQmlUserPermission::UserPermissionChangeSlot);
        connect(mManager, &cQtUserPermissionManager::syncCompleteSignal, this,
                &cQmlUserPermission::UserPermissionSyncCompleteSlot);
    }
    UpdatePermissionString();
    CopyRights();
    QueueEvaluation();
    emit managerChanged();
}

void cQmlUserPermission::QueueEvaluation()
{
    if (mEvaluationPending)
        return;
    mEvaluationPending = true;
    QMetaObject::invokeMethod(this, &cQmlUserPermission::EvaluatePermission, Qt::QueuedConnection);
}

void cQmlUserPermission::CopyRights()
{
    if (mManager)
        mRights = mManager->UserRights(mUserId);
}

void cQmlUserPermission::UpdatePermissionString()
{
    QString text;
    if (mManager)
    {
        const QStringList& strings = mManager->permissionStrings();
        // A right beyond the end of the list, or no manager, gives an empty text.
        if (mPermission < unsigned(strings.size()))
            text = strings[qsizetype(mPermission)];
    }
    if (text == mPermissionString)
        return;
    mPermissionString = text;
    emit permissionStringChanged();
}

void cQmlUserPermission::EvaluatePermission()
{
    // Cleared before the signal below, so that a slot changing a property can queue another
    // evaluation.
    mEvaluationPending = false;
    const bool allowed = !mEnabled || !mManager || mRights.Has(int(mPermission));
    if (allowed == mIsAllowed)
        return;
    mIsAllowed = allowed;
    emit isAllowedChanged();
}

void cQmlUserPermission::UserPermissionChangeSlot(int UserId)
{
    if (UserId != mUserId)
        return;
    CopyRights();
    EvaluatePermission();
}

void cQmlUserPermission::UserPermissionSyncCompleteSlot()
{
    CopyRights();
    EvaluatePermission();
}
