// The editor sync against the console emulator on loopback, with the system
// as start-up builds it (factory, the application object's dispatch and tick
// threads) over a real editor-sync (mode 3) connection, inside a private
// network namespace: the program re-runs itself under `unshare -n` unless it
// already runs in one.
//
//   bench_editorsync [benchmark options]
//
// Figures:
//   BM_FullPush: 300 scenes, the current state and 512 user libraries pushed
//     (813 items, one request in flight at a time, 20 ms ticks); items_per_s
//     and seconds per sync.  The target is one item per tick: 50/s, at least
//     45/s.
//   BM_FullPull: the same items pulled back (the caches refreshed first).
//   BM_ScenePushRequest: one scene written into its push request (the copy
//     the driver makes); bytes_copied_per_scene counts every copy of a pushed
//     scene on the application's side: the image into the request (131072),
//     the framing into the link's send queue (131085) and the socket's write
//     buffer (131085).
//   BM_IdleTick: one tick of the idle sync run and its six item drivers.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "emulator/emulator.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/library.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "rigmain.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "shows/sync/itemsyncdrivers.h"
#include "shows/sync/showsyncdriver.h"
#include "shows/sync/syncmanager.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kItems = 300 + 1 + 512;

cSceneManagerRecipient* Scenes()
{
    return dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}
cLibraryManagerRecipient* Libraries()
{
    return dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
}

struct sRig
{
    cConsoleEmulator mEmulator;
    cCMNetSystem* mHub = nullptr;
    std::unique_ptr<cQtCMNet2DiscoveryObject> mDiscovery;
    std::unique_ptr<cSyncManager> mManager;

    bool Build()
    {
        if (!mEmulator.Start())
        {
            std::fprintf(stderr, "bench_editorsync: the emulator cannot listen on 127.0.0.1\n");
            return false;
        }
        mHub = CreateCMNetSystem();
        cApplication::Instance()->StartThreads();
        SetCMNetRunning(true);
        if (!cNetworkConnection::Instance()->AcquireConnection("127.0.0.1") ||
            !WaitFor([this] { return mEmulator.AppUdpPort() != 0; }, 5000))
            return false;
        {
            cCMNetLocker lock;
            mDiscovery = std::make_unique<cQtCMNet2DiscoveryObject>(3);
        }
        if (!Caches())
            return false;
        mManager = std::make_unique<cSyncManager>(nullptr, nullptr);
        // Every local slot holds an item.
        cCMNetLocker lock;
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
        {
            cScene* scene = Scenes()->GetScene(i);
            *scene = LiveSystem()->InitialScene();
            scene->Rename(("Scene " + std::to_string(i + 1)).c_str());
            scene->SetValid(true);
        }
        for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
        {
            const QByteArray record = EmulatorLibraryRecord(QStringLiteral("Lib %1").arg(i));
            Libraries()->mSlots[i].Load(reinterpret_cast<const UBYTE*>(record.constData()), NV_LIBRARY_SIZE, true);
        }
        return true;
    }

    // The connect-time requests of an editor-sync connection (the caches).
    bool Caches()
    {
        bool done = false;
        QObject context;
        QObject::connect(mDiscovery.get(), &cQtCMNet2DiscoveryInterface::SceneSyncCompleteSignal, &context,
                         [&done] { done = true; });
        mDiscovery->Start(3);
        return WaitFor([&done] { return done; }, 10000);
    }

    void Tear()
    {
        {
            cCMNetLocker lock;
            mDiscovery.reset();
        }
        mManager.reset();
        if (cNetworkConnection* net = cNetworkConnection::Instance())
            net->StopConnectionThread();
        SetCMNetRunning(false);
        cApplication::Destroy();
        cNetworkConnection::DeleteInstance();
        CMNetSetNetworkFactory(nullptr);
        delete mHub;
        CMNetSetSystem(nullptr);
        ResetChannelTable();
        mEmulator.Stop();
    }

