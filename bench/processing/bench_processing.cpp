// The selected-channel holder over the family hub (RO-7 template) with
// every strip of the channel manager and every block holder (the FX holder
// with its back panel, dynamic-EQ and multiband holders included): a
// selection change through the selection manager (Selection/...),
// alternating between two strips of the named kinds, with a receiver on every
// notify signal of the holders and of their drivers as the pages would have;
// and the part of it that holds the global lock, the holder's UpdateDrivers
// under the lock (Locked/...).
// Between two changes the events a change posts are delivered, as the
// event loop would (timed with the change in Selection/..., outside the lock
// and untimed in Locked/..., whose time is the wall time under the lock).
//
// EqCurves/...: the PEQ page's graph without a window (four bells with
// gain and the high-pass filter, 325 rows): one frame's work (recalculation
// of the dirty bands, combined curve, thinning, vertices) with all five
// bands dirty at 1000 and 1920 columns, with one band dirty as during a
// drag, and 100 idle ticks (frames_asked counts the ticks that asked for a
// frame).
//
// CompCurve/...: the compressor's transfer curve without a window at 1000
// x 400 with the soft knee and the 41 ratios: one calculation
// (UpdateLineCalculation), a threshold drag step (one new value each
// iteration; calculations counts the curves computed per step) and a
// write of the unchanged value (no calculation).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "../../tests/support/driverfixture.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "processing/dynamics/compcurve.h"
#include "processing/eq/peqgraphitem.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "protocol/core/endpoint.h"
#include "routing/sends/routingmakers.h"

namespace
{

// Counts the notify signals it is connected to.
class cReceiver : public QObject
{
    Q_OBJECT
public:
    long hits = 0;
public slots:
    void Hit() { ++hits; }
};

struct sWorld
{
    std::unique_ptr<DriverFixture> hub = std::make_unique<DriverFixture>();
    std::unique_ptr<cChannelManager> manager;
    cReceiver receiver;

    sWorld()
    {
        // The application's makers: the insert and routing-settings blocks
        // too, and every channel's sends.
        manager = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr, RoutingChannelHolderMakers());
        // Every block made and every stereo and model driver bound.
        manager->selected()->setChannel(manager->inputChannels()->items().at(0));
        Listen(Holder());
    }
    ~sWorld()
    {
        manager.reset();
        hub.reset();
    }
    cSelectedAudioChannelDriverHolder* Holder() const
    {
        return qobject_cast<cSelectedAudioChannelDriverHolder*>(manager->selected()->channelDrivers());
    }
    // The receiver on every notify signal of the object and of the objects
    // its properties hold, and of the rows of its driver lists.
    void Listen(QObject* object)
    {
        if (object == nullptr)
            return;
        const QMetaMethod hit = receiver.metaObject()->method(receiver.metaObject()->indexOfSlot("Hit()"));
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
        {
            const QMetaProperty p = meta->property(i);
            if (p.hasNotifySignal())
                QObject::connect(object, p.notifySignal(), &receiver, hit);
            if (i >= QObject::staticMetaObject.propertyCount() && (p.metaType().flags() & QMetaType::PointerToQObject))
            {
                QObject* held = *static_cast<QObject* const*>(p.read(object).constData());
                if (auto* list = qobject_cast<QQmlObjectListModelBase*>(held))
                {
                    for (int row = 0; row < list->count(); ++row)
                        Listen(list->get(row));
                }
                else if (held != nullptr && held->parent() != nullptr && held->parent() == object)
                {
                    Listen(held);  // a block holder or the routed source
                }
                else if (held != nullptr)
                {
                    const QMetaObject* hm = held->metaObject();
                    for (int j = 0; j < hm->propertyCount(); ++j)
                        if (hm->property(j).hasNotifySignal())
                            QObject::connect(held, hm->property(j).notifySignal(), &receiver, hit);
                }
            }
        }
    }
};

sWorld& World()
{
    static sWorld world;
    return world;
}

cChannel* Strip(int kind, int n)
{
    cChannelManager* m = World().manager.get();
    switch (kind)
    {
        case 0: return m->inputChannels()->items().at(n);
        case 1: return m->mixChannels()->items().at(n);
        default: return m->fxReturns()->items().at(n);
    }
}

// What a change posts (queued signals, objects it lets go with
// deleteLater), delivered as the event loop would before the next tap.
// Left undelivered they pile up, and every later object's destruction
// searches the whole queue: the figures would grow with the iterations.
void DeliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// kinds: 0 input, 1 aux, 2 FX return; the change alternates between the
// first strip of `from` and the second of `to`, each timed with what it
// posts.
void BM_Selection(benchmark::State& state, int from, int to)
{
    sWorld& w = World();
    cChannel* strips[] = {Strip(from, 0), Strip(to, 1)};
    DeliverPosted();
    const long hitsBefore = w.receiver.hits;
    size_t i = 0;
    for (auto _ : state)
    {
        w.manager->selected()->setChannel(strips[i++ % 2]);
        DeliverPosted();
    }
    state.counters["notifies_per_change"] =
        benchmark::Counter(double(w.receiver.hits - hitsBefore) / double(state.iterations()));
}

