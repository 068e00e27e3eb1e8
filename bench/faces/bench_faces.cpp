// The value faces and the lookups: a whole-state update re-read by 3,000
// parameter faces whose receiver lives on the main thread (the dispatch time
// on another thread, the queued calls it posts and the time to drain them),
// and the segment search of the fader law and of each compressor curve.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "../../tests/support/driverfixture.h"
#include "drivers/curves/compressorcurves.h"
#include "drivers/curves/faderlaw.h"
#include "drivers/faces/paramdriverfaces.h"

namespace
{
constexpr UBYTE kFader = 14;
constexpr int kFaces = 3000;
constexpr int kChanged = 300;

// A thread that runs one job at a time for the caller and waits with it,
// standing in for the dispatch thread.
class cWorker
{
public:
    cWorker() : mThread([this] { Loop(); }) {}
    ~cWorker()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQuit = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    void Run(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mJob = std::move(job);
        mWake.notify_all();
        mDone.wait(lock, [this] { return !mJob; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;)
        {
            mWake.wait(lock, [this] { return mQuit || bool(mJob); });
            if (mQuit)
                return;
            lock.unlock();
            mJob();
            lock.lock();
            mJob = nullptr;
            mDone.notify_all();
        }
    }
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::function<void()> mJob;
    bool mQuit = false;
    std::thread mThread;
};

void BM_WholeStateUpdate_3000Faces_300Changed(benchmark::State& state)
{
    DriverFixture f;
    CMNetSetNetworkHook(nullptr);
    std::vector<std::unique_ptr<cParamDriver>> faces;
    QObject receiver;  // on the main thread: every face's signal reaches it queued
    long calls = 0;
    {
        cCMNetLocker lock;
        for (int i = 0; i < kFaces; ++i)
        {
            faces.push_back(std::make_unique<cParamDriver>(kFader, DEST_MIXER, UBYTE(i / 50), UBYTE(i % 50),
                                                           UBYTE(i / 50), true, true, CMNET_OBJ_SCAN_NONE));
            QObject::connect(faces.back().get(), &iQtValueDriverInterface::valueChanged, &receiver,
                             [&calls] { ++calls; });
        }
    }
    QCoreApplication::sendPostedEvents();
    cCMNetMessage update = ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SCENE);
    cWorker dispatch;
    UWORD flip = 0;
    double drainSeconds = 0;
    long posted = 0;
    long rounds = 0;
    for (auto _ : state)
    {
        // Every tenth face's mirror value changes behind its back.
        flip ^= 1;
        {
            cCMNetLocker lock;
            for (int i = 0; i < kFaces; i += kFaces / kChanged)
            {
                UWORD& level = f.Live().sends[i / 50][i % 50].level;
                level = UWORD(0x6000 | flip);
            }
        }
        calls = 0;
        std::chrono::steady_clock::duration took{};
        dispatch.Run(
            [&]
            {
                const auto start = std::chrono::steady_clock::now();
                f.Deliver(update, nullptr);
                took = std::chrono::steady_clock::now() - start;
            });
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        const auto drainStart = std::chrono::steady_clock::now();
        QCoreApplication::sendPostedEvents();
        drainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - drainStart).count();
        posted += calls;
        ++rounds;
    }
    state.counters["queued_per_update"] = double(posted) / double(rounds);
    state.counters["drain_us"] = drainSeconds / double(rounds) * 1e6;
    cCMNetLocker lock;
    faces.clear();
}
BENCHMARK(BM_WholeStateUpdate_3000Faces_300Changed)->UseManualTime()->Unit(benchmark::kMicrosecond);

void FindSegment(benchmark::State& state, const cNonLinearLookup* lookup)
{
    // Values spread over the whole 16-bit range and around the curve.
    std::vector<UWORD> values(4096);
    std::mt19937 rng(7);
    const UWORD low = (*lookup)[0];
    const UWORD high = (*lookup)[lookup->Count()];
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (i % 4 == 0) ? UWORD(rng()) : UWORD(low + rng() % (unsigned(high - low) + 1));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookup->FindSegment(values[i]));
        i = (i + 1) & (values.size() - 1);
    }
}
BENCHMARK_CAPTURE(FindSegment, FaderLaw, &gFaderLawLookup);
BENCHMARK_CAPTURE(FindSegment, FaderLawTo0dB, &gFaderLawLookupTo0dB);
BENCHMARK_CAPTURE(FindSegment, CompA76Attack, &gCompA76AttackLookup);
BENCHMARK_CAPTURE(FindSegment, CompA76Release, &gCompA76ReleaseLookup);
BENCHMARK_CAPTURE(FindSegment, CompInGain, &gCompInGainLookup);
BENCHMARK_CAPTURE(FindSegment, CompOutGain, &gCompOutGainLookup);
BENCHMARK_CAPTURE(FindSegment, CompDynaThreshold, &gCompDynaThresholdLookup);
BENCHMARK_CAPTURE(FindSegment, CompDynaRelease, &gCompDynaReleaseLookup);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
