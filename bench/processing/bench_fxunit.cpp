// FxUnit/...: the FX unit's graphs without a window, over FX return 2's
// holders on the family hub (RO-7 template).
//
//   multiband_all/W       the four-band compressor (slope 0x8020, crossovers
//                         100 Hz, 1 kHz, 5 kHz) at W x 325: one computation
//                         with every band's response recomputed, as after a
//                         crossover, slope or in change
//   multiband_meters/W    one computation with the bands' responses kept, as
//                         after a meter or threshold change (each 80 ms
//                         while the meters move)
//   multiband_idle_100    100 periods with nothing changed (computations
//                         counts what they computed)
//   dyneq_five_bands/1000 one frame of the dynamic-EQ page's graph (four
//                         dynamic bands and the high-pass band) with every
//                         band dirty, 1000 x 325; the high-pass band, which
//                         the dynamic EQ gives no type, logs each time it is
//                         recomputed: the log is silenced while timing
#include <benchmark/benchmark.h>

#include <memory>

#include "../../tests/support/driverfixture.h"
#include "../../tests/support/hubfixture.h"
#include "channels/strips/channelmanager.h"
#include "processing/eq/peqgraphitem.h"
#include "processing/fx/dyneqholder.h"
#include "processing/fx/mbcgraph.h"
#include "processing/fx/mbcholder.h"
#include "protocol/core/endpoint.h"

namespace
{
constexpr UBYTE kUnit = 1;

struct sFxWorld
{
    std::unique_ptr<DriverFixture> hub = std::make_unique<DriverFixture>();
    std::unique_ptr<cChannelManager> manager;
    std::unique_ptr<cMBCDriverHolder> mbc;
    std::unique_ptr<cDynEQDriverHolder> dynEq;

    sFxWorld()
    {
        manager = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr, sChannelHolderMakers{});
        cChannel* fxReturn2 = manager->GetChannelList(cChannel::FX_RETURN)->items().at(1);
        cCMNetLocker lock;
        mbc = std::make_unique<cMBCDriverHolder>(fxReturn2, manager.get(), nullptr);
        dynEq = std::make_unique<cDynEQDriverHolder>(fxReturn2, manager.get(), nullptr);
    }
    ~sFxWorld()
    {
        mbc.reset();
        dynEq.reset();
        manager.reset();
        hub.reset();
    }
    void Set(UBYTE index, UWORD value) { hub->FromConsole(Param7(DEST_FX, 12, kUnit, index, value)); }
};

struct sMultiband : sFxWorld
{
    cMBCBackEnd graph;
    QList<cMBCQmlBand*> bands;

    explicit sMultiband(int columns)
    {
        Set(20, 21398);
        Set(21, 36706);
        Set(22, 47405);
        Set(23, 0x8020);
        for (UBYTE b = 0; b < 4; ++b)
        {
            Set(b, 0x7F40);
            Set(4 + b, 0x8010);
            Set(8 + b, 0x8000);
            Set(12 + b, UWORD(0x8160 + 0x40 * b));
        }
        graph.setDriver(mbc.get());
        for (int b = 0; b < 4; ++b)
        {
            auto* band = new cMBCQmlBand(&graph);
            band->setBandIndex(b);
            graph.AppendBand(band);
            band->setDriverHolder(mbc.get());
            bands << band;
        }
        graph.setAllowSizeChanges(true);
        graph.setSize(QSizeF(columns, 325));
        graph.ComputeCurves();
    }
};

void BM_MultibandAll(benchmark::State& state)
{
    sMultiband m(int(state.range(0)));
    for (auto _ : state)
    {
        for (cMBCQmlBand* band : m.bands)
            band->UpdateSPlaneCalculationSlot();
        m.graph.ComputeCurves();
    }
    state.counters["gr_points"] = double(m.graph.grPoints()->Count());
}

void BM_MultibandMeters(benchmark::State& state)
{
    sMultiband m(int(state.range(0)));
    GAIN level = 0;
    for (auto _ : state)
    {
        m.mbc->gainMeterDrivers()->items().at(1)->SetGain(GAIN(level++ % 2048));
        m.graph.ComputeCurves();
    }
    state.counters["gr_points"] = double(m.graph.grPoints()->Count());
}

void BM_MultibandIdle(benchmark::State& state)
{
    sMultiband m(649);
    m.graph.UpdateTimer();
    const int before = m.graph.computations();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            m.graph.UpdateTimer();
    state.counters["computations"] = double(m.graph.computations() - before);
}

void BM_DynEqFiveBands(benchmark::State& state)
{
    sFxWorld world;
    for (UBYTE b = 0; b < 4; ++b)
    {
        world.Set(b, UWORD(0x8000 + 0x40 * b));
        world.Set(4 + b, UWORD(18000 + 8000 * b));
        world.Set(8 + b, 0x8250);
        world.Set(12 + b, 0x7F40);
    }
    cPEQQmlBackEnd graph;
    graph.setAllowSizeChanges(true);
    for (int b = 0; b < 4; ++b)
        graph.AppendBand(new cDynEqBand(&graph));
    auto* hpf = new cHPFQmlBand(&graph);
    hpf->setDrawBand(false);
    hpf->setAddToCombined(false);
    graph.AppendBand(hpf);
    graph.setSize(QSizeF(double(state.range(0)), 325));
    graph.setDriver(world.dynEq.get());
    graph.setQMLPEQObjectAndStart(nullptr);
    graph.BuildFrame();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state)
    {
        for (cPEQQmlBandBase* band : graph.Bands())
            band->SetDirty(true);
        graph.BuildFrame();
    }
    qInstallMessageHandler(previous);
    state.counters["vertices"] = double(graph.Vertices().size());
}
}  // namespace

BENCHMARK(BM_MultibandAll)->Name("FxUnit/multiband_all")->Arg(649)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultibandMeters)->Name("FxUnit/multiband_meters")->Arg(649)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultibandIdle)->Name("FxUnit/multiband_idle_100")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynEqFiveBands)->Name("FxUnit/dyneq_five_bands")->Arg(1000)->Unit(benchmark::kMicrosecond);
