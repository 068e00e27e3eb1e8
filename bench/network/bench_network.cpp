// Control-link throughput and round trip against the console emulator over
// loopback, inside a private network namespace: the program re-runs itself
// under `unshare -n` (loopback only) unless it already runs in one.
//
//   bench_network [benchmark options]
//
// Figures:
//   BM_ParamFramesToConsole: bursts of 1000 parameter frames sent through the
//     hub's network hand-over until the emulator has read them all;
//     items_per_second is frames per second, writes_per_burst the writes the
//     control socket handed to the system per burst, reads_per_burst the
//     emulator's socket reads per burst.
//   BM_RoundTrip: one frame out, echoed by the emulator, seen by a listener
//     through the hub on the dispatch thread; p50_us and p99_us.
#include "emulator/emulator.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"
#include "protocol/net/links.h"
#include "protocol/net/networkconnection.h"
#include "rigmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{

// Measures parameter frames sent to a console emulator in the same process, once in bursts and
// once as single echoed frames. The rig joins a hub, a dispatch thread, a listener and the
// emulator through the real network connection, and both benchmarks use it through one global
// pointer. Frames leave through SendToNetwork; the burst run waits on the emulator's frame count,
// the round trip on the listener. Each benchmark sets the emulator's echo switch for itself before
// it sends.
constexpr UBYTE kDest = 2;
constexpr UBYTE kParam = 20;
constexpr int kBurst = 1000;

// Wakes the benchmark when the echoed frame with the awaited value arrives.
class cEchoListener : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        // The value sits in bytes 5 and 6, so a shorter message cannot be read.
        if (msg.GetLength() < 7)
            return;
        const UWORD value = ReadLE16(msg.GetData() + 5);
        // Value and time change under one lock, so a waiter that sees its value also gets the time
        // belonging to it.
        std::lock_guard<std::mutex> lock(mMutex);
        mLastValue = value;
        mArrivedNs = cConsoleEmulator::NowNs();
        mArrived.notify_one();
    }
    const char* GetName() const override { return "cEchoListener"; }

    // Nanoseconds of arrival of the value, or 0 on time-out.
    int64_t WaitFor(UWORD value, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The condition is tested before sleeping, so an echo that arrives before the wait begins
        // is still found. Only the latest value is kept, which suits a caller with one frame under
        // way at a time.
        if (!mArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return mLastValue == value; }))
            return 0;
        return mArrivedNs;
    }

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    // Wider than UWORD so that -1 can mean nothing has arrived: no awaited value from 0 to 65535
    // equals it.
    int mLastValue = -1;
    int64_t mArrivedNs = 0;
};

struct sRig
{
    cCMNetSystem* mHub = nullptr;
    cSyscallThread* mDispatch = nullptr;
    cEchoListener* mListener = nullptr;
    std::unique_ptr<cConsoleEmulator> mEmulator;
    bool mReady = false;

