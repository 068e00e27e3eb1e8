// Meter messages through the hub to 122 registered meter drivers (one type-6
// and one type-7 message), the publish tick over 122 changed drivers, and the
// history driver's sample.  Heap allocations are counted per operation: the
// message and the tick allocate nothing once warm; the history driver's one
// queued newData() per sample allocates its event.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "../../tests/support/driverfixture.h"
#include "metering/drivers/historymeteringdriver.h"
#include "metering/drivers/meteringdriver.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/rta/rtameterdriver.h"
#include "metering/rtagraph/rtabarsitem.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "services/update/globalupdate.h"

namespace
{
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{

using eSource = cMeteringDriverBase::eMeterSource;
using eSide = cMeteringDriverBase::eMeterSide;
constexpr int kDrivers = 122;

// Allocations per iteration since `before`.
void ReportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs_per_op"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}

void Report(benchmark::State& state, long before, int drivers)
{
    ReportAllocations(state, before);
    state.counters["ns_per_driver"] = benchmark::Counter(
        double(drivers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Two payloads of a meter type whose every code differs between them, so
// every driver sees a new value on every message.
struct sPayloads
{
    cCMNetMessage a;
    cCMNetMessage b;
    sPayloads(UBYTE type, ULONG length) : a(length, type), b(length, type)
    {
        a.SetFramingFlag(1);
        b.SetFramingFlag(1);
        for (ULONG o = 0; o + 1 < length; o += 2)
        {
            WriteLE16(a.GetData() + o, UWORD(0x7000 + o));
            WriteLE16(b.GetData() + o, UWORD(0x7001 + o));
        }
    }
};

// 122 strip and processing meters of the inputs (row 20).
std::vector<std::unique_ptr<cMeteringDriver>> InputMeters()
{
    std::vector<std::unique_ptr<cMeteringDriver>> d;
    cCMNetLocker lock;
    const int points[] = {1, 2, 5, 10, 16};
    for (int i = 0; i < kDrivers; ++i)
        d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_INPUT, i % 48, points[i % 5], eSide(i % 4)));
    return d;
}

// 122 meters of mixes, FX units, USB channels and the monitor (row 21).
std::vector<std::unique_ptr<cMeteringDriver>> MixMeters()
{
    std::vector<std::unique_ptr<cMeteringDriver>> d;
    cCMNetLocker lock;
    for (int i = 0; d.size() < size_t(kDrivers); ++i)
    {
        switch (i % 6)
        {
            case 0:
                d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_AUX, i % 8, 1, eSide::SIDE_LEFT));
                break;
            case 1:
                d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_GROUP, i % 4, 10, eSide::SIDE_RIGHT));
                break;
            case 2:
                d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_MATRIX, i % 8, 1, eSide::SIDE_HIGHEST));
                break;
            case 3:
                d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_FX_RETURN, i % 8, 1, eSide::SIDE_LEFT));
                break;
            case 4:
                d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_USB, i % 32, 54, eSide::SIDE_LEFT));
                break;
            default: d.push_back(std::make_unique<cMeteringDriver>(eSource::SOURCE_PAFL, 0, 12, eSide(i % 4))); break;
        }
    }
    return d;
}

void Release(std::vector<std::unique_ptr<cMeteringDriver>>& d)
{
    cCMNetLocker lock;
    d.clear();
}

void Dispatch(benchmark::State& state, std::vector<std::unique_ptr<cMeteringDriver>> (*make)(), UBYTE type,
              ULONG length)
{
    DriverFixture f;
    auto drivers = make();
    sPayloads payloads(type, length);
    f.Deliver(payloads.a, nullptr);  // warm
    const long before = gAllocations.load();
    bool flip = false;
    for (auto _ : state)
    {
        f.Deliver(flip ? payloads.a : payloads.b, nullptr);
        flip = !flip;
    }
    Report(state, before, kDrivers);
    Release(drivers);
}

