// The message core: building the inform lists, the post -> dispatch ->
// recipient -> listener path through the real ring and dispatch thread, and
// one tick A over many drivers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"

namespace
{

// Resident memory comes from the second field of statm, which counts pages, multiplied by the page
// size. If the file cannot be opened or parsed the result is 0, not an error.
long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        // Both fields are read because the resident count comes second; the first is only skipped
        // over.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// A recipient that stores 16-bit values, as the console recipients do.
class cBenchRecipient : public cCMNetRecipient
{
public:
    // The values form one flat array, zero at the start, with the channels of a parameter side by
    // side.
    cBenchRecipient(size_t params, size_t channels)
        : cCMNetRecipient(nullptr, params, channels), mValues(params * channels)
    {
    }
    // The && chain stores before it informs: a message of another type, one that does not
    // deserialise, or one out of range stops here and no listener hears of it. A listener that is
    // called therefore finds the new value already stored.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        sParamChMixVal v;
        if (msg.mType == TD_MT_PARAM && DeserialiseParamChMixVal(v, msg) &&
            SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
            Inform(msg, sender);
    }
    // The mix is ignored and the value is cut to its low 16 bits. True means in range, not
    // changed, so a repeated equal value is still informed.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE, UBYTE param, const void*) override
    {
        if (param >= NumParams() || channel >= NumChannels())
            return false;
        // With 256 channels, parameter 14 on channel 3 lands at 14 * 256 + 3 = 3587.
        mValues[param * NumChannels() + channel] = UWORD(value);
        return true;
    }
    // Unlike the setter this has no range check, so callers must keep the parameter and channel
    // within the declared sizes.
    ULONG GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void**) const override
    {
        return mValues[param * NumChannels() + channel];
    }
    std::vector<UWORD> mValues;
};

// The recipients of the family hub with the sizes their classes declare
// (parameters, channels), by destination.
struct sSize
{
    int dest;
    size_t params;
    size_t channels;
};
const sSize kFamily[] = {
    {2, 51, 300},  {7, 33, 256},  {12, 22, 256}, {17, 49, 256}, {15, 49, 256}, {19, 49, 256}, {18, 49, 256},
    {14, 49, 256}, {24, 14, 256}, {11, 22, 256}, {1, 15, 256},  {37, 22, 256}, {35, 20, 256}, {3, 15, 300},
    {47, 13, 256}, {39, 15, 256}, {40, 16, 256}, {45, 49, 256}, {4, 43, 256},  {29, 40, 999}, {30, 40, 999},
    {26, 40, 256}, {21, 35, 256}, {23, 16, 256}, {9, 52, 256},  {20, 16, 256}, {32, 28, 256}, {31, 28, 256},
    {38, 16, 256}, {41, 16, 256}, {13, 16, 256}, {22, 28, 256}, {16, 15, 256}, {25, 21, 256}, {5, 34, 256},
    {48, 16, 256}, {36, 16, 256}, {33, 28, 256}, {52, 28, 256}, {54, 22, 256},
};

void BuildFamily(cCMNetSystem* hub)
{
    for (const sSize& s : kFamily)
        hub->InstallRecipient(s.dest, std::make_unique<cBenchRecipient>(s.params, s.channels));
}

// Computed from the table rather than counted in the hub: one list per channel of a parameter plus
// one more per parameter. The first row gives 51 * 301 = 15351.
size_t FamilyLists()
{
    size_t n = cRegistryRecipient::kRows * (cRegistryRecipient::kKeys + 1);
    for (const sSize& s : kFamily)
        n += s.params * (s.channels + 1);
    return n;
}

void BM_BuildHubInformLists(benchmark::State& state)
{
    double addedMB = 0;
    for (auto _ : state)
    {
        const long before = ResidentBytes();
        auto* hub = new cCMNetSystem();
        // The hub is its own registry recipient, so this slot points back at it.
        hub->mRecipients[DEST_REGISTRY] = hub;
        BuildFamily(hub);
        // Taking the memory difference and deleting the hub stay outside the timing, so teardown
        // does not count as build cost.
        state.PauseTiming();
        addedMB = double(ResidentBytes() - before) / (1024.0 * 1024.0);
        delete hub;
        state.ResumeTiming();
    }
    state.counters["lists"] = double(FamilyLists());
    state.counters["resident_MB"] = addedMB;
}
BENCHMARK(BM_BuildHubInformLists)->Unit(benchmark::kMillisecond)->Iterations(5);

// Its callback runs on the dispatch thread while the benchmark thread waits on mReceived. The
// message tag is the index of its post time, which links the two ends of the path.
class cLatencyListener : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        const ULONG tag = msg.GetTag();
        if (tag < mPostTimes->size())
            mLatencies.push_back(now - (*mPostTimes)[tag]);
        // The release increment comes after the push, so a poster that sees the new count with an
        // acquire load may also read mLatencies.
        mReceived.fetch_add(1, std::memory_order_release);
    }
    // Not owned; it must be set before the listener joins an inform list, as the callback
    // dereferences it unchecked.
    std::vector<int64_t>* mPostTimes = nullptr;
    std::vector<int64_t> mLatencies;
    std::atomic<long> mReceived{0};
};

// Sorts the caller's vector in place and adds no counters when it is empty. The samples are taken
// as nanoseconds; for 2000 of them p50 is element 1000 and p99 element 1980.
void Percentiles(benchmark::State& state, std::vector<int64_t>& v, const char* prefix)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    state.counters[std::string(prefix) + "p50_us"] = double(v[v.size() / 2]) / 1000.0;
    state.counters[std::string(prefix) + "p99_us"] = double(v[v.size() * 99 / 100]) / 1000.0;
}

