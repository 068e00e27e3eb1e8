// The users QML bench: the hub fixture, a user manager over it as
// "userPermissionManager", and "users", which edits and delivers users
// blocks and rights messages as the console sends them and records the log.
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>

#include "../usersfixture.h"
#include "services/users/qmluserpermission.h"
#include "services/users/userpermissionmanager.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

namespace
{
QMutex gLogMutex;
QStringList gLog;
QtMessageHandler gPrevious = nullptr;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    {
        QMutexLocker lock(&gLogMutex);
        gLog.append(msg);
    }
    if (gPrevious)
        gPrevious(type, context, msg);
}
}  // namespace

class cUsersBench : public QObject
{
    Q_OBJECT

public:
    cUsersBench(cQmlHubFixture* hub, QObject* parent) : QObject(parent), mHub(hub) {}
    // Puts the previous handler back unless another has replaced ours since.
    ~cUsersBench() override
    {
        if (!mLogging)
            return;
        const QtMessageHandler current = qInstallMessageHandler(gPrevious);
        if (current != &Record)
            qInstallMessageHandler(current);
    }

    // A block with no user active and no rights.
    Q_INVOKABLE void clear() { mBlock = sTestUsersBlock(); }
    Q_INVOKABLE void setActive(int user, bool active) { mBlock.Record(user)[UserBlock::kActive] = active ? 1 : 0; }
    Q_INVOKABLE void setName(int user, const QString& name) { mBlock.Name(user, name.toLatin1().constData()); }
    Q_INVOKABLE void setRight(int user, int right, bool on) { mBlock.Right(user, right, on); }
    // The edited block from the console (delivered now; the manager hears of
    // it once the event loop turns).
    Q_INVOKABLE void sendBlock() { Deliver(users::BlockMessage(mBlock.bytes)); }
    // The default block, as the offline sync delivers it.
    Q_INVOKABLE void sendDefaultBlock()
    {
        cCMNetMessage m;
        cUserPermissionsRecipient::BuildDefaultUsersMessage(m);
        Deliver(m);
    }
    // A rights message for one user with the edited block's rights of it.
    Q_INVOKABLE void sendRights(int user) { Deliver(users::RightsMessage(UBYTE(user), mBlock.Record(user))); }

    // Starts recording on first use: by then the test runner's own handler
    // is in place, and each line still reaches it.
    Q_INVOKABLE void clearLog()
    {
        if (!mLogging)
        {
            gPrevious = qInstallMessageHandler(&Record);
            mLogging = true;
        }
        QMutexLocker lock(&gLogMutex);
        gLog.clear();
    }
    Q_INVOKABLE int logCount(const QString& text) const
    {
        QMutexLocker lock(&gLogMutex);
        int n = 0;
        for (const QString& line : gLog)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

private:
    void Deliver(cCMNetMessage m) { mHub->Fixture().Deliver(m, nullptr); }

    cQmlHubFixture* mHub;
    sTestUsersBlock mBlock;
    bool mLogging = false;
};

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::Uncreatable<cQtUserPermissionManager>("QtUserPermissionManager");
    qmltypes::Uncreatable<cQtUser>("QtUser");
    qmltypes::Creatable<cQmlUserPermission>("QmlUserPermission");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* manager = new cQtUserPermissionManager;
    hub->AtTeardown([manager] { delete manager; });
    engine.rootContext()->setContextProperty(QStringLiteral("userPermissionManager"), manager);
    engine.rootContext()->setContextProperty(QStringLiteral("users"), new cUsersBench(hub, &engine));
}

#include "setup.moc"