    // One whole sync; its seconds, or a negative value when it failed.
    double Sync(bool push)
    {
        bool complete = false;
        bool failed = false;
        QObject context;
        auto* manager = mManager.get();
        QObject::connect(manager, push ? &cSyncManager::isPushCompleteChanged : &cSyncManager::isPullCompleteChanged,
                         &context,
                         [&]
                         {
                             if (push ? manager->isPushComplete() : manager->isPullComplete())
                                 complete = true;
                         });
        QObject::connect(manager, &cSyncManager::syncFailSignal, &context,
                         [&failed](const QString& reason)
                         {
                             std::fprintf(stderr, "bench_editorsync: failed: %s\n", qPrintable(reason));
                             failed = true;
                         });
        QObject::connect(manager, &cSyncManager::syncTimeOutSignal, &context,
                         [&failed]
                         {
                             std::fprintf(stderr, "bench_editorsync: timed out\n");
                             failed = true;
                         });
        const auto begin = Clock::now();
        manager->setSyncOperation(true, true, true, push, 0, kNumSceneSlots);
        if (!WaitFor([&] { return complete || failed; }, 60000) || failed)
        {
            int state = 0;
            {
                cCMNetLocker lock;
                state = manager->SyncDriver()->State();
            }
            const QList<sEmulatorFrame> requests = mEmulator.SyncRequests();
            std::fprintf(stderr, "bench_editorsync: stopped in state %d after %d requests, the last %s\n", state,
                         int(requests.size()),
                         requests.isEmpty() ? "" : requests.last().mPayload.left(7).toHex(' ').constData());
            return -1;
        }
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }
};

sRig* gRig = nullptr;

void Whole(benchmark::State& state, bool push)
{
    for (auto _ : state)
    {
        if (!push && !gRig->Caches())
        {
            state.SkipWithError("the caches did not arrive");
            break;
        }
        const double seconds = gRig->Sync(push);
        if (seconds < 0)
        {
            state.SkipWithError("the sync did not complete");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["items_per_s"] = kItems / seconds;
        state.counters["ms_per_item"] = 1000.0 * seconds / kItems;
    }
}

void BM_FullPush(benchmark::State& state) { Whole(state, true); }
BENCHMARK(BM_FullPush)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

void BM_FullPull(benchmark::State& state) { Whole(state, false); }
BENCHMARK(BM_FullPull)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

void BM_ScenePushRequest(benchmark::State& state)
{
    std::unique_ptr<cScenePushSyncDriver> driver;
    {
        cCMNetLocker lock;
        driver = std::make_unique<cScenePushSyncDriver>(Scenes());
    }
    cCMNetMessage request(7 + NV_IMAGE_SIZE, 8);
    for (auto _ : state)
    {
        cCMNetLocker lock;
        benchmark::DoNotOptimize(driver->Request(7, request));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(NV_IMAGE_SIZE));
    state.counters["bytes_copied_per_scene"] = 131072 + 131085 + 131085;
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_ScenePushRequest);

void BM_IdleTick(benchmark::State& state)
{
    cQtShowSyncDriver* run = gRig->mManager->SyncDriver();
    cCMNetLocker lock;
    for (auto _ : state)
        run->ActionTick();
    // The six item drivers idle: their ticks alone.
    std::unique_ptr<cQtFileSyncDriver> drivers[6] = {std::make_unique<cNVPushSyncDriver>(),
                                                     std::make_unique<cNVPullSyncDriver>(),
                                                     std::make_unique<cScenePushSyncDriver>(Scenes()),
                                                     std::make_unique<cScenePullSyncDriver>(Scenes()),
                                                     std::make_unique<cLibraryPushSyncDriver>(Libraries()),
                                                     std::make_unique<cLibraryPullSyncDriver>(Libraries())};
    const auto begin = Clock::now();
    constexpr int kTicks = 1000000;
    for (int i = 0; i < kTicks; ++i)
        for (auto& driver : drivers)
            driver->ActionTick();
    state.counters["six_drivers_ns"] = std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / kTicks;
}
BENCHMARK(BM_IdleTick);

}  // namespace

int main(int argc, char** argv)
{
    qRegisterMetaType<UBYTE>("UBYTE");
    qRegisterMetaType<ULONG>("ULONG");
    return RunRigBenchmarks<QCoreApplication>(argc, argv, "bench_editorsync", gRig);
}
