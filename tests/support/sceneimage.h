// Test fixtures for state images: valid images built with the project's own
// writer (header kind, version, format word 4, the fourteen sentinels, the
// checksum), random images with valid sentinels, and checksum restamping.
// Everything large lives on the heap.
#pragma once

#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/wire/types.h"

#include <memory>
#include <random>
#include <vector>

namespace sceneimage
{

using Image = std::vector<UBYTE>;

// A zeroed state with header kind, version, format word 4 and sentinels.
inline std::unique_ptr<sNVData> MakeState(ULONG kind = NV_KIND_STATE, sNVVersion version = {1, 6, 1, 1})
{
    auto data = std::make_unique<sNVData>();
    data->header.kind = kind;
    data->version = version;
    data->format = NV_FORMAT_WORD;
    SetNVSentinels(*data);
    return data;
}

// The complete image the writer makes of a state.
inline Image WriteImage(const sNVData& data)
{
    Image image(NV_IMAGE_SIZE);
    cScene::WriteImage(data, image.data(), image.size());
    return image;
}

// A valid image of an otherwise empty state.
inline Image MakeValidImage(ULONG kind = NV_KIND_STATE, sNVVersion version = {1, 6, 1, 1})
{
    return WriteImage(*MakeState(kind, version));
}

// Recomputes the checksum after a test changed bytes on purpose.
inline void RestampChecksum(Image& image)
{
    WriteLE32(image.data() + NV_OFS_CHECKSUM, cScene::CalcSceneCRC(image.data(), image.size()));
}

// Random bytes everywhere, then the kind byte, version 1.6.x.x, the sentinels
// and the checksum made valid.
inline Image MakeRandomImage(unsigned seed, UBYTE kind = UBYTE(NV_KIND_STATE))
{
    Image image(NV_IMAGE_SIZE);
    std::mt19937 rng(seed);
    for (auto& b : image)
        b = UBYTE(rng());
    image[0] = kind;
    image[NV_OFS_VERSION] = 1;
    image[NV_OFS_VERSION + 1] = 6;
    for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
        WriteLE32(image.data() + NV_SENTINEL_OFFSETS[n - 1], NVSentinelValue(n));
    RestampChecksum(image);
    return image;
}

// A scene read from an image.
inline std::unique_ptr<cScene> MakeScene(const Image& image)
{
    return std::make_unique<cScene>(image.data(), image.size());
}

}  // namespace sceneimage
