/*
 * Gathers the QML warnings of a test process in one list and turns a non-empty list into a failing
 * exit code. Two paths lead to Record: the process-wide message handler and the warnings signal of
 * an engine given to WatchEngine. One mutex guards the list, since messages can come from any
 * thread. Finish belongs after the tests, as it sees only what was recorded by then.
 */
#include "qmltest.h"

#include "app/shell/quickdefaults.h"
#include "support/layoutcheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace qmltest
{
namespace
{

QMutex gMutex;
QStringList gWarnings;
QtMessageHandler gPrevious = nullptr;

void Record(const QString& text)
{
    QMutexLocker lock(&gMutex);
    gWarnings.append(text);
}

bool IsQmlCategory(const char* category)
{
    if (!category)
        return false;
    const QByteArray c(category);
    // The prefixes take in subcategories such as "qt.qml.binding", while "qml" and "js" must match
    // whole.
    return c == "qml" || c == "js" || c.startsWith("qt.qml") || c.startsWith("qt.quick");
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    if (warning && (IsQmlCategory(context.category) || msg.contains(QLatin1String(".qml:"))))
        Record(msg);
    if (gPrevious)
        gPrevious(type, context, msg);
}

}  // namespace

void PrepareEnvironment()
{
    UseApplicationQuickDefaults();
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/norvik-runtime-%1").arg(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

// Call it once: a second call would store Handler as its own predecessor, and it would call itself
// without end.
void InstallMessageHandler() { gPrevious = qInstallMessageHandler(&Handler); }

void WatchEngine(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral(NORVIK_QML_DIR));
    engine.rootContext()->setContextProperty(QStringLiteral("layoutCheck"), new cLayoutCheck(&engine));
    // An engine by default also prints its warnings, so one error can be recorded here and again
    // through Handler.
    QObject::connect(&engine, &QQmlEngine::warnings,
                     [](const QList<QQmlError>& warnings)
                     {
                         for (const QQmlError& e : warnings)
                             Record(e.toString());
                     });
}

int WarningCount()
{
    QMutexLocker lock(&gMutex);
    return int(gWarnings.size());
}

int Finish(int rc)
{
    QMutexLocker lock(&gMutex);
    if (gWarnings.isEmpty())
        return rc;
    // Not qWarning: a text with ".qml:" would return through Handler to Record, which would block
    // on the mutex held here.
    for (const QString& w : gWarnings)
        std::fprintf(stderr, "QML warning: %s\n", qPrintable(w));
    std::fprintf(stderr, "QML warning: %d in all; a QML test must run without any\n", int(gWarnings.size()));
    return rc ? rc : 1;
}

}  // namespace qmltest
