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
//    and the cue list), and the global-lock holds on its way: the dispatch
//    of the two replies (the dispatch thread holds the lock throughout) and
//    one locked read of a scene's summary and a cue entry by the manager.
// Each recall alternates between two scenes that differ in every fader.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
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

// The scene cache reply (300 stored, named, every fourth with a filter) and
// the cue list reply (150 cues).
struct sCachePull
{
    cCMNetMessage cache =
        cQtSceneDriver::TypedRequest(PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY, kSceneCacheReplyLength);
    cCMNetMessage cues = cQtSceneDriver::TypedRequest(PARAM_SCENEMANAGER_CUELIST, kCueListReplyLength);

    sCachePull()
    {
        for (int i = 0; i < kNumSceneSlots; ++i)
        {
            UBYTE* record = cache.GetData() + kParamMessageLength + i * sizeof(sSceneCache);
            record[0] = sSceneCache::kStored | (i % 4 == 1 ? sSceneCache::kHasFilter : 0);
            std::snprintf(reinterpret_cast<char*>(record + 1), 16, "Scene %d", i + 1);
        }
        for (int c = 0; c < kNumSceneSlots; ++c)
        {
            UBYTE* entry = cues.GetData() + kParamMessageLength + c * kCueEntryWireSize;
            WriteLE16(entry + 2, UWORD(c + 1));
            WriteLE16(entry + 4, c < 150 ? UWORD(2 * c) : kNoScene);
        }
    }
    void Post() const
    {
        gCMNetSystem->PostMessage(cache);
        gCMNetSystem->PostMessage(cues);
    }
};

// The manager over the bench, with preferences and data of its own.
struct sManagerBench
{
    QTemporaryDir folder;
    std::unique_ptr<sBench> bench;
    std::unique_ptr<cFileIO> io;
    std::unique_ptr<cQtWorkingFSManager> working;
    std::unique_ptr<cQtUserPermissionManager> users;
    std::unique_ptr<cSceneManager> manager;

    sManagerBench()
    {
        qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
        bench = std::make_unique<sBench>();
        bench->SetOnline(true);
        io = std::make_unique<cFileIO>();
        working = std::make_unique<cQtWorkingFSManager>(io.get());
        users = std::make_unique<cQtUserPermissionManager>();
        manager = std::make_unique<cSceneManager>(working.get(), users.get());
    }
    ~sManagerBench()
    {
        manager.reset();
        users.reset();
        working.reset();
        io.reset();
        bench.reset();
    }
};

// From the replies' dispatch to the refreshed lists (the manager's slots run
// on this thread here, queued on the GUI thread in the program).
void BM_RefreshAfterCachePull(benchmark::State& state)
{
    sManagerBench m;
    const sCachePull pull;
    for (auto _ : state)
    {
        pull.Post();
        m.bench->hub->DrainMessageBuffer();
    }
    state.counters["cues"] = double(m.manager->filteredCueMenuModel()->items()->count());
}
BENCHMARK(BM_RefreshAfterCachePull)->Unit(benchmark::kMillisecond);

// The longest hold: the dispatch of both replies under the global lock, as
// the dispatch thread runs it (the manager's refresh runs later, outside).
void BM_CachePullDispatchHold(benchmark::State& state)
{
    sBench b;
    b.SetOnline(true);
    const sCachePull pull;
    for (auto _ : state)
    {
        state.PauseTiming();
        pull.Post();
        state.ResumeTiming();
        cCMNetLocker lock;
        b.hub->DrainMessageBuffer();
    }
}
BENCHMARK(BM_CachePullDispatchHold)->Unit(benchmark::kMicrosecond);

// One of the 600 locked reads of the refresh: a scene's summary and a cue
// entry, each under the global lock.
void BM_ElementReadHold(benchmark::State& state)
{
    sManagerBench m;
    const sCachePull pull;
    pull.Post();
    m.bench->hub->DrainMessageBuffer();
    sSceneInfo info;
    UWORD fade = 0;
    sNVCueEntry entry;
    int i = 0;
    for (auto _ : state)
    {
        m.manager->GetSceneSummary(i, info, fade);
        m.manager->GetCueEntry(i, entry);
        benchmark::DoNotOptimize(info.stored);
        i = (i + 1) % kNumSceneSlots;
    }
}
BENCHMARK(BM_ElementReadHold)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
