// Frame reader throughput and CRC-32 speed, each against a baseline measured
// in the same run (x_memcpy, x_zlib: our time divided by the baseline's).
#include "protocol/wire/codes.h"
#include "protocol/wire/framing.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Stands at the receiving end of the reader under test: it counts each message delivered and keeps
// only one byte of it, so nearly all the time measured belongs to DataReceived and not to this
// sink.
class cCountingReader : public cCMNetConnectionBase
{
public:
    void SendMessage(const cCMNetMessage&) override {}
    void MessageReceived(const cCMNetMessage& m) override
    {
        ++mMessages;
        // An empty message has no last byte to read, so it records 0.
        mLastByte = m.GetLength() ? m.GetData()[m.GetLength() - 1] : 0;
    }
    u64 mMessages = 0;
    UBYTE mLastByte = 0;
};

// The same seed gives the same bytes on every run, which keeps timings comparable between runs.
std::vector<UBYTE> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<UBYTE> v(n);
    for (auto& b : v)
        b = UBYTE(rng());
    return v;
}

// Eight typed frames of a 131072-byte state image each.
std::vector<UBYTE> LargeFrameStream()
{
    constexpr ULONG kImage = 131072;
    std::vector<UBYTE> stream;
    const std::vector<UBYTE> image = RandomBytes(kImage, 1);
    for (int i = 0; i < 8; ++i)
    {
        // Bytes 2 to 5 hold the payload length, low byte first: 0, 0, 2, 0 is 0x00020000 = 131072.
        // It must match kImage, or the reader loses its place in the stream.
        const UBYTE header[6] = {0x7F, 4, 0, 0, 2, 0};
        stream.insert(stream.end(), header, header + 6);
        stream.insert(stream.end(), image.begin(), image.end());
    }
    return stream;
}

// 32768 short parameter frames.
std::vector<UBYTE> ShortFrameStream()
{
    std::mt19937 rng(2);
    std::vector<UBYTE> stream;
    for (int i = 0; i < 32768; ++i)
    {
        // Drawn once because the frame carries it twice. The braces below evaluate left to right,
        // so the draws keep a fixed order.
        const UBYTE dest = UBYTE(rng() % 56);
        const UBYTE frame[8] = {0xF7, dest,         dest,        UBYTE(12 + rng() % 30), UBYTE(rng() % 122),
                                0,    UBYTE(rng()), UBYTE(rng())};
        stream.insert(stream.end(), frame, frame + 8);
    }
    return stream;
}

