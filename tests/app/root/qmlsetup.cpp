// The Quick Test of the main document: the whole application behind the
// test's engine (registration, console system, network connection,
// application object, running flag), settings and data in a temporary
// folder, and a fresh home: HOME an empty folder of its own, as a new user's
// is; taken down when the engine goes.  "probe" in QML answers what the
// document cannot see itself.
#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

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

}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    static QTemporaryDir home;
    if (home.isValid() && QDir(home.path()).mkpath(QStringLiteral("home")))
        qputenv("HOME", QDir(home.path()).filePath(QStringLiteral("home")).toUtf8());
    InstallMainWorld(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), new cRootProbe(&engine));
}

#include "qmlsetup.moc"
