// Parameter messages from the console into the compressor, PEQ and preamp
// recipients through the hub, with 0, 1 and 10 listeners on the parameter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../../tests/support/hubfixture.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/recipients/processing/peqrecipient.h"
#include "mirror/recipients/processing/preamprecipient.h"

namespace
{
// Times how long the hub takes to handle one local seven-byte parameter message, and how that
// changes with the number of listeners. Each run builds a new hub with three recipients, registers
// the listeners for one destination, parameter and channel, then sends one reused message over and
// over with an alternating value. A listener only adds up message lengths, so its own work stays
// small beside the hub's.
class cByteCounter : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override { mCount += msg.GetLength(); }
    size_t mCount = 0;
};

struct sBench : HubFixture<>
{
    std::vector<std::unique_ptr<cByteCounter>> listeners;

    UBYTE mDest, mParam, mChannel;

    sBench(int numListeners, UBYTE dest, UBYTE param, UBYTE channel) : mDest(dest), mParam(param), mChannel(channel)
    {
        Install<cCompRecipient>(DEST_COMP)->SetNVDefaults();
        Install<cPEQRecipient>(DEST_PEQ);
        Install<cPreampRecipient>(DEST_PREAMP);
        for (int i = 0; i < numListeners; ++i)
        {
            listeners.push_back(std::make_unique<cByteCounter>());
            hub->AddToInformList(listeners.back().get(), dest, param, channel);
        }
    }
    ~sBench()
    {
        // The hub was given raw pointers, so each listener is taken off, under the key it was
        // added with, before the vector frees it.
        for (auto& l : listeners)
            hub->RemoveFromInformList(l.get(), mDest, mParam, mChannel);
    }
};

void Run(benchmark::State& state, UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD base)
{
    ResetChannelTable();
    sBench b(int(state.range(0)), dest, param, channel);
    cCMNetMessage m = Param7(dest, param, channel, mix, base);
    UWORD v = base;
    for (auto _ : state)
    {
        WriteLE16(m.GetData() + 5, v);
        // Flips the lowest bit of both value bytes, so each message differs from the one before:
        // 0x7000, 0x7101, 0x7000 and so on.
        v = UWORD(v ^ 0x0101);
        b.hub->SendLocalMessage(m, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    // Using the totals keeps the optimiser from dropping the listeners' counting.
    size_t told = 0;
    for (auto& l : b.listeners)
        told += l->mCount;
    benchmark::DoNotOptimize(told);
}

void BM_CompThreshold(benchmark::State& state) { Run(state, DEST_COMP, PARAM_COMP_THRESHOLD, 5, 0, 0x7000); }
void BM_CompAttack(benchmark::State& state) { Run(state, DEST_COMP, PARAM_COMP_ATTACK, 5, 0, 0x3000); }
void BM_PEQBandGain(benchmark::State& state) { Run(state, DEST_PEQ, PARAM_PEQ_BAND2_GAIN, 5, 0, 0x8100); }
void BM_PreampGain(benchmark::State& state) { Run(state, DEST_PREAMP, PARAM_PREAMP_GAIN, 3, 1, 0x9400); }
void BM_PreampTrim(benchmark::State& state) { Run(state, DEST_PREAMP, PARAM_PREAMP_TRIM, 5, 0, 0x8000); }
}  // namespace

BENCHMARK(BM_CompThreshold)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_CompAttack)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_PEQBandGain)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_PreampGain)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_PreampTrim)->Arg(0)->Arg(1)->Arg(10);

BENCHMARK_MAIN();
