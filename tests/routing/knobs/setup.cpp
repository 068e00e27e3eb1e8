// The processing pages' bench with the application's full makers (every tab,
// the FX unit's included) and a watch on the log: `logWatch.lines()` gives
// every line of warning or error level since `logWatch.clear()`.
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QQmlContext>
#include <QStringList>

#include "processing/qml/processingbench.h"
#include "routing/sends/routingmakers.h"

namespace
{

QMutex gMutex;
QStringList gLines;
QStringList gBoot;  // the lines before the first clear: those of building the bench
bool gBooted = false;
QtMessageHandler gPrevious = nullptr;

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool loud = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&gMutex);
        if (loud || message.contains(QLatin1String("ERROR: ")))
            gLines.append(message);
        previous = gPrevious;
    }
    if (previous != nullptr)
        previous(type, context, message);
}

class cLogWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE QStringList lines() const
    {
        QMutexLocker lock(&gMutex);
        return gLines;
    }
    Q_INVOKABLE QStringList bootLines() const
    {
        QMutexLocker lock(&gMutex);
        return gBoot;
    }
    // Clears the lines and (again) puts the watch in front of the handler
    // the test runner installed when the tests began.
    Q_INVOKABLE void clear()
    {
        QMutexLocker lock(&gMutex);
        if (!gBooted)
            gBoot = gLines;
        gBooted = true;
        gLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(&Watch);
        if (previous != &Watch)
            gPrevious = previous;
    }
};

}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    if (gPrevious == nullptr)
        gPrevious = qInstallMessageHandler(&Watch);
    InstallEditorBench(engine, "NorvikKnobsTest", "tst_qml_knobs", RoutingChannelHolderMakers());
    engine.rootContext()->setContextProperty("logWatch", new cLogWatch(&engine));
}

#include "setup.moc"
