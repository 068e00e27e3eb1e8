// Building the console family hub with all its recipients over the RO-7
// template: time per build, and the resident memory one hub adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"

namespace
{
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::unique_ptr<cScene> InitialScene()
{
    auto scene = std::make_unique<cScene>();
    LoadModelTemplate(BOX_TYPE_RO7, *scene);
    RebuildChannelTable(scene->Data());
    return scene;
}

void BM_BuildFamilyHub(benchmark::State& state)
{
    auto initial = InitialScene();
    for (auto _ : state)
    {
        auto hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        benchmark::DoNotOptimize(hub.get());
    }
}
BENCHMARK(BM_BuildFamilyHub)->Unit(benchmark::kMillisecond);

// One hub kept alive: the resident memory it adds.
void BM_FamilyHubResidentMemory(benchmark::State& state)
{
    auto initial = InitialScene();
    double added = 0;
    for (auto _ : state)
    {
        const double before = ResidentMB();
        auto hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        added = ResidentMB() - before;
        benchmark::DoNotOptimize(hub.get());
    }
    state.counters["resident_MB_added"] = added;
}
BENCHMARK(BM_FamilyHubResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scene manager alone (its 300 scene slots), for the breakdown of the
// figures above.
void BM_SceneManagerRecipientResidentMemory(benchmark::State& state)
{
    auto initial = InitialScene();
    auto live = std::make_unique<cNVData>(*initial);
    double added = 0;
    for (auto _ : state)
    {
        const double before = ResidentMB();
        auto recipient = std::make_unique<cSceneManagerRecipient>(live.get());
        added = ResidentMB() - before;
        benchmark::DoNotOptimize(recipient.get());
    }
    state.counters["resident_MB_added"] = added;
}
BENCHMARK(BM_SceneManagerRecipientResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
