// Connecting, from the user's pick to the connected state, with the system as
// start-up builds it (factory, heartbeat threads, the application object's
// dispatch and tick threads, running flag) and the connection manager,
// against the console emulator on loopback inside a private network
// namespace: the program re-runs itself under `unshare -n` unless it already
// runs in one.  The settings store is a temporary folder of its own.
//
//   bench_connect [benchmark options]
//
// Figures:
//   BM_ConnectToConnected: connectToHostByIpAddress("127.0.0.1") until
//     currentState is 2, through the whole 16-request sync (47 states, one
//     per 20 ms tick); 20 runs; median_ms and p95_ms.
//   BM_DemoUnitToConnected: connectToDemoUnit() until currentState is 2
//     (the offline sync, three ticks); 20 runs; median_ms and p95_ms.
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "emulator/emulator.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "rigmain.h"
#include "services/connection/connectionmanager.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 20;

struct sRig
{
    cConsoleEmulator mEmulator;
    cCMNetSystem* mHub = nullptr;
    cNetworkConnection* mNetwork = nullptr;
    std::unique_ptr<cConnectionManager> mManager;

    bool Build()
    {
        if (!mEmulator.Start())
        {
            std::fprintf(stderr, "bench_connect: the emulator cannot listen on 127.0.0.1\n");
            return false;
        }
        mHub = CreateCMNetSystem();
        mNetwork = cNetworkConnection::Instance();
        mNetwork->InitialiseLostComms();
        cApplication::Instance()->StartThreads();
        SetCMNetRunning(true);
        mManager = std::make_unique<cConnectionManager>(mNetwork, nullptr);
        return WaitFor([this] { return mManager->normalConnection()->StateMachine()->isRunning(); }, 5000);
    }

    void Tear()
    {
        mManager.reset();
        SetCMNetRunning(false);
        cApplication::Destroy();
        if (mNetwork)
            mNetwork->UninitialiseLostComms();
        cNetworkConnection::DeleteInstance();
        CMNetSetNetworkFactory(nullptr);
        delete mHub;
        CMNetSetSystem(nullptr);
        ResetChannelTable();
        mEmulator.Stop();
    }

    // Back to Disconnected with the link gone.
    bool Disconnect()
    {
        cConnectionStatus* normal = mManager->normalConnection();
        normal->disconnectFromHost();
        return WaitFor(
            [&]
            {
                return normal->currentState() == cConnectionInterfaceStateMachine::DisconnectedState &&
                       mNetwork->NumberOfConnections() == 0 && mEmulator.ClientCount() == 0;
            },
            5000);
    }
};

sRig* gRig = nullptr;

void Report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, (ms.size() * 95 + 99) / 100 - 1)];
    state.counters["max_ms"] = ms.back();
}

template <class Start>
void TimeToConnected(benchmark::State& state, Start start, int timeoutMs)
{
    cConnectionStatus* normal = gRig->mManager->normalConnection();
    std::vector<double> ms;
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        start(normal);
        if (!WaitFor([&] { return normal->currentState() == cConnectionInterfaceStateMachine::ConnectedState; },
                     timeoutMs))
        {
            state.SkipWithError("did not reach the connected state");
            break;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000.0);
        if (!gRig->Disconnect())
        {
            state.SkipWithError("did not return to the disconnected state");
            break;
        }
    }
    Report(state, ms);
}

void BM_ConnectToConnected(benchmark::State& state)
{
    TimeToConnected(
        state, [](cConnectionStatus* normal) { normal->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false); },
        15000);
}
BENCHMARK(BM_ConnectToConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

void BM_DemoUnitToConnected(benchmark::State& state)
{
    TimeToConnected(
        state, [](cConnectionStatus* normal) { normal->connectToDemoUnit(); }, 5000);
}
BENCHMARK(BM_DemoUnitToConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

}  // namespace

int main(int argc, char** argv) { return RunRigBenchmarks<QGuiApplication>(argc, argv, "bench_connect", gRig); }
