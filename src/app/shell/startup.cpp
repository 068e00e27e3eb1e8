/*
 * Runs the application from the taking of the data folder to the last delete. RunApplication
 * builds in layers, the console system, then the application object with its threads, then the QML
 * engine, and removes them from the top down, so that each layer goes while those it rests on
 * still exist. The process steps and the start time come before it, from the caller.
 */
#include "app/shell/startup.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "app/shell/quickdefaults.h"
#include "app/shell/singlerun.h"
#include "metering/imagefx/imagefx.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"

namespace
{
// 0 until NoteStartTime is called; the boot time logged below would then count from the epoch.
qint64 sStartTime = 0;
}  // namespace

bool PrepareProcessEnvironment()
{
    qputenv("QT_ANDROID_ENABLE_WORKAROUND_TO_DISABLE_PREDICTIVE_TEXT", "1");
    if (qgetenv("QSG_RENDERER_DEBUG") != "render")
        return false;
    qInstallMessageHandler(DebugMessageHandler);
    return true;
}

void DebugMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    switch (type)
    {
        case QtDebugMsg: std::fprintf(stdout, "Debug: %s\n", text.constData()); break;
        case QtWarningMsg: std::fprintf(stdout, "Warning: %s\n", text.constData()); break;
        case QtCriticalMsg: std::fprintf(stdout, "Critical: %s\n", text.constData()); break;
        case QtFatalMsg:
            std::fprintf(stdout, "Fatal: %s\n", text.constData());
            // abort need not flush the stream, so the last message is pushed out first.
            std::fflush(stdout);
            std::abort();
        case QtInfoMsg: std::fprintf(stdout, "Info: %s\n", text.constData()); break;
    }
    std::fflush(stdout);
}

void NoteStartTime() { sStartTime = QDateTime::currentMSecsSinceEpoch(); }

qint64 StartTime() { return sStartTime; }

int RunApplication(void (*registerQmlTypes)())
{
    const QString applicationName = ApplicationNameText();
    // Both names go into the AppLocalDataLocation path, so they are set before the folder is asked
    // for.
    QCoreApplication::setOrganizationName(QLatin1String(kOrganisationName));
    QCoreApplication::setApplicationName(applicationName);

    // One copy per user's data: before anything there is read, recovered or
    // shown, a later start hands over to the running copy and ends.
    cSingleRun single(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    // single is a local made before everything else, so its lock outlasts the whole tear-down
    // below.
    const cSingleRun::eStart start = single.Start();
    if (!single.Line().isEmpty())
    {
        std::fprintf(stderr, "%s\n", qPrintable(single.Line()));
        std::fflush(stderr);
    }
    // Nothing has been built yet, so there is nothing to tear down on this way out.
    if (start != cSingleRun::eStart::First)
        return start == cSingleRun::eStart::HandedOver ? 0 : 1;
    // The signal arrives through the event queue, so a request made during start-up waits there,
    // though its sender already has the answer.
    QObject::connect(&single, &cSingleRun::raiseRequested,
                     []
                     {
                         const int raised = RaiseTopLevelWindows();
                         qDebug().noquote()
                             << (raised > 0 ? QStringLiteral("Another start: the window was brought forward")
                                            : QStringLiteral("Another start: no window to bring forward"));
                     });

    if (registerQmlTypes)
        registerQmlTypes();
    UseApplicationQuickDefaults();

    cCMNetSystem* system = CreateCMNetSystem();
    // Must follow CreateCMNetSystem, which installs the factory of the connection.
    if (cNetworkConnection* network = cNetworkConnection::Instance())
        network->InitialiseLostComms();

    cApplication* application = cApplication::Instance();
    // The name has no lock of its own, so it is set before any of the application's threads start.
    application->SetApplicationName(applicationName);
    application->StartThreads();

    auto* engine = new QQmlApplicationEngine();
    // The shared controls are compiled in under "qrc:/controls".
    engine->addImportPath(QStringLiteral("qrc:/"));
    // Recoloured and greyed compiled-in artwork ("image://TDImageFX/...").
    AddImageFXProvider(*engine);
    // The import path and the image provider must be in place by now, as the document resolves its
    // imports while loading.
    engine->load(QUrl(QStringLiteral("qrc:/main.qml")));

    qDebug() << "Booted in: " << QDateTime::currentMSecsSinceEpoch() - StartTime() << "ms";
    SetCMNetRunning(true);
    const int result = QGuiApplication::exec();

    SetCMNetRunning(false);
    // The QML objects go first, while the application object and the console system they may use
    // still exist.
    delete engine;
    cApplication::Destroy();
    if (cNetworkConnection* network = cNetworkConnection::Existing())
        network->UninitialiseLostComms();
    cNetworkConnection::DeleteInstance();
    CMNetShutdown();
    // Last, after the threads' owner and the network connection are gone.
    delete system;
    qDebug() << "App finished";
    return result;
}
