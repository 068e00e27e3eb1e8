// A selection change: a holder of 200 drivers of the selected channel (197
// parameter drivers of its processing blocks and sends, and its three routed
// preamp drivers) retargeted to another channel under the global lock, over
// a hub where some 5,500 other parameter drivers of every strip are
// registered.  The tick stalls for as long as this takes.  Reported: the time
// of one change and the share of it spent leaving the inform lists.
#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/routing/routedparamdriver.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/system.h"

namespace
{
struct sParam
{
    eRegistryDest dest;
    UBYTE param;
    UBYTE mix;
    bool filterMix;
};

int gLogged = 0;
void CountingHandler(QtMsgType, const QMessageLogContext&, const QString&) { ++gLogged; }

// Whether the mirror reads the parameter of an input without a complaint
// (the compressor's parameters depend on its type, some gate parameters are
// not stored): only those are bound, so that no retarget logs.
bool ReadsQuietly(eRegistryDest dest, UBYTE param)
{
    gLogged = 0;
    const QtMessageHandler previous = qInstallMessageHandler(&CountingHandler);
    for (UWORD ch : {4, 5})
        gCMNetSystem->mRecipients[dest]->GetNVValueForParam(ch, 0, param, nullptr);
    qInstallMessageHandler(previous);
    return gLogged == 0;
}

constexpr size_t kHolderParams = 197;  // and three routed drivers: 200

// The parameters of one selected channel: its processing blocks, then sends
// to the mixes until there are 197.
std::vector<sParam> SelectedChannelParams()
{
    std::vector<sParam> out;
    const std::pair<eRegistryDest, UBYTE> blocks[] = {
        {DEST_PEQ, 26}, {DEST_COMP, 48}, {DEST_GATE, 22}, {DEST_HPF_LPF, 17}, {DEST_DELAY, 14}};
    for (const auto& [dest, last] : blocks)
        for (UBYTE p = 12; p <= last; ++p)
            if (ReadsQuietly(dest, p))
                out.push_back({dest, p, 0, false});
    for (UBYTE param : {14, 13, 15})  // send levels, send on, pre/post
        for (UBYTE m = 0; m < 50 && out.size() < kHolderParams; ++m)
            out.push_back({DEST_MIXER, param, m, true});
    return out;
}

class cBenchHolder : public cDriverHolder
{
public:
    cBenchHolder()
        : cDriverHolder(nullptr, nullptr), mCleaner(new cDriverCleaner(this)), mParams(SelectedChannelParams())
    {
        mDrivers.resize(mParams.size(), nullptr);
    }
    ~cBenchHolder() override
    {
        cCMNetLocker lock;
        mCleaner->Clean();
    }
    void UpdateDrivers(cChannel*) override {}

    void Select(UBYTE channel)
    {
        for (size_t i = 0; i < mParams.size(); ++i)
        {
            const sParam& p = mParams[i];
            mCleaner->CreateOrRetargetParamDriver(&mDrivers[i], p.param, p.dest, channel, p.mix, channel, true,
                                                  p.filterMix, CMNET_OBJ_SCAN_ON_DEMAND);
        }
        const sNVRouting sink{channel, ROUTING_TYPE_SINK_CH_SOURCE, 0};
        mCleaner->CreateOrRetargetRoutedParamDriver(&mPhantom, 13, DEST_PREAMP, sink, channel,
                                                    CMNET_OBJ_SCAN_ON_DEMAND);
        mCleaner->CreateOrRetargetRoutedParamDriver(&mPad, 14, DEST_PREAMP, sink, channel, CMNET_OBJ_SCAN_ON_DEMAND);
        mCleaner->CreateOrRetargetRoutedParamDriver(&mGain, 12, DEST_PREAMP, sink, channel, CMNET_OBJ_SCAN_ON_DEMAND);
    }

    // What a retarget does first: every driver leaves its lists.
    void LeaveAll()
    {
        for (cParamDriver* d : mDrivers)
            d->UnregisterAll();
        mPhantom->UnregisterAll();
        mPad->UnregisterAll();
        mGain->UnregisterAll();
    }

    size_t Count() const { return mDrivers.size() + 3; }

private:
    cDriverCleaner* mCleaner;
    std::vector<sParam> mParams;
    std::vector<cParamDriver*> mDrivers;
    cQtRoutedParamDriver* mPhantom = nullptr;
    cQtRoutedParamDriver* mPad = nullptr;
    cQtRoutedParamDriver* mGain = nullptr;
};

struct sBench
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    std::vector<std::unique_ptr<cParamDriver>> others;
    std::unique_ptr<cBenchHolder> holder;

    sBench()
    {
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        cCMNetLocker lock;
        // The strips' own drivers: fader, mute, PEQ and compressor of every
        // strip, as the channel objects hold them.
        for (UBYTE ch = 0; ch <= kLastStripChannel; ++ch)
        {
            others.push_back(
                std::make_unique<cParamDriver>(12, DEST_MIXER, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND));
            for (UBYTE p = 12; p <= 26; ++p)
                others.push_back(
                    std::make_unique<cParamDriver>(p, DEST_PEQ, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND));
            for (UBYTE p = 12; p <= 40; ++p)
                if (ReadsQuietly(DEST_COMP, p))
                    others.push_back(
                        std::make_unique<cParamDriver>(p, DEST_COMP, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND));
        }
        holder = std::make_unique<cBenchHolder>();
        holder->Select(0);
    }
    ~sBench()
    {
        holder.reset();
        {
            cCMNetLocker lock;
            others.clear();
        }
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
};

// One selection change, alternating between inputs 4 and 5.
void BM_SelectionChange(benchmark::State& state)
{
    sBench bench;
    UBYTE channel = 4;
    for (auto _ : state)
    {
        cCMNetLocker lock;
        bench.holder->Select(channel);
        channel ^= 1;
    }
    state.counters["drivers"] = double(bench.holder->Count());
    state.counters["other_drivers"] = double(bench.others.size());
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMicrosecond);

// The same change split in two: leaving the inform lists, then the rest of
// the retarget (new registrations, message, mirror read); the share of the
// first in the whole.
void BM_SelectionChangeRemovalShare(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    sBench bench;
    UBYTE channel = 4;
    double removing = 0;
    double total = 0;
    for (auto _ : state)
    {
        cCMNetLocker lock;
        const auto t0 = tClock::now();
        bench.holder->LeaveAll();
        const auto t1 = tClock::now();
        bench.holder->Select(channel);
        const auto t2 = tClock::now();
        channel ^= 1;
        const double whole = std::chrono::duration<double>(t2 - t0).count();
        removing += std::chrono::duration<double>(t1 - t0).count();
        total += whole;
        state.SetIterationTime(whole);
    }
    state.counters["remove_share_pct"] = total > 0 ? 100.0 * removing / total : 0;
    state.counters["remove_us"] = 1e6 * removing / double(state.iterations());
}
BENCHMARK(BM_SelectionChangeRemovalShare)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
