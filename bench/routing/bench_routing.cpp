// The routing holders over the family hub (RO-7 template) with every
// channel's send holder and every matrix's source holder:
//
//   Sends/EqualCounts, Sends/AuxCountChanged: one mixer-configuration change
//       as every holder sees it (each holder's slot takes the global lock for
//       itself), the configured lists already changed; the counters give the
//       longest single hold of a change (max_hold_us: the median over the
//       changes; worst_hold_us) and the holders (holders).
//   Sends/AllOnOffline: an offline "all on" of aux 1 with the four switch
//       drivers of the routing settings live: the command at tick A, the
//       responder's announcements and the drivers' re-evaluation.
//
// The I/O patch rows are in bench_iopatch.cpp.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "protocol/core/endpoint.h"
#include "routing/sends/routingholders.h"
#include "routing/sends/routingmakers.h"
#include "routing/sends/sendpackages.h"
#include "support/driverfixture.h"

namespace
{
struct sWorld
{
    std::unique_ptr<DriverFixture> hub = std::make_unique<DriverFixture>();
    std::unique_ptr<cChannelManager> manager;

    sWorld()
    {
        CreateLocalResponders(hub->Hub());
        manager = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr, RoutingChannelHolderMakers());
    }
    ~sWorld()
    {
        manager.reset();
        hub.reset();
    }
    // Every send holder and every matrix source holder.
    QList<QObject*> Holders() const
    {
        QList<QObject*> out;
        for (const auto* list : {manager->inputChannels(), manager->mixChannels(), manager->groupChannels(),
                                 manager->fxReturns(), manager->matrixChannels()})
            for (cChannel* channel : list->items())
            {
                if (auto* audio = qobject_cast<cAudioChannel*>(channel); audio && audio->sends())
                    out << audio->sends();
                if (auto* matrix = qobject_cast<cMatrixChannel*>(channel); matrix && matrix->sources())
                    out << matrix->sources();
            }
        out << manager->mainLRChannel()->sends();
        return out;
    }
};

sWorld& World()
{
    static sWorld world;
    return world;
}

// One configuration change through every holder's own slot, timed one by
// one; the change is undone outside the timing.
void Change(benchmark::State& state, bool auxCount)
{
    sWorld& w = World();
    const QList<QObject*> holders = w.Holders();
    std::vector<double> longestPerChange;
    for (auto _ : state)
    {
        state.PauseTiming();
        sNVData& live = w.hub->Live();
        if (auxCount)
            live.mixerConfig.config[MIXCFG_AUXES] = live.mixerConfig.config[MIXCFG_AUXES] == 8 ? 6 : 8;
        else
            live.mixerConfig.stereo[0] ^= 0x2;
        {
            cCMNetLocker lock;
            RebuildChannelTable(live);
        }
        // The manager's configured lists follow; its signal, which would run
        // every slot now, is held back so that the slots run timed below.
        w.manager->blockSignals(true);
        w.manager->ConfigureChannels(NV_UPDATE_MIXERCONFIG);
        w.manager->blockSignals(false);
        state.ResumeTiming();
        double longest = 0;
        for (QObject* holder : holders)
        {
            const auto start = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(holder, "MixerConfigChangedSlot", Qt::DirectConnection);
            const std::chrono::duration<double, std::micro> held = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, held.count());
        }
        longestPerChange.push_back(longest);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The longest hold of a change: the median over the changes (a loaded
    // machine preempts some) and the worst.
    std::sort(longestPerChange.begin(), longestPerChange.end());
    state.counters["max_hold_us"] = longestPerChange[longestPerChange.size() / 2];
    state.counters["worst_hold_us"] = longestPerChange.back();
    state.counters["holders"] = double(holders.size());
}

void SendsEqualCounts(benchmark::State& state) { Change(state, false); }
void SendsAuxCountChanged(benchmark::State& state) { Change(state, true); }

void SendsAllOnOffline(benchmark::State& state)
{
    sWorld& w = World();
    // Aux 1 selected: the routing settings' four switch drivers on mix 16.
    w.manager->selected()->setChannel(w.manager->mixChannels()->items().at(0));
    auto* holder = qobject_cast<cSelectedAudioChannelDriverHolder*>(w.manager->selected()->channelDrivers());
    auto* settings = qobject_cast<cRoutingSettingsDriverHolder*>(holder->routingSettingsDriverHolder());
    UWORD allOn = 0;
    for (auto _ : state)
    {
        settings->allOnDriver()->setValue(1);
        w.hub->TickA();
        w.hub->Hub().DrainMessageBuffer();
        state.PauseTiming();
        allOn = settings->allOnDriver()->value();
        settings->allOffDriver()->setValue(1);
        w.hub->TickA();
        w.hub->Hub().DrainMessageBuffer();
        w.hub->network.clear();
        state.ResumeTiming();
    }
    state.counters["all_on"] = allOn;  // as read after the last "all on"
}
}  // namespace

BENCHMARK(SendsEqualCounts)->Name("Sends/EqualCounts")->Unit(benchmark::kMicrosecond);
BENCHMARK(SendsAuxCountChanged)->Name("Sends/AuxCountChanged")->Unit(benchmark::kMicrosecond);
BENCHMARK(SendsAllOnOffline)->Name("Sends/AllOnOffline")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QTemporaryDir store;
    qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_routing"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