    // Returns true only when the connection is up and the emulator knows the application's UDP
    // port. The hub and its listener are set up before the dispatch thread starts, and the
    // emulator listens before the connection is attempted. After a failure mReady stays false and
    // the parts already made are left for Tear.
    bool Build()
    {
        mHub = new cCMNetSystem();
        mHub->mRecipients[DEST_REGISTRY] = mHub;
        mHub->InstallRecipient(kDest, std::make_unique<cCMNetRecipient>(nullptr, 30, 4));
        CMNetSetSystem(mHub);
        mListener = new cEchoListener;
        mHub->AddToAllChannelInformList(mListener, kDest, kParam);
        mDispatch = new cSyscallThread;
        mDispatch->Start();

        cConsoleEmulator::sConfig config;
        config.mRecord = false;
        mEmulator = std::make_unique<cConsoleEmulator>(config);
        if (!mEmulator->Start())
        {
            std::fprintf(stderr, "bench_network: the emulator cannot bind 127.0.0.1:51326\n");
            return false;
        }

        cNetworkConnection* net = cNetworkConnection::Instance();
        net->InitialiseLostComms();
        bool connected = false;
        QEventLoop loop;
        // Using the loop as context object ends this connection when Build returns, so the lambda
        // cannot later write to locals that are gone.
        QObject::connect(net, &cNetworkConnection::SocketConnected, &loop,
                         [&](bool ok)
                         {
                             connected = ok;
                             loop.quit();
                         });
        // Limits the wait to 5 seconds; if no signal has come by then, connected is still false
        // and the port wait below is skipped.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!net->AcquireConnection(std::string("127.0.0.1")))
            return false;
        loop.exec();
        QElapsedTimer clock;
        clock.start();
        // The UDP port can become known after the TCP connection is up. Events are processed while
        // polling, so that Qt's sockets on this thread keep working.
        while (connected && mEmulator->AppUdpPort() == 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        mReady = connected && mEmulator->AppUdpPort() != 0;
        if (!mReady)
            std::fprintf(stderr, "bench_network: no connection to the emulator\n");
        return mReady;
    }

    // Also copes with a Build that stopped halfway, since parts not yet made are null. The
    // connection goes first, then the emulator and the dispatch thread; the listener leaves the
    // hub before either is deleted.
    void Tear()
    {
        if (cNetworkConnection* net = cNetworkConnection::Existing())
        {
            net->UninitialiseLostComms();
            cNetworkConnection::DeleteInstance();
        }
        mEmulator.reset();
        delete mDispatch;
        if (mHub)
        {
            mHub->RemoveFromAllChannelInformList(mListener, kDest, kParam);
            delete mListener;
            delete mHub;
        }
        gCMNetSystem = nullptr;
    }
};

sRig* gRig = nullptr;

// Puts the value in the last two bytes, low byte first, as the listener reads it: 300 is 0x012C
// and gives 2, 2, 20, 1, 0, 0x2C, 0x01.
cCMNetMessage ParamMessage(UWORD value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    const UBYTE bytes[7] = {kDest, kDest, kParam, 1, 0, UBYTE(value), UBYTE(value >> 8)};
    std::memcpy(m.GetData(), bytes, 7);
    return m;
}

void BM_ParamFramesToConsole(benchmark::State& state)
{
    if (!gRig || !gRig->mReady)
    {
        state.SkipWithError("no connection");
        return;
    }
    cConsoleEmulator& emulator = *gRig->mEmulator;
    emulator.SetEcho(false);
    std::vector<cCMNetMessage> messages;
    messages.reserve(kBurst);
    // Built ahead of the loop so that the timed part holds only sending and waiting.
    for (int i = 0; i < kBurst; ++i)
        messages.push_back(ParamMessage(UWORD(i)));

    const u64 writesBefore = cTCPConnection::SocketWriteCount();
    const uint64_t readsBefore = emulator.TcpReads();
    // The emulator's count is a running total, so the target starts from its present value: with 3
    // frames already received, the bursts wait for 1003, 2003 and so on.
    uint64_t expected = emulator.TcpFramesReceived();
    int64_t bursts = 0;
    for (auto _ : state)
    {
        for (cCMNetMessage& m : messages)
            SendToNetwork(m);
        expected += kBurst;
        if (!emulator.WaitForTcpFrames(expected, 5000))
        {
            state.SkipWithError("frames lost");
            return;
        }
        ++bursts;
    }
    state.SetItemsProcessed(bursts * kBurst);
    state.counters["writes_per_burst"] =
        double(cTCPConnection::SocketWriteCount() - writesBefore) / double(std::max<int64_t>(bursts, 1));
    state.counters["reads_per_burst"] =
        double(emulator.TcpReads() - readsBefore) / double(std::max<int64_t>(bursts, 1));
    state.counters["junk_bytes"] = double(emulator.JunkBytes());
}
BENCHMARK(BM_ParamFramesToConsole)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RoundTrip(benchmark::State& state)
{
    if (!gRig || !gRig->mReady)
    {
        state.SkipWithError("no connection");
        return;
    }
    // Without the echo the listener would hear nothing and each wait would time out.
    gRig->mEmulator->SetEcho(true);
    std::vector<double> us;
    // More room than the 20000 iterations need, so the vector does not reallocate between samples.
    us.reserve(100000);
    UWORD value = 0;
    for (auto _ : state)
    {
        // Runs from 1 to 60000 and then back to 1, so a value left by the previous echo cannot
        // satisfy the next wait.
        value = UWORD(value == 60000 ? 1 : value + 1);
        cCMNetMessage m = ParamMessage(value);
        const int64_t start = cConsoleEmulator::NowNs();
        SendToNetwork(m);
        const int64_t arrived = gRig->mListener->WaitFor(value, 2000);
        if (arrived == 0)
        {
            state.SkipWithError("echo lost");
            // Leaves the loop instead of the function, so that the echo is still switched off
            // below.
            break;
        }
        const double elapsed = double(arrived - start) / 1e3;
        // The benchmark library expects seconds: 85000 ns becomes 85 us, then 0.000085 s.
        state.SetIterationTime(elapsed / 1e6);
        us.push_back(elapsed);
    }
    gRig->mEmulator->SetEcho(false);
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    // Indexes into the sorted samples: with 20000 of them, p50 is element 10000 and p99 element
    // 19800.
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}
// Manual time ends at the listener's arrival stamp, so waking the benchmark thread afterwards is
// not counted.
BENCHMARK(BM_RoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

int main(int argc, char** argv)
{
    qRegisterMetaType<UBYTE>("UBYTE");
    return RunRigBenchmarks<QCoreApplication>(argc, argv, "bench_network", gRig);
}
