// Fuzzes the scene image reader: the RO-7 template with fuzzed edits, its
// checksum fixed up (so that the field readers run), read as a scene, read
// into a live state block, and (first byte odd) cut to a fuzzed length.
#include <memory>

#include "fuzzsupport.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Quiet();
    fuzz::TemplateImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<UBYTE> image = fuzz::TemplateImage();
    const size_t used = fuzz::ApplyEdits(image, data + 1, size - 1);
    fuzz::FixChecksum(image);
    size_t length = image.size();
    if ((data[0] & 1) && used + 3 < size - 1)
        length = (size_t(data[1 + used]) | size_t(data[2 + used]) << 8 | size_t(data[3 + used]) << 16) % (length + 1);

    auto scene = std::make_unique<cScene>(image.data(), length);
    if (scene->IsValid())
    {
        // What the writer makes of a parsed scene reads back.
        scene->UpdateImage();
        auto again = std::make_unique<cScene>(scene->Image(), NV_IMAGE_SIZE);
        if (!again->IsValid())
            std::abort();
    }
    static std::unique_ptr<cNVData> live;
    if (!live)
    {
        auto initial = std::make_unique<cScene>(fuzz::TemplateImage().data(), NV_IMAGE_SIZE);
        live = std::make_unique<cNVData>(*initial);
    }
    live->LoadSceneImage(image.data(), length);
    return 0;
}