void BM_Type6To122Drivers(benchmark::State& state) { Dispatch(state, &InputMeters, 6, 1056); }
BENCHMARK(BM_Type6To122Drivers)->Unit(benchmark::kNanosecond);

void BM_Type7To122Drivers(benchmark::State& state) { Dispatch(state, &MixMeters, 7, 1352); }
BENCHMARK(BM_Type7To122Drivers)->Unit(benchmark::kNanosecond);

// The 40 ms tick over 122 drivers that each changed, every one with a
// listener as a QML binding would be.
void BM_PublishTick122Changed(benchmark::State& state)
{
    DriverFixture f;
    auto drivers = InputMeters();
    long heard = 0;
    QObject receiver;
    for (auto& d : drivers)
        QObject::connect(d.get(), &cMeteringDriver::gainChanged, &receiver, [&heard] { ++heard; });
    cGlobalUpdate* update = cGlobalUpdate::Instance();
    update->UpdateTimer();  // warm
    long allocations = 0;
    GAIN value = -100;
    for (auto _ : state)
    {
        state.PauseTiming();
        value = GAIN(value == -100 ? -101 : -100);
        for (auto& d : drivers)
            d->SetGain(value);
        const long before = gAllocations.load();
        state.ResumeTiming();
        update->UpdateTimer();
        allocations += gAllocations.load() - before;
    }
    state.counters["allocs_per_op"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["ns_per_driver"] = benchmark::Counter(
        double(kDrivers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["notified_per_tick"] = benchmark::Counter(double(heard) / double(state.iterations()));
    Release(drivers);
}
BENCHMARK(BM_PublishTick122Changed)->Unit(benchmark::kNanosecond);

// A history driver's sample with its newData() queued to a receiver on the
// GUI thread (here: posted, drained outside the timing).
void BM_HistorySampleQueued(benchmark::State& state)
{
    DriverFixture f;
    std::unique_ptr<cHistoryMeteringDriver> h;
    {
        cCMNetLocker lock;
        h = std::make_unique<cHistoryMeteringDriver>(eSource::SOURCE_INPUT, 0, 10, eSide::SIDE_LEFT);
    }
    QObject receiver;
    long heard = 0;
    QObject::connect(
        h.get(), &cHistoryMeteringDriver::newData, &receiver, [&heard] { ++heard; }, Qt::QueuedConnection);
    sPayloads payloads(6, 1056);
    long allocations = 0;
    long samples = 0;
    bool flip = false;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        f.Deliver(flip ? payloads.a : payloads.b, nullptr);
        allocations += gAllocations.load() - before;
        flip = !flip;
        if (++samples % 1000 == 0)
        {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
    state.counters["allocs_per_sample"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    {
        cCMNetLocker lock;
        h.reset();
    }
}
BENCHMARK(BM_HistorySampleQueued)->Unit(benchmark::kNanosecond);

// --- analysers ---------------------------------------------------------------

// A type-22 payload of analyser codes, different on every other message.
cCMNetMessage AnalyserPayload(int salt)
{
    cCMNetMessage msg(1168, 22);
    msg.SetFramingFlag(1);
    for (ULONG o = 0; o + 1 < 1168; o += 2)
        WriteLE16(msg.GetData() + o, UWORD(0x7000 + o + salt));
    return msg;
}

// One type-22 message through the hub to the standard analyser driver (the
// dispatch side: 366 reads under the driver's mutex and the queued signal),
// then its GUI-side copy.
void BM_Type22ThroughRtaDriver(benchmark::State& state)
{
    DriverFixture f;
    std::unique_ptr<cRtaSTDMeterDriver> driver;
    {
        cCMNetLocker lock;
        driver = std::make_unique<cRtaSTDMeterDriver>();
    }
    cCMNetMessage a = AnalyserPayload(0);
    cCMNetMessage b = AnalyserPayload(2);
    f.Deliver(a, nullptr);
    QCoreApplication::processEvents();
    const long before = gAllocations.load();
    bool flip = false;
    for (auto _ : state)
    {
        f.Deliver(flip ? a : b, nullptr);
        flip = !flip;
    }
    ReportAllocations(state, before);
    QCoreApplication::processEvents();
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_Type22ThroughRtaDriver)->Unit(benchmark::kNanosecond);

// The GUI-side copy of one analyser message (the queued slot's work).
void BM_RtaDriverGuiCopy(benchmark::State& state)
{
    DriverFixture f;
    std::unique_ptr<cRtaSTDMeterDriver> driver;
    {
        cCMNetLocker lock;
        driver = std::make_unique<cRtaSTDMeterDriver>();
    }
    cCMNetMessage a = AnalyserPayload(0);
    const long before = gAllocations.load();
    for (auto _ : state)
    {
        driver->EntrypointMessage(a);
        QCoreApplication::processEvents();
    }
    ReportAllocations(state, before);
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_RtaDriverGuiCopy)->Unit(benchmark::kNanosecond);

// An analyser item of 1000 x 300 over the indicator manager's drivers, fed
// one type-22 message, its lists built once (they take their size then).
template <class Item>
struct sFedGraphItem
{
    DriverFixture f;
    QObject root;
    cIndicatorManager* indicators = new cIndicatorManager(&root);
    Item item;

    sFedGraphItem()
    {
        cCMNetMessage a = AnalyserPayload(0);
        f.Deliver(a, nullptr);
        QCoreApplication::processEvents();
        item.setSize(QSizeF(1000, 300));
        item.BuildVertices();
    }
    ~sFedGraphItem() { delete indicators; }
};

// BuildVertices (the point-list rebuild) of each analyser item at an
// unchanged band count: no allocation.
template <class Item>
void BuildVertices(benchmark::State& state)
{
    sFedGraphItem<Item> graph;
    const long before = gAllocations.load();
    for (auto _ : state)
        graph.item.BuildVertices();
    ReportAllocations(state, before);
    state.counters["bands"] = graph.item.bandCount();
}
void BM_BuildVerticesSTD(benchmark::State& state) { BuildVertices<cRTAGraphItemSTD>(state); }
BENCHMARK(BM_BuildVerticesSTD)->Unit(benchmark::kNanosecond);
void BM_BuildVerticesPEQ(benchmark::State& state) { BuildVertices<cRTAGraphItemPEQ>(state); }
BENCHMARK(BM_BuildVerticesPEQ)->Unit(benchmark::kNanosecond);
void BM_BuildVerticesGEQ(benchmark::State& state) { BuildVertices<cRTAGraphItemGEQ>(state); }
BENCHMARK(BM_BuildVerticesGEQ)->Unit(benchmark::kNanosecond);

// The bars item's vertices over each analyser item (what the analyser panel
// rebuilds once per frame when the bands move): no allocation at an
// unchanged band count.
template <class Item>
void BuildBars(benchmark::State& state)
{
    sFedGraphItem<Item> graph;
    graph.item.setBandWidth(12);
    graph.item.setBandHeight(280);
    graph.item.setLeftBase(290);
    graph.item.BuildVertices();
    cRTABarsItem bars;
    bars.setSize(QSizeF(1000, 300));
    bars.setGraphItem(&graph.item);
    bars.BuildVertices();
    const long before = gAllocations.load();
    for (auto _ : state)
        bars.BuildVertices();
    ReportAllocations(state, before);
    state.counters["vertices"] = bars.VertexCount();
}
void BM_BarsVerticesSTD(benchmark::State& state) { BuildBars<cRTAGraphItemSTD>(state); }
BENCHMARK(BM_BarsVerticesSTD)->Unit(benchmark::kNanosecond);
void BM_BarsVerticesPEQ(benchmark::State& state) { BuildBars<cRTAGraphItemPEQ>(state); }
BENCHMARK(BM_BarsVerticesPEQ)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
