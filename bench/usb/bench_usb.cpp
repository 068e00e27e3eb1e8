// The recorder page's file lists on the family hub over the RO-7 template,
// with the USB key in, on the benchmark's thread (the GUI thread's part):
//  - rebuild: the stereo recordings list rebuilt from a full cache of 999
//    names of 255 characters;
//  - chunks: 999 names of 255 characters arriving in 100 chunks (host
//    param 17), dispatched one by one, each followed by the rebuild the
//    driver's list signal asks for.
// Beside the time per operation ("GUI" time), a probe thread takes the
// recordings cache's mutex over and over (one short scan each) and reports
// the longest it waited: the longest hold any other thread sees (with the
// scheduler's delays on a loaded machine); BM_CacheWalkHold times the
// rebuild's walk under the mutex alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "usb/recorder/usbconfigmanager.h"

namespace
{
constexpr int kNames = 999;
constexpr int kChunks = 100;
constexpr int kNameLength = 255;

using tClock = std::chrono::steady_clock;

struct sBench
{
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    std::unique_ptr<cUSBConfigManager> manager;

    sBench()
    {
        LoadModelTemplate(3, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        manager = std::make_unique<cUSBConfigManager>(nullptr);
        const UBYTE ready[] = {DEST_KXUDRIVE_HOST, DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_DRIVE_STATUS, 0x04, 0, 0, 0};
        Dispatch(cCMNetMessage(ready, sizeof ready, TD_MT_PARAM));
    }
    ~sBench()
    {
        manager.reset();
        CMNetSetSystem(nullptr);
        hub.reset();
    }
    void Dispatch(const cCMNetMessage& msg)
    {
        hub->PostMessage(msg);
        hub->DrainMessageBuffer();
    }
    cKXDriveLongFileCache& Recordings()
    {
        return dynamic_cast<cKXDriveStereoRecipient*>(hub->mRecipients[DEST_KXDRIVE_STEREO])->mRecordings;
    }
};

sBench& Bench()
{
    static sBench bench;
    return bench;
}

QByteArray Name(int i)
{
    QByteArray name = QByteArray::number(i).rightJustified(4, '0');
    name.append(QByteArray(kNameLength - name.size(), 'x'));
    return name;
}

// Takes the cache's mutex in a loop until stopped; the longest wait.
class cProbe
{
public:
    explicit cProbe(const cKXDriveLongFileCache& cache)
        : mThread(
              [this, &cache]
              {
                  while (!mStop.load())
                  {
                      const auto t0 = tClock::now();
                      (void)cache.FirstFreeIndex();
                      const auto waited = std::chrono::duration<double, std::micro>(tClock::now() - t0).count();
                      if (waited > mLongest.load())
                          mLongest.store(waited);
                      std::this_thread::yield();
                  }
              })
    {
    }
    ~cProbe() { Stop(); }
    double Stop()
    {
        mStop.store(true);
        if (mThread.joinable())
            mThread.join();
        return mLongest.load();
    }

private:
    std::atomic<bool> mStop{false};
    std::atomic<double> mLongest{0};
    std::thread mThread;
};

void BM_RebuildFullList(benchmark::State& state)
{
    sBench& b = Bench();
    b.Recordings().SetAllValid(false);
    for (int i = 0; i < kNames; ++i)
    {
        QByteArray record = Name(i);
        record.resize(256, '\0');
        b.Recordings().SetItem(record.constData(), 256, i);
    }
    cProbe probe(b.Recordings());
    for (auto _ : state)
    {
        b.manager->UpdateStereoRecordingFileCacheFromDriver();
        benchmark::DoNotOptimize(b.manager->stereoRecordList()->items()->count());
    }
    state.counters["items"] = double(b.manager->stereoRecordList()->items()->count());
    state.counters["max_hold_us"] = probe.Stop();
}

// The rebuild's own hold: the walk that copies the valid names out under the
// cache's mutex, as the rebuild does it, timed alone.
void BM_CacheWalkHold(benchmark::State& state)
{
    sBench& b = Bench();
    for (int i = 0; i < kNames; ++i)
    {
        QByteArray record = Name(i);
        record.resize(256, '\0');
        b.Recordings().SetItem(record.constData(), 256, i);
    }
    for (auto _ : state)
    {
        std::vector<std::pair<int, std::string>> out;
        int slot = 0;
        b.Recordings().ForEach(
            [&](const cKXDriveLongFile& item)
            {
                if (item.IsValid())
                    out.emplace_back(slot, item.Name());
                ++slot;
            });
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ChunkedArrival(benchmark::State& state)
{
    sBench& b = Bench();
    std::vector<cCMNetMessage> chunks;
    for (int c = 0; c < kChunks; ++c)
    {
        const int first = c * kNames / kChunks;
        const int last = (c + 1) * kNames / kChunks;
        QByteArray bytes(7, '\0');
        bytes[0] = bytes[1] = char(DEST_KXUDRIVE_HOST);
        bytes[2] = char(PARAM_KXD_HOST_STEREO_REC_LIST);
        bytes[3] = char(last - first);
        for (int i = first; i < last; ++i)
            bytes += Name(i) + '\0';
        chunks.emplace_back(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM);
    }
    cProbe probe(b.Recordings());
    for (auto _ : state)
    {
        state.PauseTiming();
        b.Recordings().SetAllValid(false);
        state.ResumeTiming();
        for (const cCMNetMessage& chunk : chunks)
            b.Dispatch(chunk);  // the driver's list signal rebuilds the list
    }
    state.counters["items"] = double(b.manager->stereoRecordList()->items()->count());
    state.counters["max_hold_us"] = probe.Stop();
}
}  // namespace

BENCHMARK(BM_RebuildFullList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheWalkHold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkedArrival)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
