// Fuzzes the library record reader: the input is the record (cut or padded
// with 0xFF to 512 bytes unless the first byte is odd, then taken at its own
// length), its CRC fixed up so that the field readers run.  A record that
// reads is written again and must read back; its processing blocks are
// copied into a strip as a library recall does.
#include <cstring>
#include <memory>

#include "fuzzsupport.h"
#include "mirror/state/library.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool ownLength = data[0] & 1;
    if (ownLength && size < 2)
        return 0;
    std::vector<UBYTE> record(ownLength ? size - 1 : NV_LIBRARY_SIZE, 0xFF);
    std::memcpy(record.data(), data + 1, std::min(record.size(), size - 1));
    if (record.size() >= NV_LIBRARY_SIZE)
        WriteLE32(record.data() + LIB_OFS_CRC, cLibrary::CalcLibraryCRC(record.data(), record.size()));

    auto library = std::make_unique<cLibrary>(record.data(), record.size(), true);
    if (library->IsValid())
    {
        library->UpdateImage();
        auto again = std::make_unique<cLibrary>(library->Image(), NV_LIBRARY_SIZE, true);
        if (!again->IsValid())
            std::abort();
        auto strip = std::make_unique<sNVChannel>();
        cLibrary::DeserialiseProcessing(record.data() + LIB_OFS_CHANNEL, record.size() - LIB_OFS_CHANNEL, *strip,
                                        ULONG(library->Data().type));
    }
    // The per-type reader on whatever is left after the header.
    auto raw = std::make_unique<uLibrary>();
    if (record.size() > LIB_OFS_DATA)
        cLibrary::DeserialiseData(record.data() + LIB_OFS_DATA, record.size() - LIB_OFS_DATA, *raw, data[0] >> 1);
    return 0;
}
