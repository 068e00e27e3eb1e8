// bench_processingpage: the Processing page on the tab its argument names
// ("geq": aux 1's graphic EQ with its analyser; "preamp": input 1's input
// section; "peq": input 1's parametric EQ with its graph, analyser and
// meters; "peqdrag": the same with band 2 dragged on the graph, its
// frequency moved every 40 ms; "comp": input 1's compressor with its
// transfer curve and meters, the threshold handle dragged, one step every
// 40 ms; "fx-dyneq" and "fx-mbc4": FX return 2's FX Unit tab with unit 1
// running the dynamic EQ or the four-band compressor, whose gain-reduction
// meters move with the type-7 messages, so that the multiband graph
// recomputes every 80 ms) in a
// 1280 x 800 window of the application window's colour (Mesa's software
// OpenGL under xvfb-run), the editor over the whole page (the strips folded
// away), while type-6, type-7 and type-22 messages arrive at 25 per second
// each through the console family hub's ring and dispatch thread (no
// network).  It measures
// an empty window of the same size redrawn 25 times a second (the floor) and
// the page in four turns each, alternating, each turn after a 3 s settle,
// and prints the process CPU of both as a share of one core, their frames
// per second and the ratio.  Not pass/fail.
//
//   xvfb-run -a -s '-screen 0 1920x1200x24' bench_processingpage geq [seconds=20, of each]
//
// NORVIK_BENCH_QML_DIR loads another QML tree (a copy of the qml folder,
// with the page documents at ../bench/processing beside it) to compare
// versions; NORVIK_BENCH_SHOT=file.png saves the page's last frame; NORVIK_BENCH_BAR=
// middle shares the page with the strips (top: the strips only).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "../../tests/support/driverfixture.h"
#include "../../tests/support/hubfixture.h"
#include "app/root/qmlregistration.h"
#include "app/shell/quickdefaults.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "meterfeed.h"
#include "metering/imagefx/imagefx.h"
#include "metering/indicators/indicatormanager.h"
#include "processing/eq/peqgraphitem.h"
#include "protocol/core/recipient.h"
#include "routing/sends/routingmakers.h"
#include "services/gui/menumanager.h"
#include "services/update/globalupdate.h"

namespace
{
struct sFigures
{
    double cpuSeconds = 0;
    double wall = 0;  // seconds
    long frames = 0;

    sFigures& operator+=(const sFigures& other)
    {
        cpuSeconds += other.cpuSeconds;
        wall += other.wall;
        frames += other.frames;
        return *this;
    }
    double Cpu() const { return wall > 0 ? 100.0 * cpuSeconds / wall : 0.0; }  // share of one core, in percent
    double Fps() const { return wall > 0 ? double(frames) / wall : 0.0; }
};

// Shows the document in the view for a settle and `milliseconds`, measuring
// the second part.
sFigures Measure(QGuiApplication& app, QQuickView& view, const QString& document, int milliseconds, const QString& shot)
{
    view.setSource(QUrl::fromLocalFile(document));
    if (view.status() != QQuickView::Ready)
    {
        for (const QQmlError& e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        std::exit(1);
    }
    view.resize(1280, 800);
    view.show();
    long frames = 0;
    const QMetaObject::Connection counting = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { ++frames; });
    double cpuStart = 0.0;
    long framesStart = 0;
    QElapsedTimer clock;
    QTimer::singleShot(3000,
                       [&]
                       {
                           cpuStart = meterfeed::CpuSeconds();
                           framesStart = frames;
                           clock.start();
                           QTimer::singleShot(milliseconds, &app,
                                              [&]
                                              {
                                                  if (!shot.isEmpty())
                                                      view.grabWindow().save(shot);
                                                  app.quit();
                                              });
                       });
    app.exec();
    QObject::disconnect(counting);
    return {meterfeed::CpuSeconds() - cpuStart, double(clock.elapsed()) / 1000.0, frames - framesStart};
}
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
    QCoreApplication::setApplicationName(QStringLiteral("bench_processingpage"));
    const char* tab = argc > 1 ? argv[1] : "geq";
    const bool geq = std::strcmp(tab, "geq") == 0;
    const bool drag = std::strcmp(tab, "peqdrag") == 0;
    const bool peq = drag || std::strcmp(tab, "peq") == 0;
    const bool comp = std::strcmp(tab, "comp") == 0;
    const bool fxDynEq = std::strcmp(tab, "fx-dyneq") == 0;
    const bool fx = fxDynEq || std::strcmp(tab, "fx-mbc4") == 0;
    if (!geq && !peq && !comp && !fx && std::strcmp(tab, "preamp") != 0)
    {
        std::fprintf(stderr, "usage: %s geq|preamp|peq|peqdrag|comp|fx-dyneq|fx-mbc4 [seconds]\n", argv[0]);
        return 2;
    }
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    RegisterQmlTypes();
    auto fixture = std::make_unique<DriverFixture>();
    CreateLocalResponders(fixture->Hub());
    cIndicatorManager* indicators = nullptr;
    cChannelManager* channels = nullptr;
    {
        cCMNetLocker lock;
        indicators = new cIndicatorManager(nullptr);
        channels = new cChannelManager(&fixture->Hub().BoxInfo(), nullptr, RoutingChannelHolderMakers());
    }

