// Scene recall on the RO-7 template: a scene that differs in every strip,
// every send, the routes and a gang, recalled with an empty filter and with
// every channel safe.  Each iteration first puts the live state back (a copy
// of about 100 KB, included in the time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recall/scenerecall.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"

namespace
{
// Recall writes into `live`; `start` is the untouched copy it is restored from, and `scene` stays
// the same from one iteration to the next.
struct sFixture
{
    std::unique_ptr<sNVData> start;
    std::unique_ptr<sNVData> live;
    std::unique_ptr<cScene> scene;
};

// Null when the template does not load. Live state and scene are copied from one base, so they
// differ only by the edits made to the scene after the copy.
std::unique_ptr<sFixture> MakeFixture(bool allSafe)
{
    auto base = std::make_unique<cScene>();
    if (!LoadModelTemplate(BOX_TYPE_RO7, *base))
        return nullptr;
    sNVData& d = base->Data();
    cNVData::MigrateNVData(d, d, nullptr);
    RebuildChannelTable(d);
    // Set before the copies are taken, so that the live state and the scene both hold the gang of
    // channels 0 to 2.
    d.controlSelections[0].value = ControlSelect(CONTROL_SELECT_GATE) | ControlSelect(CONTROL_SELECT_FADER);
    for (int c : {0, 1, 2})
        d.channels[c].gangIndex = 0;
    // The flag goes on the base and is cleared again in the scene below, so that only the live
    // side says safe.
    if (allSafe)
        for (sNVChannel& ch : d.channels)
            ch.flags |= NV_CHANNEL_FLAG_SAFE;

    auto f = std::make_unique<sFixture>();
    f->start = std::make_unique<sNVData>(d);
    f->live = std::make_unique<sNVData>(d);
    f->scene = std::make_unique<cScene>(*base);
    sNVData& s = f->scene->Data();
    // The offsets grow with the channel number: channel 5 gets trim + 5 and send levels + 105,
    // channel 0 trim + 0 and send levels + 100. Sources repeat after 48, so channel 50 takes
    // source 2.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        sNVChannel& ch = s.channels[c];
        std::snprintf(ch.name, sizeof ch.name, "Ch%03d", c);
        ch.flags &= UBYTE(~NV_CHANNEL_FLAG_SAFE);
        ch.trim = UWORD(ch.trim + c);
        ch.gate.threshold = UWORD(ch.gate.threshold + c);
        ch.comp.u.area.W2 = UWORD(ch.comp.u.area.W2 + c);
        ch.inputSource = sNVRouting{UWORD(c % 48), ROUTING_TYPE_SOURCE_LOCAL, 0};
        for (sNVSend& send : s.sends[c])
            send.level = UWORD(send.level + 100 + c);
    }
    // One to one: sink k takes local source k.
    for (int k = 0; k < NV_NUM_LOCAL_SINKS; ++k)
        s.localSinks[k] = sNVRouting{UWORD(k), ROUTING_TYPE_SOURCE_LOCAL, 0};
    for (sNVPreamp& p : s.localPreamps)
        p.gain = UWORD(p.gain + 0x100);
    return f;
}

void RunRecall(benchmark::State& state, bool allSafe)
{
    auto f = MakeFixture(allSafe);
    if (!f)
    {
        state.SkipWithError("no RO-7 template");
        return;
    }
    // Made once, outside the timed loop; both recall benchmarks use the same filter, and only the
    // safe flags in the live state tell them apart.
    auto filter = std::make_unique<sNVSceneFilter>();
    for (auto _ : state)
    {
        *f->live = *f->start;
        // Changes `live` in place: without the restore before it, every iteration after the first
        // would recall onto a state already recalled.
        ApplySceneWithFilter(*f->live, *f->scene, *filter);
        benchmark::DoNotOptimize(f->live->channels[0].trim);
    }
}

void BM_RecallEmptyFilter(benchmark::State& state) { RunRecall(state, false); }
BENCHMARK(BM_RecallEmptyFilter)->Unit(benchmark::kMicrosecond);

void BM_RecallEveryChannelSafe(benchmark::State& state) { RunRecall(state, true); }
BENCHMARK(BM_RecallEveryChannelSafe)->Unit(benchmark::kMicrosecond);

// The restore alone, to read the figures above without it.
void BM_RestoreLiveState(benchmark::State& state)
{
    // Built without safe flags; the loop makes the same assignment as the recall loop, so its time
    // can be subtracted from theirs.
    auto f = MakeFixture(false);
    if (!f)
    {
        state.SkipWithError("no RO-7 template");
        return;
    }
    for (auto _ : state)
    {
        *f->live = *f->start;
        benchmark::DoNotOptimize(f->live->channels[0].trim);
    }
}
BENCHMARK(BM_RestoreLiveState)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
