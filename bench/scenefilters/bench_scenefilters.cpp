// The recall filter editors on the family hub over the RO-7 template:
//  - the block-to-items conversion of a full recall filter block (every
//    channel word and every global byte set), as the per-scene editor runs
//    it on every refresh and commit;
//  - one whole-state update (the registry's PARAM_BASE_NV_UPDATE, delivered
//    locally on the benchmark's thread) re-read by the 80 item drivers of
//    the global filter (82 with the two second drivers).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/nvupdate.h"
#include "scenes/filters/scenefilterholder.h"

namespace
{
void BM_ChannelFiltersToSummaryFullBlock(benchmark::State& state)
{
    alignas(8) sNVSceneFilter block;
    std::memset(&block, 0xFF, sizeof block);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&block);
        sSceneFilterSummary summary = cSceneFilterRecipient::ChannelFiltersToSummary(block);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_ChannelFiltersToSummaryFullBlock)->Unit(benchmark::kMicrosecond);

void BM_WholeStateReadByGlobalItems(benchmark::State& state)
{
    auto initial = std::make_unique<cScene>();
    LoadModelTemplate(BOX_TYPE_RO7, *initial);
    auto hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
    CMNetSetSystem(hub.get());
    RebuildChannelTable(hub->NVData().Data());
    {
        auto manager = std::make_unique<cQtSceneFilterManager>(nullptr);
        long rereads = 0;
        cSceneFilterDriverHolder* global = manager->globalFilterDrivers();
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
            QObject::connect(global->Driver(p), &iQtValueDriverInterface::valueChanged, [&rereads] { ++rereads; });
        sSceneFilterSummary odd;
        sSceneFilterSummary even;
        for (int item = 0; item < SCENEFILTER_ALL; ++item)
            (item % 2 ? odd : even) |= cSceneFilterRecipient::ItemMask(item);
        cCMNetMessage update;
        MakeNVUpdateMessage(update, 0);
        bool flip = false;
        for (auto _ : state)
        {
            cCMNetLocker lock;
            // Every item changes, so every driver re-reads and signals.
            sNVSceneFilter& live = hub->NVData().Data().globalFilter;
            live = sNVSceneFilter{};
            cSceneFilterRecipient::SetChannelFilters(live, flip ? odd : even);
            flip = !flip;
            hub->SendLocalMessage(update, nullptr);
        }
        state.counters["rereads"] = benchmark::Counter(double(rereads), benchmark::Counter::kAvgIterations);
        manager.reset();
    }
    hub.reset();
    CMNetSetSystem(nullptr);
    ResetChannelTable();
}
BENCHMARK(BM_WholeStateReadByGlobalItems)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
