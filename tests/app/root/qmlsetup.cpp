// The Quick Test of the main document: the whole application behind the
// test's engine (registration, console system, network connection,
// application object, running flag), settings and data in a temporary
// folder; taken down when the engine goes.  "probe" in QML answers what the
// document cannot see itself.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "mainworld.h"

namespace
{
class cRootProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The root, as the code reaches it (null before the document loads).
    Q_INVOKABLE QObject* root() const { return cConnectionInterfaceBase::Instance(); }
    Q_INVOKABLE void reportError(const QString& title, const QString& text) { cApplication::ErrorMessage(title, text); }
    Q_INVOKABLE int currentUserId() const
    {
        cConnectionInterface* root = cConnectionInterface::Instance();
        return root ? root->userPermissionManager()->CurrentUserId() : -1;
    }
};

QTemporaryDir* sStore = nullptr;
ConnectionWorld* sWorld = nullptr;
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    if (!sStore)
    {
        sStore = new QTemporaryDir();
        MainWorld::Prepare(*sStore);
    }
    sWorld = new ConnectionWorld();
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), new cRootProbe(&engine));
    // The engine deletes the root (its singleton) first; the world goes after.
    QObject::connect(&engine, &QObject::destroyed,
                     []
                     {
                         delete sWorld;
                         sWorld = nullptr;
                     });
}

#include "qmlsetup.moc"
