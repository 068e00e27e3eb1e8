// Shared pieces of the mirror's fuzz targets: a quiet log, the RO-7 template
// image, edits of an image by fuzz input and the checksum fix-up that lets an
// edited image reach the field readers.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mirror/family/modeltemplate.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/wire/codes.h"
#include "protocol/wire/types.h"

namespace fuzz
{

inline void QuietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void Quiet() { qInstallMessageHandler(&QuietHandler); }

// The built-in RO-7 state image (box type 3).
inline const std::vector<UBYTE>& TemplateImage()
{
    static const std::vector<UBYTE> image = []
    {
        std::vector<UBYTE> v(NV_IMAGE_SIZE);
        if (!BuildModelTemplateImage(3, v.data(), v.size()))
            qFatal("no RO-7 template");
        return v;
    }();
    return image;
}

// Reads edits from the input: each is a 3-byte offset (little-endian, taken
// modulo the image size), a length byte (at most 64) and that many bytes,
// written over the image.  Returns the bytes consumed.
inline size_t ApplyEdits(std::vector<UBYTE>& image, const uint8_t* data, size_t size, size_t maxEdits = 64)
{
    size_t at = 0;
    for (size_t e = 0; e < maxEdits && at + 4 <= size; ++e)
    {
        const size_t offset =
            (size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16) % image.size();
        const size_t n = std::min<size_t>({size_t(data[at + 3] % 65), size - at - 4, image.size() - offset});
        std::copy(data + at + 4, data + at + 4 + n, image.begin() + ptrdiff_t(offset));
        at += 4 + n;
    }
    return at;
}

// Stores the image's checksum, so that the reader goes on to the fields.
inline void FixChecksum(std::vector<UBYTE>& image)
{
    WriteLE32(image.data() + NV_OFS_CHECKSUM, CalcCRCOfRange(image.data(), NV_OFS_CRC_START, NV_OFS_CHECKSUM));
}

}  // namespace fuzz
