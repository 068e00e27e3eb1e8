// The I/O patch manager over the family hub (RO-7 template) with every strip
// of the channel manager: the rebuild after a whole-state update
// (IOPatch/ConfigChannels/ro7), the rebuild after a change of console model
// that remakes the Local models (IOPatch/ConfigChannels/model_change,
// alternating RO-7 and DI-5), and one route from the driver's signal to the
// updated output element (IOPatch/Route).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>

#include "channels/strips/channelmanager.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "routing/iopatch/iopatchmanager.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

namespace
{
struct sWorld
{
    std::unique_ptr<DriverFixture> hub = std::make_unique<DriverFixture>();
    std::unique_ptr<cChannelManager> channels;
    std::unique_ptr<cIOPatchManager> manager;

    sWorld()
    {
        hub->Hub().SetBoxInfo(DriverFixture::kBoxKX7, 1, 6, 0, 0, 0);
        channels = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr);
        manager = std::make_unique<cIOPatchManager>(channels.get(), &hub->Hub().BoxInfo());
        WholeStateUpdate();
    }
    ~sWorld()
    {
        manager.reset();
        channels.reset();
        hub.reset();
    }
    // What the registry tells its listeners after a whole-state update; the
    // driver builds its array and the manager rebuilds.
    void WholeStateUpdate() const
    {
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0);
        hub->Recipient(DEST_REGISTRY)->InformListeners(PARAM_BASE_NV_UPDATE, 0, msg, nullptr);
    }
};

void BM_ConfigChannels(benchmark::State& state)
{
    sWorld world;
    for (auto _ : state)
        world.manager->ConfigChannelsSlot();
    state.counters["rows"] = world.manager->inputPatchSrcModelLocal()->Count();
}

void BM_ModelChange(benchmark::State& state)
{
    sWorld world;
    bool di5 = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        di5 = !di5;
        world.hub->Hub().SetBoxInfo(di5 ? 1 : DriverFixture::kBoxKX7, 1, 6, 0, 0, 0);
        state.ResumeTiming();
        world.manager->ConfigChannelsSlot();
        // The models remade by the rebuild go at the next turn of the loop.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = world.manager->inputPatchSrcModelLocal()->Count();
}

void BM_Route(benchmark::State& state)
{
    sWorld world;
    cQtIOPatchDriver* driver = world.manager->Driver();
    UBYTE channel = 0;
    for (auto _ : state)
    {
        channel = UBYTE((channel + 1) % 32);
        emit driver->outputSocketPatched(channel, 3, cQtIOPatchDriver::LOCAL, cQtIOPatchDriver::INPUT, true, false);
    }
    benchmark::DoNotOptimize(world.manager->outputPatchDstSocketModelLocal()->Element(3)->source().index());
}
}  // namespace

BENCHMARK(BM_ConfigChannels)->Name("IOPatch/ConfigChannels/ro7")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelChange)->Name("IOPatch/ConfigChannels/model_change")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Route)->Name("IOPatch/Route")->Unit(benchmark::kMicrosecond);
