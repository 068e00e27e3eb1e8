// Fuzzes scene recall: a scene made of the RO-7 template with fuzzed edits
// (checksum fixed up), recalled through a fuzzed recall filter into a live
// state built from the same template.  Bytes 0-1 give the number of input
// bytes that edit the image; the rest is laid over a zero filter.
#include <cstring>
#include <memory>

#include "fuzzsupport.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recall/scenerecall.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Quiet();
    fuzz::TemplateImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t editBytes = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
    std::vector<UBYTE> image = fuzz::TemplateImage();
    fuzz::ApplyEdits(image, data + 2, editBytes);
    fuzz::FixChecksum(image);
    auto scene = std::make_unique<cScene>(image.data(), image.size());
    if (!scene->IsValid())
        return 0;

    auto filter = std::make_unique<sNVSceneFilter>();
    std::memset(filter.get(), 0, sizeof(sNVSceneFilter));
    std::memcpy(filter.get(), data + 2 + editBytes, std::min(sizeof(sNVSceneFilter), size - 2 - editBytes));

    static std::unique_ptr<cScene> base;
    if (!base)
        base = std::make_unique<cScene>(fuzz::TemplateImage().data(), NV_IMAGE_SIZE);
    auto live = std::make_unique<cNVData>(*base);
    RebuildChannelTable(live->Data());
    ApplySceneWithFilter(live->Data(), *scene, *filter);
    return 0;
}
