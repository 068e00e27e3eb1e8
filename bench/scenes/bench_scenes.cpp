// Scene recall and the scene list on the family hub over the RO-7 template,
// with one fader driver per strip (the Main LR send level of channels 0 to
// 121), dispatched on the benchmark's thread:
//  - online: a 131079-byte scene recall frame (DEST_SCENEMANAGER 3) fed to a
//    link's frame reader from its first byte, posted and dispatched, until
//    the last strip driver has re-read its value;
//  - offline: from the tick that sends the scene driver's recall request,
//    through the responder's recall and the whole-state update, until the
//    last strip driver has re-read;
//  - the scene manager's refresh after a scene cache pull (online: 300 names
//    and the cue list), with the longest wait another thread saw for the
//    global lock meanwhile (the longest hold).
// Each recall alternates between two scenes that differ in every fader.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/framing.h"
#include "scenes/manager/scenedriver.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/fileio.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"

namespace
{
constexpr UBYTE kParamSendLevel = 14;
constexpr UBYTE kMixMainLR = 32;

// A link's frame reader that posts every complete message into the hub.
class cPostingReader : public cCMNetConnectionBase
{
public:
    void SendMessage(const cCMNetMessage&) override {}
    void MessageReceived(const cCMNetMessage& message) override { gCMNetSystem->PostMessage(message); }
};

// The hub with the responders and a fader driver per strip; scenes 0 and 1
// stored with every fader different.
struct sBench
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    std::vector<std::unique_ptr<cParamDriver>> faders;
    std::unique_ptr<cQtSceneDriver> driver;
    std::unique_ptr<cScene> scenes[2];
    long rereads = 0;

    sBench()
    {
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        CreateLocalResponders(*hub);
        cCMNetLocker lock;
        for (int s = 0; s < 2; ++s)
        {
            scenes[s] = std::make_unique<cScene>(*initial);
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                scenes[s]->Data().sends[c][kMixMainLR].level = UWORD(0x6000 + 0x400 * s + c);
            scenes[s]->Data().header.kind = NV_KIND_SCENE;
            scenes[s]->SetValid(true);
            scenes[s]->UpdateImage();
            *Scenes()->GetScene(UWORD(s)) = *scenes[s];
        }
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        {
            faders.push_back(std::make_unique<cParamDriver>(kParamSendLevel, DEST_MIXER, UBYTE(c), kMixMainLR, UBYTE(c),
                                                            true, true, CMNET_OBJ_SCAN_ON_DEMAND));
            QObject::connect(faders.back().get(), &cParamDriver::valueChanged, [this] { ++rereads; });
        }
        driver = std::make_unique<cQtSceneDriver>();
    }
    ~sBench()
    {
        {
            cCMNetLocker lock;
            driver.reset();
            faders.clear();
        }
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    cSceneManagerRecipient* Scenes() const
    {
        return dynamic_cast<cSceneManagerRecipient*>(hub->mRecipients[DEST_SCENEMANAGER]);
    }
    void SetOnline(bool online)
    {
        cCMNetLocker lock;
        hub->mOffline = !online;
        hub->NotifyConnectionMode();
    }
};

// The typed frame of a scene recall carrying scene s's image.
QByteArray RecallFrame(const cScene& scene)
{
    cCMNetMessage msg =
        cQtSceneDriver::TypedRequest(PARAM_SCENEMANAGER_SCENE_RECALL, ULONG(kParamMessageLength + NV_IMAGE_SIZE));
    std::copy_n(scene.Image(), NV_IMAGE_SIZE, msg.GetData() + kParamMessageLength);
    return FrameMessage(msg);
}

void BM_OnlineRecallFrameToLastReread(benchmark::State& state)
{
    sBench b;
    b.SetOnline(true);
    const QByteArray frames[2] = {RecallFrame(*b.scenes[0]), RecallFrame(*b.scenes[1])};
    cPostingReader reader;
    int s = 0;
    for (auto _ : state)
    {
        const QByteArray& frame = frames[s];
        s ^= 1;
        reader.DataReceived(reinterpret_cast<const UBYTE*>(frame.constData()), ULONG(frame.size()));
        b.hub->DrainMessageBuffer();
    }
    state.counters["rereads"] = benchmark::Counter(double(b.rereads), benchmark::Counter::kAvgIterations);
    state.counters["frameBytes"] = double(frames[0].size());
}
BENCHMARK(BM_OnlineRecallFrameToLastReread)->Unit(benchmark::kMillisecond);

void BM_OfflineRecallTickToLastReread(benchmark::State& state)
{
    sBench b;
    int s = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        b.driver->RecallScene(UWORD(s), false);
        s ^= 1;
        state.ResumeTiming();
        b.hub->TickListA();
    }
    state.counters["rereads"] = benchmark::Counter(double(b.rereads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OfflineRecallTickToLastReread)->Unit(benchmark::kMillisecond);

// The scene cache reply (300 stored, named) and the cue list reply (150
// cues) arrive online; the manager refreshes every scene and cue element.
void BM_RefreshAfterCachePull(benchmark::State& state)
{
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
    sBench b;
    b.SetOnline(true);
    cFileIO io;
    cQtWorkingFSManager working(&io);
    cQtUserPermissionManager users;
    cSceneManager manager(&working, &users);

    cCMNetMessage cache =
        cQtSceneDriver::TypedRequest(PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY, kSceneCacheReplyLength);
    for (int i = 0; i < kNumSceneSlots; ++i)
    {
        UBYTE* record = cache.GetData() + kParamMessageLength + i * sizeof(sSceneCache);
        record[0] = sSceneCache::kStored | (i % 4 == 1 ? sSceneCache::kHasFilter : 0);
        std::snprintf(reinterpret_cast<char*>(record + 1), 16, "Scene %d", i + 1);
    }
    cCMNetMessage cues = cQtSceneDriver::TypedRequest(PARAM_SCENEMANAGER_CUELIST, kCueListReplyLength);
    for (int c = 0; c < kNumSceneSlots; ++c)
    {
        UBYTE* entry = cues.GetData() + kParamMessageLength + c * kCueEntryWireSize;
        WriteLE16(entry + 2, UWORD(c + 1));
        WriteLE16(entry + 4, c < 150 ? UWORD(2 * c) : kNoScene);
    }

    // Another thread takes the global lock over and over and keeps the
    // longest wait.
    std::atomic<bool> run{true};
    std::atomic<long long> longestNs{0};
    std::thread watcher(
        [&]
        {
            while (run.load())
            {
                const auto start = std::chrono::steady_clock::now();
                LockCMNet();
                const long long waited =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                        .count();
                UnlockCMNet();
                if (waited > longestNs.load())
                    longestNs.store(waited);
                std::this_thread::yield();
            }
        });
    for (auto _ : state)
    {
        gCMNetSystem->PostMessage(cache);
        gCMNetSystem->PostMessage(cues);
        b.hub->DrainMessageBuffer();
    }
    run.store(false);
    watcher.join();
    state.counters["longestLockWait_ms"] = double(longestNs.load()) / 1e6;
    state.counters["cues"] = double(manager.filteredCueMenuModel()->items()->count());
}
BENCHMARK(BM_RefreshAfterCachePull)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
