// The channel strips and the channel manager: building and deleting one
// input strip with its fixed drivers; a selection of the mix for sends on
// faders over the audio strips of a console (48 inputs, 8 FX returns, 16
// groups), switching between a mono and a stereo aux mix so that every input
// rebuilds its assign, pre and pan drivers and retargets its fader and value
// drivers; and, over the family hub (RO-7 template) with every strip of the
// manager, the rebuild of the configured lists after a mixer-configuration
// change (24 input pairs linked and unlinked, 4 and 8 groups) and the
// selected mix reaching every strip, which holds the global lock for the
// whole walk.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "../../tests/support/driverfixture.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

namespace
{

void BM_CreateInputStrip(benchmark::State& state)
{
    DriverFixture hub;
    cCMNetLocker lock;
    for (auto _ : state)
    {
        auto* strip = new cInputChannel(nullptr, 5);
        benchmark::DoNotOptimize(strip);
        delete strip;
    }
}
BENCHMARK(BM_CreateInputStrip)->Unit(benchmark::kMicrosecond);

void BM_SelectMixAllStrips(benchmark::State& state)
{
    DriverFixture hub;
    QObject owner;
    cCMNetLocker lock;
    std::vector<cAudioChannel*> strips;
    for (int i = 0; i < 48; ++i)
        strips.push_back(new cInputChannel(&owner, i));
    for (int i = 0; i < 8; ++i)
        strips.push_back(new cFXReturnChannel(&owner, i));
    for (int i = 0; i < 16; ++i)
        strips.push_back(new cGroupChannel(&owner, i));
    auto* monoAux = new cMixChannel(&owner, 2);
    auto* stereoAux = new cMixChannel(&owner, 4);
    stereoAux->SetStereo(true);
    bool stereo = false;
    for (auto _ : state)
    {
        cAudioChannel* mix = stereo ? stereoAux : monoAux;
        for (cAudioChannel* strip : strips)
            strip->SetSelectedMix(mix);
        stereo = !stereo;
    }
    state.counters["s_per_strip"] = benchmark::Counter(
        double(strips.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectMixAllStrips)->Unit(benchmark::kMillisecond);

struct sWorld
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    std::unique_ptr<cChannelManager> manager;

    sWorld()
    {
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        manager = std::make_unique<cChannelManager>(&hub->BoxInfo());
    }
    ~sWorld()
    {
        manager.reset();
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    // A mixer-configuration reload as the drivers hear it.
    void Reload()
    {
        cCMNetLocker lock;
        cCMNetMessage msg(7, TD_MT_PARAM);
        msg[0] = DEST_REGISTRY;
        msg[1] = DEST_REGISTRY;
        msg[2] = PARAM_BASE_NV_UPDATE;
        msg[3] = NV_UPDATE_MIXERCONFIG;
        hub->mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_NV_UPDATE, 0, msg, nullptr);
    }
};

sWorld& World()
{
    static sWorld world;
    return world;
}

void BM_ConfigureChannelsAfterMixerConfigChange(benchmark::State& state)
{
    sWorld& w = World();
    sNVMixerConfig& config = w.hub->NVData().Data().mixerConfig;
    bool linked = false;
    for (auto _ : state)
    {
        linked = !linked;
        config.stereo[0] = linked ? 0x00FFFFFFu : 0;  // 24 input pairs
        config.config[1] = linked ? 4 : 8;            // groups
        config.config[5] = UBYTE(12 - config.config[1]);
        w.Reload();
    }
    state.counters["inputs"] = double(w.manager->configuredInputChannels()->count());
}
BENCHMARK(BM_ConfigureChannelsAfterMixerConfigChange)->Unit(benchmark::kMillisecond);

void BM_UpdateSelectedMix(benchmark::State& state)
{
    sWorld& w = World();
    cChannel* mixes[] = {w.manager->mixChannels()->items().at(0), w.manager->groupChannels()->items().at(1),
                         w.manager->mainLRChannel()};
    size_t i = 0;
    for (auto _ : state)
        w.manager->UpdateSelectedMix(mixes[i++ % std::size(mixes)]);
}
BENCHMARK(BM_UpdateSelectedMix)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir store;
    qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_channels"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
