// The feature drivers on the offline family hub over the RO-7 template: the
// validity questions a copy/paste menu asks when it opens, a whole offline
// copy round (request at tick A, the responder's reply, the signal), and
// the diagnostics block decoded when it repeats and when it changes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "drivers/features/copypasteresetdriver.h"
#include "drivers/features/diagnosticsdriver.h"
#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"

namespace
{
// The family hub with the responders, offline as at start-up.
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
        CreateLocalResponders(*hub);
    }
    ~sOfflineHub()
    {
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    void TickA()
    {
        cCMNetLocker lock;
        hub->TickListA();
    }
};

// A copy answered offline.
void Copied(sOfflineHub& h, cCopyPasteResetDriver& driver, UBYTE kind, UWORD index)
{
    driver.copy(kind, index);
    h.TickA();
}

void BM_PasteValidPEQ(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cCopyPasteResetDriver>();
    Copied(h, *driver, CPR_TYPE_PEQ, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(driver->pasteValid(CPR_TYPE_PEQ, 5));
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_PasteValidPEQ)->Unit(benchmark::kNanosecond);

// The slowest question: every channel's sends to two mixes compared.
void BM_PasteValidMixSends(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cCopyPasteResetDriver>();
    Copied(h, *driver, CPR_TYPE_MIX_SENDS, 88);
    for (auto _ : state)
        benchmark::DoNotOptimize(driver->pasteValid(CPR_TYPE_MIX_SENDS, 89));
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_PasteValidMixSends)->Unit(benchmark::kNanosecond);

// What a menu asks when it opens: copy, paste and reset validity.
void BM_MenuOpens(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cCopyPasteResetDriver>();
    Copied(h, *driver, CPR_TYPE_IPCHANNEL, 3);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(driver->copyValid(CPR_TYPE_IPCHANNEL, 5));
        benchmark::DoNotOptimize(driver->pasteValid(CPR_TYPE_IPCHANNEL, 5));
        benchmark::DoNotOptimize(driver->resetValid(CPR_TYPE_IPCHANNEL, 5));
    }
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_MenuOpens)->Unit(benchmark::kNanosecond);

void BM_OfflineCopyRound(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cCopyPasteResetDriver>();
    long answers = 0;
    QObject::connect(driver.get(), &cCopyPasteResetDriver::actionResponseSuccess, [&answers] { ++answers; });
    for (auto _ : state)
        Copied(h, *driver, CPR_TYPE_IPCHANNEL, 3);
    state.counters["answers"] = benchmark::Counter(double(answers), benchmark::Counter::kAvgIterations);
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_OfflineCopyRound)->Unit(benchmark::kMicrosecond);

cCMNetMessage DiagnosticsMessage(float temperature)
{
    cCMNetMessage m(kDiagnosticsMessageLength, TD_MT_PARAM);
    m.Clear();
    m[0] = m[1] = DEST_DIAGNOSTICS;
    m[2] = 12;
    std::memcpy(m.GetData() + 7 + 4, &temperature, 4);
    for (int i = 0; i < 6; ++i)
        m[7 + 56 + ULONG(i)] = UBYTE(temperature) + UBYTE(i);
    m[7 + 80] = UBYTE(temperature);
    m[7 + 88] = UBYTE(temperature);
    return m;
}

void BM_DiagnosticsRepeated(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cQtDiagnosticsDriver>(nullptr);
    cCMNetMessage block = DiagnosticsMessage(41.0f);
    driver->UpdateDiagnostics(block);
    for (auto _ : state)
        driver->UpdateDiagnostics(block);
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_DiagnosticsRepeated)->Unit(benchmark::kNanosecond);

// Temperature, a MAC, the IP and the DNA change every time (slots direct).
void BM_DiagnosticsChanging(benchmark::State& state)
{
    sOfflineHub h;
    auto driver = std::make_unique<cQtDiagnosticsDriver>(nullptr);
    cCMNetMessage blocks[2] = {DiagnosticsMessage(41.0f), DiagnosticsMessage(42.0f)};
    int i = 0;
    for (auto _ : state)
        driver->UpdateDiagnostics(blocks[i ^= 1]);
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_DiagnosticsChanging)->Unit(benchmark::kNanosecond);
}  // namespace

BENCHMARK_MAIN();