// The same bytes copied in the same read sizes into a pool-sized buffer: the
// least any reader has to do.
double MemcpySeconds(const std::vector<UBYTE>& stream, size_t read, int64_t repeats)
{
    // Allocated before the clock starts. No single read may be larger than this buffer, since
    // going back to offset 0 makes room for one read at most.
    static std::vector<UBYTE> target(kMaxFramePayload);
    const auto t0 = Clock::now();
    for (int64_t r = 0; r < repeats; ++r)
    {
        size_t offset = 0;
        for (size_t at = 0; at < stream.size(); at += read)
        {
            const size_t n = std::min(read, stream.size() - at);
            if (offset + n > target.size())
                offset = 0;
            std::memcpy(target.data() + offset, stream.data() + at, n);
            offset += n;
            // Makes the compiler treat each copy as observed; otherwise copies that are later
            // overwritten could be dropped.
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(target.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// framesPerStream counts the messages delivered, not the frames in the stream. One reader serves
// all iterations, so a stream must end on a frame boundary, and read must not be 0 or the inner
// loop never ends.
void ReadStream(benchmark::State& state, const std::vector<UBYTE>& stream, size_t read, u64 framesPerStream)
{
    cCountingReader reader;
    const auto t0 = Clock::now();
    for (auto _ : state)
    {
        for (size_t at = 0; at < stream.size(); at += read)
            reader.DataReceived(stream.data() + at, ULONG(std::min(read, stream.size() - at)));
        benchmark::DoNotOptimize(reader.mLastByte);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // Ten passes over the large stream must deliver 80 messages; fewer or more marks the run as
    // failed.
    if (reader.mMessages != framesPerStream * u64(state.iterations()))
        state.SkipWithError("lost frames");
    // Runs after the timed loop, when the iteration count is final, so both sides move the same
    // bytes and the copy stays out of the reported time.
    const double copy = MemcpySeconds(stream, read, state.iterations());
    state.SetBytesProcessed(int64_t(stream.size()) * state.iterations());
    state.SetItemsProcessed(int64_t(framesPerStream) * state.iterations());
    state.counters["x_memcpy"] = seconds / copy;
    state.counters["memcpy_GB/s"] = double(stream.size()) * double(state.iterations()) / copy / 1e9;
}

void BM_ReadLargeFrames(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count.
    static const std::vector<UBYTE> stream = LargeFrameStream();
    ReadStream(state, stream, size_t(state.range(0)), 8);
}
// The stream is 8 * 131078 = 1048624 bytes: 4097 reads of 256, or 17 of 65536 with the last one 48
// bytes long.
BENCHMARK(BM_ReadLargeFrames)->Arg(256)->Arg(65536);

void BM_ReadShortFrames(benchmark::State& state)
{
    static const std::vector<UBYTE> stream = ShortFrameStream();
    ReadStream(state, stream, size_t(state.range(0)), 32768);
}
// With 8-byte frames, a 256-byte read carries 32 whole frames and an 8-byte read exactly one.
BENCHMARK(BM_ReadShortFrames)->Arg(256)->Arg(8);

// Eight 30000-byte frames of unknown type 30, each followed by a parameter
// frame, read in 64 KB reads; log lines go to a handler that drops them (the
// formatting still counts).
void BM_SkipLongUnknownFrames(benchmark::State& state)
{
    static const std::vector<UBYTE> stream = []
    {
        std::vector<UBYTE> s;
        const std::vector<UBYTE> junk = RandomBytes(30000, 3);
        for (int i = 0; i < 8; ++i)
        {
            // 0x30, 0x75 is 0x7530 = 30000, the junk's length.
            const UBYTE header[6] = {0x7F, 30, 0x30, 0x75, 0, 0};
            s.insert(s.end(), header, header + 6);
            s.insert(s.end(), junk.begin(), junk.end());
            const UBYTE frame[8] = {0xF7, 7, 7, 12, UBYTE(i), 0, 0x34, 0x12};
            s.insert(s.end(), frame, frame + 8);
        }
        return s;
    }();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Expects 8 from 16 frames: only the parameter frames may be delivered, so a skip that ends at
    // the wrong byte shows up in the count.
    ReadStream(state, stream, 65536, 8);
    // Puts the earlier handler back so that later benchmarks log as before.
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_SkipLongUnknownFrames)->Unit(benchmark::kMicrosecond);

void BM_Crc32Image(benchmark::State& state)
{
    static const std::vector<UBYTE> image = RandomBytes(131072, 3);
    const auto t0 = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(image.data(), image.size()));
    const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto t1 = Clock::now();
    // Repeats the loop's final count over the same image, so x_zlib is a plain time ratio: 2 means
    // twice zlib's time.
    for (int64_t i = 0; i < state.iterations(); ++i)
        benchmark::DoNotOptimize(crc32(0, image.data(), uInt(image.size())));
    const double zlib = std::chrono::duration<double>(Clock::now() - t1).count();
    state.SetBytesProcessed(int64_t(image.size()) * state.iterations());
    state.counters["x_zlib"] = ours / zlib;
}
BENCHMARK(BM_Crc32Image);

void BM_Crc32ImageByteByByte(benchmark::State& state)
{
    // Same size and seed as in BM_Crc32Image, so the two throughputs compare directly.
    static const std::vector<UBYTE> image = RandomBytes(131072, 3);
    for (auto _ : state)
    {
        ULONG v = 0;
        for (UBYTE b : image)
            v = Crc32UpdateByte(v, b);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(image.size()) * state.iterations());
}
BENCHMARK(BM_Crc32ImageByteByByte);

void BM_FrameParameterMessage(benchmark::State& state)
{
    const UBYTE bytes[7] = {7, 7, 12, 3, 0, 0x34, 0x12};
    // Built outside the loop, so only the framing is timed.
    cCMNetMessage m(bytes, 7, 8);
    UBYTE out[16];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FrameMessageInto(m, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameParameterMessage);

}  // namespace

BENCHMARK_MAIN();
