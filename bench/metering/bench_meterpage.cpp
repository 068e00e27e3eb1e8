// bench_meterpage: the Meters page in a 1280 x 800 window of the application
// window's colour (Mesa's software OpenGL under xvfb-run; the Qt Quick software
// backend draws no custom geometry), with 122 meters each on its own driver and both analysers, fed
// type-6, type-7 and type-22 messages at 25 per second each through the
// console family hub's ring and dispatch thread (no network).  Reports the
// process CPU over the measured time as a share of one core, and the frames
// per second.  Not pass/fail.
//
//   xvfb-run -a -s '-screen 0 1920x1200x24' bench_meterpage [seconds=30]
//
// Diagnostics (environment): NORVIK_BENCH_PAGE=empty measures the floor, the
// same window with an opaque background and one small square moved on every
// 40 ms tick (any other value: a QML file to load instead of the page);
// NORVIK_BENCH_FEED=none|6 sends no messages or only type 6;
// NORVIK_BENCH_QML_DIR loads another QML tree; NORVIK_BENCH_SHOT=file.png
// saves the last frame.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "../../tests/support/driverfixture.h"
#include "app/shell/quickdefaults.h"
#include "channels/rta/rtamanager.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "meterfeed.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/users/userpermissionmanager.h"
#include "support/qmlrta.h"

namespace
{
constexpr int kMeters = 122;
using meterfeed::CpuSeconds;
using meterfeed::Fill;
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QSG_RHI_BACKEND", "opengl");
    if (qEnvironmentVariableIsEmpty("LIBGL_ALWAYS_SOFTWARE"))
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QTemporaryDir store;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(store.path()));
    QGuiApplication app(argc, argv);
    UseApplicationQuickDefaults();
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_meterpage"));
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    qmltypes::RegisterAnalysers();

    auto fixture = std::make_unique<DriverFixture>();
    CreateLocalResponders(fixture->Hub());
    cConnectionManager* connection = MakeOfflineConnection(&app);
    cQtUserPermissionManager users;
    cIndicatorManager* indicators = nullptr;
    cChannelManager* channels = nullptr;
    cRTAManager* rta0 = nullptr;
    cRTAManager* rta1 = nullptr;
    {
        cCMNetLocker lock;
        indicators = new cIndicatorManager(nullptr);
        channels = new cChannelManager(&fixture->Hub().BoxInfo());
        rta0 = new cRTAManager(0, connection, channels, &users);
        rta1 = new cRTAManager(1, connection, channels, &users);
    }

    auto view = std::make_unique<QQuickView>();
    // NORVIK_BENCH_QML_DIR: another QML tree to load (to compare versions).
    const QString qmlDir = qEnvironmentVariable("NORVIK_BENCH_QML_DIR");
    view->engine()->addImportPath(qmlDir.isEmpty() ? QStringLiteral(NORVIK_QML_DIR) : qmlDir);
    view->setColor(ApplicationWindowColour(*view->engine()));
    QQmlContext* context = view->rootContext();
    context->setContextProperty("channelManager", channels);
    context->setContextProperty("rtaManager", rta0);
    context->setContextProperty("rtaPEQManager", rta1);
    context->setContextProperty("extraDrivers", QVariantList());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // NORVIK_BENCH_PAGE=empty measures the floor: the same window, nearly
    // empty, redrawn at the same rate; any other value is a QML file to load
    // instead of the page (variants while profiling).
    const QString page = qEnvironmentVariable("NORVIK_BENCH_PAGE");
    const bool empty = page == QLatin1String("empty");
    view->setSource(QUrl::fromLocalFile(empty            ? QStringLiteral(NORVIK_BENCH_EMPTY_PAGE)
                                        : page.isEmpty() ? QStringLiteral(NORVIK_BENCH_PAGE)
                                                         : page));
    if (view->status() != QQuickView::Ready)
    {
        for (const QQmlError& e : view->errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view->resize(1280, 800);
    view->show();

    // The bridge's meters, completed up to 122 with further metering points.
    int bridge = 0;
    std::vector<QQuickItem*> walk{view->rootObject()};
    while (!walk.empty())
    {
        QQuickItem* item = walk.back();
        walk.pop_back();
        for (QQuickItem* child : item->childItems())
            walk.push_back(child);
        if (empty)
            break;
        if ((item->objectName() == "meter" || item->objectName() == "rightMeter") && item->isVisible() &&
            item->property("driver").value<QObject*>())
            ++bridge;
    }
    std::vector<cMeteringDriver*> extras;
    QVariantList extraList;
    {
        cCMNetLocker lock;
        const int points[] = {2, 4, 6, 9};
        for (int i = 0; !empty && bridge + int(extras.size()) < kMeters; ++i)
        {
            auto* d = new cMeteringDriver(cMeteringDriverBase::SOURCE_INPUT, i % 48, points[(i / 48) % 4],
                                          cMeteringDriverBase::SIDE_LEFT);
            extras.push_back(d);
            extraList.append(QVariant::fromValue(static_cast<QObject*>(d)));
        }
    }
    context->setContextProperty("extraDrivers", extraList);

    fixture->StartThreads();
    cCMNetMessage inputs(1056, 6), mixes(1352, 7), analyser(1168, 22);
    for (cCMNetMessage* m : {&inputs, &mixes, &analyser})
        m->SetFramingFlag(1);
    int step = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout,
                     [&]
                     {
                         for (cCMNetMessage* m : {&inputs, &mixes, &analyser})
                         {
                             Fill(*m, step);
                             fixture->Hub().PostMessage(*m);
                         }
                         ++step;
                     });
    // Diagnostics: NORVIK_BENCH_FEED=none|6|22 limits the streams.
    const QByteArray only = qgetenv("NORVIK_BENCH_FEED");
    if (only != "none")
        feed.start(40);
    if (only == "6")
        analyser.mType = 6, mixes.mType = 6;

    long frames = 0;
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    double cpuStart = 0.0;
    long framesStart = 0;
    QElapsedTimer clock;
    QTimer::singleShot(3000,
                       [&]
                       {
                           cpuStart = CpuSeconds();
                           framesStart = frames;
                           clock.start();
                           QTimer::singleShot(seconds * 1000, &app,
                                              [&]
                                              {
                                                  // NORVIK_BENCH_SHOT=file.png saves the last frame.
                                                  const QString shot = qEnvironmentVariable("NORVIK_BENCH_SHOT");
                                                  if (!shot.isEmpty())
                                                      view->grabWindow().save(shot);
                                                  app.quit();
                                              });
                       });
    app.exec();
    const double wall = double(clock.elapsed()) / 1000.0;
    const double cpu = CpuSeconds() - cpuStart;
    std::printf(
        "bench_meterpage: %d meters (%d bridge, %zu further), both analysers, %d messages/s each of types 6, 7, 22\n",
        bridge + int(extras.size()), bridge, extras.size(), 25);
    std::printf("  measured %.1f s: process CPU %.2f %% of one core, %.1f frames/s, renderer %s\n", wall,
                100.0 * cpu / wall, double(frames - framesStart) / wall,
                qPrintable(qEnvironmentVariable("QSG_RHI_BACKEND")));

    feed.stop();
    fixture->StopThreads();
    view.reset();
    cCMNetLocker lock;
    for (cMeteringDriver* d : extras)
        delete d;
    delete rta1;
    delete rta0;
    delete channels;
    delete indicators;
    return 0;
}
