// The local responders answering offline requests on the family hub over the
// RO-7 template: a PEQ paste, a scene store, all sends of a mix on with a
// driver registered on every send, and a gang change forwarded to seven
// members with their drivers registered.  Times in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "drivers/core/stddriver.h"
#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"

namespace
{
class cSender : public cCMNetObject
{
};

// Counts what it is told (to report the work per request).
class cCounter : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage&) override { ++count; }
    long count = 0;
};

// Counts what would go to the console.
class cNetworkCounter : public iCMNetNetworkHook
{
public:
    cNetworkCounter() { mPrevious = CMNetSetNetworkHook(this); }
    ~cNetworkCounter() override { CMNetSetNetworkHook(mPrevious); }
    void SendToNetwork(cCMNetMessage&) override { ++count; }
    long count = 0;

private:
    iCMNetNetworkHook* mPrevious = nullptr;
};

// The family hub with the responders, offline as at start-up.
struct sOfflineHub
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    cSender sender;
    cCMNetMessage msg{7, TD_MT_PARAM};

    sOfflineHub()
    {
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        dynamic_cast<cSceneManagerRecipient*>(hub->mRecipients[DEST_SCENEMANAGER])
            ->SetDefaultSceneForBox(new cScene(*initial), BOX_TYPE_RO7);
        CreateLocalResponders(*hub);
    }
    ~sOfflineHub()
    {
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    sNVData& live() { return hub->NVData().Data(); }
    // A 7-byte request sent as a driver sends it.
    void Send(UBYTE dest, UBYTE param, UBYTE b3, UBYTE b4, UWORD value)
    {
        msg[0] = dest;
        msg[1] = dest;
        msg[2] = param;
        msg[3] = b3;
        msg[4] = b4;
        WriteLE16(msg.GetData() + 5, value);
        sender.Send(msg);
    }
};

void BM_OfflinePEQPaste(benchmark::State& state)
{
    sOfflineHub h;
    cCMNetLocker lock;
    h.live().channels[1].peq.bands[0].gain = 0x8123;
    h.Send(DEST_COPYPASTERESET, 15, 1, 0, 1);  // copy input 1's PEQ
    cCounter replies;
    h.hub->AddToAllChannelInformList(&replies, DEST_REGISTRY, 5);
    for (auto _ : state)
        h.Send(DEST_COPYPASTERESET, 16, 1, 0, 2);  // paste onto input 2
    state.counters["data"] = benchmark::Counter(double(replies.count), benchmark::Counter::kAvgIterations);
    h.hub->RemoveFromAllChannelInformList(&replies, DEST_REGISTRY, 5);
}
BENCHMARK(BM_OfflinePEQPaste)->Unit(benchmark::kMicrosecond);

void BM_OfflineSceneStore(benchmark::State& state)
{
    sOfflineHub h;
    cCMNetLocker lock;
    for (auto _ : state)
        h.Send(DEST_SCENEMANAGER, 12, 4, 0, 0);
}
BENCHMARK(BM_OfflineSceneStore)->Unit(benchmark::kMicrosecond);

// All sends of FX send 1 on and off, a send-assign driver on every strip.
void BM_AllSendsOn(benchmark::State& state)
{
    sOfflineHub h;
    cCMNetLocker lock;
    const UBYTE mix = 35;
    std::vector<std::unique_ptr<cStdDriver>> drivers;
    for (int i = 0; i < NV_NUM_CHANNELS; ++i)
        drivers.push_back(
            std::make_unique<cStdDriver>(13, DEST_MIXER, UBYTE(i), mix, 0, true, true, CMNET_OBJ_SCAN_ON_DEMAND));
    cCounter announced;
    h.hub->AddToAllChannelInformList(&announced, DEST_MIXER, 13);
    UWORD value = 0;
    for (auto _ : state)
    {
        h.Send(DEST_MIXER, 31, 0, mix, value);
        value ^= 1;
    }
    state.counters["sends"] = benchmark::Counter(double(announced.count), benchmark::Counter::kAvgIterations);
    h.hub->RemoveFromAllChannelInformList(&announced, DEST_MIXER, 13);
}
BENCHMARK(BM_AllSendsOn)->Unit(benchmark::kMicrosecond);

// A compressor threshold change on a member of a gang of seven.
void BM_GangForward7(benchmark::State& state)
{
    sOfflineHub h;
    cCMNetLocker lock;
    std::vector<std::unique_ptr<cStdDriver>> drivers;
    for (int c = 3; c < 10; ++c)
    {
        h.live().channels[c].gangIndex = 2;
        drivers.push_back(
            std::make_unique<cStdDriver>(14, DEST_COMP, UBYTE(c), 0, 0, true, false, CMNET_OBJ_SCAN_ON_DEMAND));
    }
    h.live().controlSelections[2].value = ControlSelect(CONTROL_SELECT_COMPRESSOR);
    dynamic_cast<cGangManagerRecipient*>(h.hub->mRecipients[DEST_GANG_MANAGER])->RebuildGangCache();
    cNetworkCounter network;
    UWORD value = 0x7000;
    for (auto _ : state)
    {
        h.Send(DEST_COMP, 14, 3, 0, value);
        value = value == 0x7000 ? 0x7100 : 0x7000;
    }
    state.counters["messages"] = benchmark::Counter(double(network.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GangForward7)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