void BM_Locked(benchmark::State& state, int from, int to)
{
    sWorld& w = World();
    cChannel* strips[] = {Strip(from, 0), Strip(to, 1)};
    cSelectedAudioChannelDriverHolder* holder = w.Holder();
    DeliverPosted();
    size_t i = 0;
    for (auto _ : state)
    {
        // Timed by hand from taking the lock to letting it go (not the wait
        // for it): pausing the benchmark's own clock reads the CPU time of
        // every thread of the process, which would cost more than the change.
        double held = 0;
        {
            cCMNetLocker lock;
            const auto start = std::chrono::steady_clock::now();
            holder->UpdateDrivers(strips[i++ % 2]);
            held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(held);
        // Outside the lock, as in the application.
        DeliverPosted();
    }
}

BENCHMARK_CAPTURE(BM_Selection, input_to_input, 0, 0)->Name("Selection/input_to_input")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Selection, input_to_aux, 0, 1)->Name("Selection/input_to_aux")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Selection, input_to_fxreturn, 0, 2)
    ->Name("Selection/input_to_fxreturn")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Selection, fxreturn_to_fxreturn, 2, 2)
    ->Name("Selection/fxreturn_to_fxreturn")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Locked, input_to_input, 0, 0)
    ->Name("Locked/input_to_input")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Locked, input_to_aux, 0, 1)
    ->Name("Locked/input_to_aux")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Locked, input_to_fxreturn, 0, 2)
    ->Name("Locked/input_to_fxreturn")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Locked, fxreturn_to_fxreturn, 2, 2)
    ->Name("Locked/fxreturn_to_fxreturn")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The PEQ page's five bands on a started graph of `columns` x 325.
struct sEqGraph
{
    cPEQQmlBackEnd graph;
    explicit sEqGraph(int columns)
    {
        const UWORD freqs[] = {18327, 26641, 42798, 52016};
        const GAIN gains[] = {6 * 256, -3 * 256, 4 * 256, -6 * 256};
        graph.setAllowSizeChanges(true);
        for (int band = 0; band < 4; ++band)
        {
            auto* b = new cPEQQmlBand(&graph);
            b->SetFrequency(freqs[band]);
            b->SetGain(UWORD(gains[band]));
            b->SetWidth(10 << 8);
            graph.AppendBand(b);
        }
        auto* hpf = new cHPFQmlBand(&graph);
        hpf->SetFrequency(20000);
        hpf->setAddToCombined(false);
        graph.AppendBand(hpf);
        graph.setSize(QSizeF(columns, 325));
        graph.setQMLPEQObjectAndStart(nullptr);
        graph.BuildFrame();
    }
};

void BM_EqAllDirty(benchmark::State& state)
{
    sEqGraph eq(int(state.range(0)));
    for (auto _ : state)
    {
        for (cPEQQmlBandBase* band : eq.graph.Bands())
            band->SetDirty(true);
        eq.graph.BuildFrame();
    }
    state.counters["vertices"] = double(eq.graph.Vertices().size());
    state.counters["combined_points"] = double(eq.graph.CombinedCurve().size());
}

void BM_EqOneDirty(benchmark::State& state)
{
    sEqGraph eq(int(state.range(0)));
    cPEQQmlBandBase* dragged = eq.graph.Bands().at(2);
    int x = 0;
    for (auto _ : state)
    {
        dragged->setDragPos(300 + (x++ % 200), 120);
        eq.graph.BuildFrame();
    }
    state.counters["vertices"] = double(eq.graph.Vertices().size());
}

void BM_EqIdleTicks(benchmark::State& state)
{
    sEqGraph eq(1000);
    const int requests = eq.graph.FrameRequests();
    long ticks = 0;
    for (auto _ : state)
        for (int i = 0; i < 100; ++i, ++ticks)
            eq.graph.InternalActionTick();
    state.counters["frames_asked"] = double(eq.graph.FrameRequests() - requests);
    state.counters["ticks"] = double(ticks);
}

BENCHMARK(BM_EqAllDirty)->Name("EqCurves/all_dirty")->Arg(1000)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqOneDirty)->Name("EqCurves/one_dirty")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqIdleTicks)->Name("EqCurves/idle_100_ticks")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir store;
    qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_processing"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_processing.moc"

namespace
{
struct sCompCurve
{
    cCompQmlBackEnd curve;
    sCompCurve()
    {
        QList<double> ratios;
        for (const sCompRatio& row : gCompRatios)
            ratios << row.ratio;
        curve.setRatios(ratios);
        curve.setWidthInPixels(1000);
        curve.setHeightInPixels(400);
        curve.setThreshold(-20);
        curve.setRatioIndex(24);
        curve.setSoftKnee(true);
    }
};

void BM_CompCalculation(benchmark::State& state)
{
    sCompCurve comp;
    for (auto _ : state)
        comp.curve.UpdateLineCalculation();
    state.counters["points"] = double(comp.curve.getXPixelCoords().size());
}

void BM_CompThresholdStep(benchmark::State& state)
{
    sCompCurve comp;
    long calculations = 0;
    QObject::connect(&comp.curve, &cCompQmlBackEnd::yPixelCoordsChanged, [&calculations] { ++calculations; });
    long steps = 0;
    for (auto _ : state)
        comp.curve.setThreshold(-40.0f + float(steps++ % 40));
    state.counters["calculations_per_step"] = double(calculations) / double(steps);
}

void BM_CompUnchanged(benchmark::State& state)
{
    sCompCurve comp;
    long calculations = 0;
    QObject::connect(&comp.curve, &cCompQmlBackEnd::yPixelCoordsChanged, [&calculations] { ++calculations; });
    for (auto _ : state)
        comp.curve.setThreshold(-20.0f);
    state.counters["calculations"] = double(calculations);
}
}  // namespace

BENCHMARK(BM_CompCalculation)->Name("CompCurve/calculation_1000_soft")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompThresholdStep)->Name("CompCurve/threshold_step")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompUnchanged)->Name("CompCurve/unchanged_threshold")->Unit(benchmark::kMicrosecond);
