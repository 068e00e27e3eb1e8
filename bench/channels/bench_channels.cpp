// The channel strips: building and deleting one input strip with its
// fixed drivers, and a selection of the mix for sends on faders over the
// audio strips of a console (48 inputs, 8 FX returns, 16 groups), switching
// between a mono and a stereo aux mix so that every input rebuilds its
// assign, pre and pan drivers and retargets its fader and value drivers.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <vector>

#include "../../tests/support/driverfixture.h"
#include "channels/strips/audiochannel.h"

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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