    // FX return 2 (unit 1): the dynamic EQ's four bands, or the four-band
    // compressor with 24 dB crossovers at 100 Hz, 1 kHz and 5 kHz, loaded as
    // the console's library recall does; online, so that the dynamic bands
    // follow their meters.
    if (fx)
    {
        const auto set = [&](UBYTE index, UWORD value) { fixture->FromConsole(Param7(DEST_FX, 12, 1, index, value)); };
        for (UBYTE b = 0; b < 4; ++b)
        {
            set(b, fxDynEq ? UWORD(0x8000 + 0x40 * b) : UWORD(0x7F40));
            set(4 + b, fxDynEq ? UWORD(18000 + 8000 * b) : UWORD(0x8010));
            set(8 + b, fxDynEq ? UWORD(0x8250) : UWORD(0x8000));
            set(12 + b, fxDynEq ? UWORD(0x7F40) : UWORD(0x8160 + 0x40 * b));
            set(16 + b, 0x8000);
            set(24 + b, 0x8010);
        }
        if (!fxDynEq)
            for (const auto& [index, value] : {std::pair{20, 21398}, {21, 36706}, {22, 47405}, {23, 0x8020}})
                set(UBYTE(index), UWORD(value));
        fixture->Hub().mOffline = false;
        cCMNetLocker lock;
        fixture->Live().fx[1].progType = fxDynEq ? 28 : 29;
        cCMNetMessage recall = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, 1, 0, 0);
        fixture->Recipient(DEST_REGISTRY)->InformListeners(PARAM_BASE_LIB_RECALL, 1, recall, nullptr);
    }

    cMenuManager menu(nullptr);
    channels->selected()->setChannel(geq  ? channels->mixChannels()->items().at(0)
                                     : fx ? channels->GetChannelList(cChannel::FX_RETURN)->items().at(1)
                                          : channels->inputChannels()->items().at(0));
    menu.UpdateProcessingTypeList(channels->selected()->channel(), true);
    menu.setSelectedProcessingIndex(menu.getProcessingTypeIndex(geq    ? cProcessingType::GEQ
                                                                : peq  ? cProcessingType::PEQ
                                                                : comp ? cProcessingType::COMPRESSOR
                                                                       : cProcessingType::CHANNEL));
    const QString bar = qEnvironmentVariableIsSet("NORVIK_BENCH_BAR") ? qEnvironmentVariable("NORVIK_BENCH_BAR")
                                                                      : QStringLiteral("bottom");
    menu.setBarPosition(bar);

    auto view = std::make_unique<QQuickView>();
    AddImageFXProvider(*view->engine());
    const QString qmlDir = qEnvironmentVariable("NORVIK_BENCH_QML_DIR");
    view->engine()->addImportPath(qmlDir.isEmpty() ? QStringLiteral(NORVIK_QML_DIR) : qmlDir);
    view->setColor(ApplicationWindowColour(*view->engine()));
    const QString pageDocument = qmlDir.isEmpty()
                                     ? QStringLiteral(NORVIK_BENCH_PAGE)
                                     : qmlDir + QStringLiteral("/../bench/processing/ProcessingPageBench.qml");
    view->rootContext()->setContextProperty("manager", channels);
    view->rootContext()->setContextProperty("pageMenu", &menu);
    view->setResizeMode(QQuickView::SizeRootObjectToView);

    fixture->StartThreads();
    cCMNetMessage inputs(1056, 6), mixes(1352, 7), analyser(1168, 22);
    for (cCMNetMessage* m : {&inputs, &mixes, &analyser})
        m->SetFramingFlag(1);
    // Band 2 of the PEQ tab's graph swept across the middle of the graph.
    int dragStep = 0;
    const auto dragBand = [&]
    {
        QQuickItem* root = view->rootObject();
        if (root == nullptr)
            return;
        for (cPEQQmlBackEnd* graph : root->findChildren<cPEQQmlBackEnd*>())
            if (graph->isVisible() && !graph->overviewMode() && graph->Bands().size() == 5)
            {
                const int w = int(graph->width());
                const int x = w / 4 + (dragStep++ % 50) * w / 100;
                graph->Bands().at(2)->setDragPos(x, int(graph->zeroYPos()) - 30);
            }
    };
    // The compressor's threshold handle swept across the middle of its
    // graph, through the graph's own drag path.
    int thresholdStep = 0;
    const auto dragThreshold = [&]
    {
        QQuickItem* root = view->rootObject();
        QQuickItem* graph = root ? root->findChild<QQuickItem*>(QStringLiteral("compGraph")) : nullptr;
        if (graph == nullptr || !graph->isVisible())
            return;
        const double w = graph->width();
        const double x = w / 4 + double(thresholdStep++ % 50) * w / 100;
        QMetaObject::invokeMethod(graph, "dragThreshold", Q_ARG(QVariant, QVariant(x)));
    };

    // On each update tick: one set of messages, so that every tick finds
    // exactly one new set, and a drag step.  A feed or a drag on a timer of
    // its own beats against the tick: out of phase, each tick's frame is
    // followed by one for the drag (or, for the messages, some ticks find
    // none), and the figures are not comparable from run to run.
    int step = 0;
    bool feeding = true;
    QObject::connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, &app,
                     [&]
                     {
                         if (!feeding)
                             return;
                         for (cCMNetMessage* m : {&inputs, &mixes, &analyser})
                         {
                             meterfeed::Fill(*m, step);
                             fixture->Hub().PostMessage(*m);
                         }
                         ++step;
                         if (drag)
                             dragBand();
                         if (comp)
                             dragThreshold();
                     });

    // The empty window and the page in turns, a quarter of the time each, so
    // that whatever else the machine does meanwhile falls on both alike.
    constexpr int kTurns = 4;
    sFigures empty, page;
    for (int turn = 0; turn < kTurns; ++turn)
    {
        empty += Measure(app, *view, QStringLiteral(NORVIK_BENCH_EMPTY_PAGE), seconds * 1000 / kTurns, QString());
        page += Measure(app, *view, pageDocument, seconds * 1000 / kTurns,
                        turn == kTurns - 1 ? qEnvironmentVariable("NORVIK_BENCH_SHOT") : QString());
    }
    std::printf("bench_processingpage %s (bar %s): 1280 x 800, %d messages/s each of types 6, 7, 22, %d s each, "
                "renderer %s\n",
                tab, qPrintable(bar), 25, seconds, qPrintable(qEnvironmentVariable("QSG_RHI_BACKEND")));
    std::printf("  empty window: process CPU %.2f %% of one core, %.1f frames/s\n", empty.Cpu(), empty.Fps());
    std::printf("  page:         process CPU %.2f %% of one core, %.1f frames/s\n", page.Cpu(), page.Fps());
    std::printf("  ratio page / empty: %.2f\n", empty.Cpu() > 0 ? page.Cpu() / empty.Cpu() : 0.0);

    feeding = false;
    fixture->StopThreads();
    view.reset();
    cCMNetLocker lock;
    delete channels;
    delete indicators;
    return 0;
}
