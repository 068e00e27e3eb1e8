// The library manager on the offline family hub over the RO-7 template
// (Release build): the user models rebuilt over 512 valid user libraries,
// and the 512 user slots loaded from a show folder of 512 library files.
// Each reports, beside its time, the longest wait of a probe thread that
// takes the global lock over and over while the operation runs: the longest
// time the operation held the lock at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "shows/libraries/librarymanager.h"

namespace
{
using tClock = std::chrono::steady_clock;

struct sOfflineHub
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;

    sOfflineHub()
    {
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
    }
    ~sOfflineHub()
    {
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    cLibraryManagerRecipient& Libraries()
    {
        return *dynamic_cast<cLibraryManagerRecipient*>(hub->mRecipients[DEST_LIBRARYMANAGER]);
    }
};

// Takes the global lock over and over on its own thread (spinning, so that
// it is waiting whenever the lock is taken); a wait is a hold of somebody
// else.  The longest wait also counts any time the holder was preempted
// while holding, so on a loaded machine the median of the contended waits
// (above 1 us) is the steadier figure of one hold.
class cLockProbe
{
public:
    cLockProbe()
        : mThread(
              [this]
              {
                  while (!mStop.load())
                  {
                      const auto before = tClock::now();
                      {
                          cCMNetLocker lock;
                      }
                      const double waited = std::chrono::duration<double, std::micro>(tClock::now() - before).count();
                      if (waited > 1.0 && mWaits.size() < mWaits.capacity())
                          mWaits.push_back(waited);
                  }
              })
    {
    }
    ~cLockProbe() { Stop(); }
    // Stops the probe; writes the longest and the median contended wait.
    void Stop(benchmark::State& state)
    {
        Stop();
        std::sort(mWaits.begin(), mWaits.end());
        state.counters["lock_hold_longest_us"] = mWaits.empty() ? 0.0 : mWaits.back();
        state.counters["lock_hold_median_us"] = mWaits.empty() ? 0.0 : mWaits[mWaits.size() / 2];
        state.counters["lock_holds_seen"] = double(mWaits.size());
    }

private:
    void Stop()
    {
        if (mThread.joinable())
        {
            mStop = true;
            mThread.join();
        }
    }

    std::atomic<bool> mStop{false};
    std::vector<double> mWaits = []
    {
        std::vector<double> v;
        v.reserve(1 << 20);
        return v;
    }();
    std::thread mThread;
};

cLibrary Record(eLibraryType type, int n)
{
    cLibrary library;
    sLibrary& data = library.Data();
    data.major = 1;
    data.minor = 6;
    data.format = NV_FORMAT_WORD;
    data.type = type;
    std::snprintf(data.name, sizeof data.name, "Lib %d", n);
    if (type == LIB_TYPE_FX)
        data.data.fx.progType = UBYTE(n % 41);
    library.UpdateImage();
    library.SetValid(true);
    return library;
}

eLibraryType TypeOf(int n)
{
    static const eLibraryType kTypes[] = {LIB_TYPE_INPUT_CHANNEL, LIB_TYPE_PEQ, LIB_TYPE_GATE, LIB_TYPE_FX,
                                          LIB_TYPE_COMPRESSOR};
    return kTypes[n % 5];
}

void BM_RebuildUserLibModels512(benchmark::State& state)
{
    sOfflineHub h;
    cLibraryManager manager(nullptr);
    {
        cCMNetLocker lock;
        for (int i = 0; i < 512; ++i)
            h.Libraries().mSlots[size_t(i)] = Record(TypeOf(i), i);
    }
    cLockProbe probe;
    for (auto _ : state)
    {
        manager.RebuildUserLibModelsSlot();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    probe.Stop(state);
}
BENCHMARK(BM_RebuildUserLibModels512)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadLibrariesFromPath512(benchmark::State& state)
{
    sOfflineHub h;
    cLibraryManager manager(nullptr);
    QTemporaryDir show;
    for (int i = 0; i < 512; ++i)
    {
        const cLibrary library = Record(TypeOf(i), i);
        QFile file(show.path() + '/' + cLibraryManager::LibraryFileName(i));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(library.Image()), int(NV_LIBRARY_SIZE)) != int(NV_LIBRARY_SIZE))
            state.SkipWithError("cannot write the show folder");
    }
    cLockProbe probe;
    for (auto _ : state)
    {
        manager.LoadLibrariesFromPath(show.path(), true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (manager.lastImportFailureCount() != 0)
        state.SkipWithError("damaged files");
    probe.Stop(state);
}
BENCHMARK(BM_LoadLibrariesFromPath512)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
