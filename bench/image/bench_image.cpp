// Writing and reading a full state image, against a plain copy plus CRC-32 of
// the same 131072 bytes.
#include "mirror/state/scene.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Starts from seeded noise, so every run measures the same bytes, then overwrites the fields that
// must hold set values. The checksum goes in last because it is computed from the patched image.
std::vector<UBYTE> RandomValidImage()
{
    std::vector<UBYTE> image(NV_IMAGE_SIZE);
    std::mt19937 rng(42);
    for (auto& b : image)
        b = UBYTE(rng());
    image[0] = UBYTE(NV_KIND_STATE);
    image[NV_OFS_VERSION] = 1;
    image[NV_OFS_VERSION + 1] = 6;
    // Sentinels are numbered from 1 while the offset table starts at 0, so sentinel 1 goes to
    // entry 0.
    for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
        WriteLE32(image.data() + NV_SENTINEL_OFFSETS[n - 1], NVSentinelValue(n));
    // Keeps this byte of each channel within 0 to 7, where the noise could leave up to 255;
    // channel 13, for example, gets 5.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        image[NV_OFS_CHANNELS + NV_CHANNEL_IMAGE_SIZE * size_t(c) + NV_CH_OFS_COMP + 57] = UBYTE(c % 8);
    WriteLE32(image.data() + NV_OFS_CHECKSUM, cScene::CalcSceneCRC(image.data(), image.size()));
    return image;
}

void BM_MemcpyCrc32(benchmark::State& state)
{
    std::vector<UBYTE> src = RandomValidImage();
    std::vector<UBYTE> dst(NV_IMAGE_SIZE);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), NV_IMAGE_SIZE);
        benchmark::DoNotOptimize(crc32(0L, dst.data(), uInt(NV_IMAGE_SIZE)));
        benchmark::ClobberMemory();
    }
    // Counts the image once per iteration, although the copy and the CRC each pass over it, so the
    // rate compares directly with the two scene benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(NV_IMAGE_SIZE));
}
BENCHMARK(BM_MemcpyCrc32)->Unit(benchmark::kMicrosecond);

void BM_UpdateImage(benchmark::State& state)
{
    std::vector<UBYTE> image = RandomValidImage();
    auto scene = std::make_unique<cScene>(image.data(), image.size());
    // An error set before the loop keeps the loop from running, so no time is reported for a
    // rejected image.
    if (!scene->IsValid())
        state.SkipWithError("fixture image invalid");
    for (auto _ : state)
    {
        scene->UpdateImage();
        benchmark::DoNotOptimize(scene->Image()[NV_OFS_CHECKSUM]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(NV_IMAGE_SIZE));
}
BENCHMARK(BM_UpdateImage)->Unit(benchmark::kMicrosecond);

void BM_DeserialiseChecked(benchmark::State& state)
{
    std::vector<UBYTE> image = RandomValidImage();
    auto scene = std::make_unique<cScene>();
    for (auto _ : state)
    {
        scene->DeserialiseChecked(image.data(), image.size(), true);
        benchmark::DoNotOptimize(scene->Data().channels[0].trim);
        benchmark::ClobberMemory();
    }
    // The scene starts empty and is filled only inside the loop, so its validity can be tested
    // only afterwards.
    if (!scene->IsValid())
        state.SkipWithError("fixture image invalid");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(NV_IMAGE_SIZE));
}
BENCHMARK(BM_DeserialiseChecked)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
