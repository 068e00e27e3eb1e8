// A question a QML page asks and keeps answered: does user `userId` hold
// right `permission`?  Follows the user manager and evaluates again when the
// user, the right, the enable switch or the manager's data change.  Several
// changes in one pass of the event loop cause one evaluation.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "services/users/userpermissionmanager.h"
#include "services/users/userrecord.h"

class cQmlUserPermission : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY userIdChanged)
    Q_PROPERTY(unsigned int permission READ permission WRITE setPermission NOTIFY permissionChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isAllowed READ isAllowed NOTIFY isAllowedChanged)
    Q_PROPERTY(QString permissionString READ permissionString NOTIFY permissionStringChanged)
    Q_PROPERTY(cQtUserPermissionManager* manager READ manager WRITE setManager NOTIFY managerChanged)

public:
    explicit cQmlUserPermission(QObject* parent = nullptr);

    int userId() const { return mUserId; }
    unsigned int permission() const { return mPermission; }
    bool enabled() const { return mEnabled; }
    bool isAllowed() const { return mIsAllowed; }
    QString permissionString() const { return mPermissionString; }
    cQtUserPermissionManager* manager() const { return mManager; }

    // A right above 123 is logged and ignored.
    void setPermission(unsigned int permission);
    // A user outside 0 to 10 is logged and ignored.
    void setUserId(int userId);
    void setEnabled(bool enabled);
    void setManager(cQtUserPermissionManager* manager);

signals:
    void userIdChanged();
    void permissionChanged();
    void isAllowedChanged();
    void enabledChanged();
    void managerChanged();
    void permissionStringChanged();

public slots:
    void EvaluatePermission();
    void UserPermissionChangeSlot(int UserId);
    void UserPermissionSyncCompleteSlot();

private:
    void QueueEvaluation();
    void CopyRights();
    void UpdatePermissionString();

    unsigned int mPermission = 0;
    int mUserId = 0;
    bool mIsAllowed = true;
    bool mEnabled = true;
    bool mEvaluationPending = false;
    QPointer<cQtUserPermissionManager> mManager;  // not owned
    sUserRights mRights;
    QString mPermissionString;
};