// Poster thread -> ring -> dispatch thread -> recipient -> one listener.
void BM_PostDispatchInform(benchmark::State& state)
{
    const long kMessages = 1000000;
    auto* hub = new cCMNetSystem();
    hub->mRecipients[DEST_REGISTRY] = hub;
    auto* mixer = hub->InstallRecipient(DEST_MIXER, std::make_unique<cBenchRecipient>(33, 256));
    CMNetSetSystem(hub);
    std::vector<int64_t> postTimes(size_t(kMessages), 0);
    cLatencyListener listener;
    listener.mPostTimes = &postTimes;
    // Reserved up front so that no reallocation in the callback distorts a latency.
    listener.mLatencies.reserve(size_t(kMessages));
    mixer->AddToAllChannelInformList(&listener, 14);
    auto* dispatch = new cSyscallThread;
    dispatch->Start();
    cCMNetMessage msg(7, TD_MT_PARAM);
    msg.Clear();
    msg[0] = msg[1] = DEST_MIXER;
    msg[2] = 14;
    long total = 0;
    for (auto _ : state)
    {
        listener.mLatencies.clear();
        listener.mReceived = 0;
        for (long i = 0; i < kMessages; ++i)
        {
            // Wraps at 256, which matches the channel count of the recipient, so every message is
            // in range.
            msg[3] = UBYTE(i);
            WriteLE16(msg.GetData() + 5, UWORD(i));
            msg.SetTag(ULONG(i));
            // Hold back as the real posters do, well before the ring fills.
            while (NumberOfMessagesInBuffer() > 1500)
                std::this_thread::yield();
            // Stamped after the hold-back loop, so waiting for room in the ring is not counted,
            // and before the post, so the listener finds its entry filled.
            postTimes[size_t(i)] = std::chrono::steady_clock::now().time_since_epoch().count();
            PostMessageToSystem(msg);
        }
        // The iteration ends only when the last message is heard, so it covers the drain, and the
        // next one can clear the vector with nothing in flight.
        while (listener.mReceived.load(std::memory_order_acquire) < kMessages)
            std::this_thread::yield();
        total += kMessages;
    }
    state.SetItemsProcessed(total);
    // The vector is cleared on each iteration, so these figures describe the last burst only.
    Percentiles(state, listener.mLatencies, "burst_");

    // One message at a time onto an idle dispatch thread: the wake-up path.
    std::vector<int64_t> idle;
    for (long i = 0; i < 2000; ++i)
    {
        msg.SetTag(ULONG(i));
        listener.mLatencies.clear();
        const long before = listener.mReceived.load();
        // Gives the dispatch thread time to run out of work and go to sleep before the next post.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        postTimes[size_t(i)] = std::chrono::steady_clock::now().time_since_epoch().count();
        PostMessageToSystem(msg);
        while (listener.mReceived.load(std::memory_order_acquire) == before)
            std::this_thread::yield();
        idle.push_back(listener.mLatencies.back());
    }
    Percentiles(state, idle, "idle_");
    // The order matters: the dispatch thread goes first, then the listener leaves the list, and
    // the hub that owns the mixer goes last.
    delete dispatch;
    {
        cCMNetLocker lock;
        mixer->RemoveFromAllChannelInformList(&listener, 14);
    }
    delete hub;
}
// Much of the work happens on the dispatch thread, so wall time is used rather than the CPU time
// of the posting thread.
BENCHMARK(BM_PostDispatchInform)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A style-1 driver: compares its value with the mirror at every tick A.
class cCompareDriver : public cCMNetObject
{
public:
    cCompareDriver(cBenchRecipient* r, UBYTE param, UWORD channel)
        : cCMNetObject(CMNET_OBJ_SCAN_ON_TICK), mRecipient(r), mParam(param), mChannel(channel)
    {
    }
    // The mirror starts at zero and so does mValue, so in the tick benchmark this takes the equal
    // path and mDiffers stays 0.
    void ActionTick() override
    {
        const ULONG mirror = mRecipient->GetNVValueForParam(mChannel, 0, mParam, nullptr);
        if (mirror != mValue)
            ++mDiffers;
    }
    cBenchRecipient* mRecipient;
    UBYTE mParam;
    UWORD mChannel;
    ULONG mValue = 0;
    long mDiffers = 0;
};

void BM_TickListA5000(benchmark::State& state)
{
    auto* hub = new cCMNetSystem();
    hub->mRecipients[DEST_REGISTRY] = hub;
    BuildFamily(hub);
    CMNetSetSystem(hub);
    std::vector<std::unique_ptr<cCompareDriver>> drivers;
    // The cast holds because BuildFamily installs only cBenchRecipient objects; kFamily must keep
    // a row for DEST_MIXER.
    auto* mixer = static_cast<cBenchRecipient*>(hub->mRecipients[DEST_MIXER]);
    // Parameters run from 12 to 31 and channels from 0 to 255, inside what the unchecked getter
    // needs. The pairs repeat after 1280 drivers, so several drivers watch the same value.
    for (int i = 0; i < 5000; ++i)
        drivers.push_back(std::make_unique<cCompareDriver>(mixer, UBYTE(12 + i % 20), UWORD(i % 256)));
    for (auto _ : state)
        hub->TickListA();
    // The drivers hold plain pointers to the mixer, so they go before the hub.
    drivers.clear();
    delete hub;
}
BENCHMARK(BM_TickListA5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
