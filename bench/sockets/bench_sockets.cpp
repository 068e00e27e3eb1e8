// Socket-map queries and report application.  Every query is one table
// look-up under a short lock and allocates nothing; a type-14 report is
// applied in a few microseconds.
#include "mirror/sockets/socketmapperobject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

// Counts heap allocations so a look-up that allocates shows up in the figures.
std::atomic<long> gAllocations{0};

}  // namespace

// Replaces the global operator for the whole program, so allocations by the benchmark library
// count too. The default array form forwards here and is counted as well.
void* operator new(std::size_t n)
{
    ++gAllocations;
    // malloc(0) may return null, which would be mistaken for exhausted memory, while operator new
    // must return a non-null pointer even for size zero.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms must be replaced along with operator new, as the memory comes from malloc and has to
// go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{

// Needs a finished loop, as it divides by the iterations itself; the counter is therefore a plain
// value. 200 allocations over 100 iterations give 2.
void Report(benchmark::State& state, long before)
{
    state.counters["allocs_per_op"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}

void BM_SourceSocketIsValid(benchmark::State& state)
{
    cSocketMapperObject m;
    m.SetBoxId(2);
    const long before = gAllocations.load();
    UWORD i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m.SourceSocketIsValid(ROUTING_TYPE_SOURCE_LOCAL, i));
        // Cycles through 0 to 63, so that the figure does not rest on one repeated index.
        i = UWORD((i + 1) % 64);
    }
    Report(state, before);
}
BENCHMARK(BM_SourceSocketIsValid);

void BM_SocketHardwareIndex(benchmark::State& state)
{
    cSocketMapperObject m;
    const long before = gAllocations.load();
    UWORD i = 0;
    ULONG code = 0, hw = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m.SocketHardwareIndex(ROUTING_TYPE_SINK_LOCAL, i, &code, &hw));
        i = UWORD((i + 1) % 42);
    }
    Report(state, before);
}
BENCHMARK(BM_SocketHardwareIndex);

void BM_SocketModelElement(benchmark::State& state)
{
    cSocketMapperObject m;
    const long before = gAllocations.load();
    UWORD p = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m.SocketModelElement(ROUTING_TYPE_SOURCE_TOVEL, p));
        p = UWORD((p + 1) % 128);
    }
    Report(state, before);
}
BENCHMARK(BM_SocketModelElement);

void BM_SourceSocketReverseLookUp(benchmark::State& state)
{
    cSocketMapperObject m;
    const long before = gAllocations.load();
    UBYTE s = 48;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m.SourceSocketReverseLookUp(ROUTING_TYPE_SOURCE_LOCAL, s));
        // Visits 48 to 53, then 58, then starts again at 48: seven values, with 54 to 57 skipped.
        s = s == 53 ? 58 : s == 58 ? 48 : UBYTE(s + 1);
    }
    Report(state, before);
}
BENCHMARK(BM_SourceSocketReverseLookUp);

void BM_ApplySyncReply(benchmark::State& state)
{
    cSocketMapperObject m;
    std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);
    // The class's own serialiser fills the report once, outside the count. Every pass applies the
    // same bytes, so from the second on the content repeats what was applied before.
    cSocketMapperObject::SerialiseDefaultSyncReply(payload.data(), true);
    const long before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.ApplySyncReply(payload.data(), ULONG(payload.size())));
    Report(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}
BENCHMARK(BM_ApplySyncReply);

void BM_ResetMaps(benchmark::State& state)
{
    cSocketMapperObject m;
    const long before = gAllocations.load();
    // From the second pass on, this resets maps that were already reset.
    for (auto _ : state)
        m.ResetMaps();
    Report(state, before);
}
BENCHMARK(BM_ResetMaps);

void BM_Construct(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Passes through the counting operator new, so its atomic increment is part of the time.
        // Handing the pointer to DoNotOptimize keeps the compiler from dropping the new and delete
        // pair.
        auto* m = new cSocketMapperObject;
        benchmark::DoNotOptimize(m);
        delete m;
    }
}
BENCHMARK(BM_Construct);

}  // namespace

BENCHMARK_MAIN();
