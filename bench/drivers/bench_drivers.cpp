// Drivers on the console family hub over the KX7 template: the scan of a tick
// list of parameter drivers (all equal to the mirror, and with 500 that
// differ and send), a whole-state update reaching every driver, the deferred
// queue, and retargeting one driver.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../../tests/support/driverfixture.h"
#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/paramdriverbase.h"

namespace
{
constexpr UBYTE kFader = 14;

// The hub with n style-1 fader and send-level drivers (channel c, mix m),
// mix-filtered as send levels are, each equal to the mirror; no network
// hook, so sends stop at the hub.
struct Drivers
{
    DriverFixture f;
    std::vector<std::unique_ptr<cParamDriverBase>> d;
    explicit Drivers(int n, eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_TICK)
    {
        CMNetSetNetworkHook(nullptr);
        cCMNetLocker lock;
        for (int i = 0; i < n; ++i)
        {
            d.push_back(std::make_unique<cParamDriverBase>(kFader, DEST_MIXER, UBYTE(i / 50), UBYTE(i % 50),
                                                           UBYTE(i / 50), true, true, style));
            d.back()->UpdateFromNV(true);
        }
    }
    ~Drivers()
    {
        cCMNetLocker lock;
        d.clear();
    }
};

void BM_TickA_5000Equal(benchmark::State& state)
{
    Drivers all(5000);
    for (auto _ : state)
        all.f.TickA();
    state.counters["drivers"] = 5000;
}
BENCHMARK(BM_TickA_5000Equal)->Unit(benchmark::kMicrosecond);

void BM_TickA_5000With500Sending(benchmark::State& state)
{
    Drivers all(5000);
    UWORD flip = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        flip ^= 1;
        for (int i = 0; i < 5000; i += 10)
            all.d[size_t(i)]->SetValue(UWORD((all.d[size_t(i)]->GetValue() & ~1u) | flip), false);
        state.ResumeTiming();
        all.f.TickA();
    }
    state.counters["sending"] = 500;
}
BENCHMARK(BM_TickA_5000With500Sending)->Unit(benchmark::kMicrosecond);

void BM_WholeStateUpdate_3000(benchmark::State& state)
{
    Drivers all(3000, CMNET_OBJ_SCAN_NONE);
    cCMNetMessage update = ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SCENE);
    for (auto _ : state)
        all.f.Deliver(update, nullptr);
    state.counters["drivers"] = 3000;
}
BENCHMARK(BM_WholeStateUpdate_3000)->Unit(benchmark::kMicrosecond);

void BM_Queue_10000PushesOneFlush(benchmark::State& state)
{
    DriverFixture f;
    CMNetSetNetworkHook(nullptr);
    UBYTE dest = 0;
    cStubRecipient::Install(f.Hub(), dest);
    cCMNetMessage m = Param7(dest, 20, 1, 0, 7);
    cDeferredMessageQueue q;
    size_t capacity = 0;
    int reallocations = -1;
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
            q.PushMessage(m, nullptr);
        if (q.Capacity() != capacity)
        {
            capacity = q.Capacity();
            ++reallocations;
        }
        q.Flush();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    state.counters["ns/msg"] = benchmark::Counter(double(state.iterations()) * 10000,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["array_growths_after_first_flush"] = reallocations;
}
BENCHMARK(BM_Queue_10000PushesOneFlush)->Unit(benchmark::kMicrosecond);

void BM_RetargetEnabled(benchmark::State& state)
{
    Drivers one(1, CMNET_OBJ_SCAN_ON_DEMAND);
    cParamDriverBase& d = *one.d[0];
    UBYTE ch = 0;
    cCMNetLocker lock;
    for (auto _ : state)
    {
        ch = UBYTE((ch + 1) % 48);
        d.Retarget(ch, 32, ch, true);
    }
}
BENCHMARK(BM_RetargetEnabled)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
