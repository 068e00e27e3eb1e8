/*
 * Converts one fixed-size library record between its raw bytes and the structured form in mData,
 * and keeps a copy of the raw record in mImage. Loading runs through Deserialise, which parses the
 * common fields, optionally checks the CRC, and hands the rest to DeserialiseData, where the type
 * selects the layout. Saving goes the other way: UpdateImage rebuilds mImage from mData through
 * Serialise and SerialiseData and then stamps the CRC. GetImage copies mImage as it stands, so
 * changes to mData appear there after UpdateImage has run. Parse errors travel as exceptions
 * inside Deserialise and end up in mValid and mErrorText.
 */
#include "mirror/state/library.h"

#include "mirror/state/nvio.h"
#include "mirror/state/scene.h"
#include "protocol/wire/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace nvio;

namespace
{

// Shared by readers and writers, so the record may be an input or an output buffer. A longer
// buffer passes.
bool RecordLengthOk(const UBYTE* record, size_t length, const char* what)
{
    if (record == nullptr)
    {
        LOG_ERROR("%s: no record", what);
        return false;
    }
    if (length < NV_LIBRARY_SIZE)
    {
        LOG_ERROR("%s: record too short (%zu of %zu bytes)", what, length, NV_LIBRARY_SIZE);
        return false;
    }
    return true;
}

// The attribute needs this separate declaration because GCC does not accept it on a definition; it
// makes the compiler check arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts longer text to 159 characters plus the terminator.
    char buffer[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Space each library type needs from record byte 24.
size_t DataSizeForType(ULONG type)
{
    // Returns 0 both for LIB_TYPE_NONE and for an unknown type; DataFits tells the two apart. A
    // new type needs an entry here as well as a case in SerialiseData and DeserialiseData, or
    // DataFits refuses it.
    switch (type)
    {
        case LIB_TYPE_INPUT_CHANNEL:
        case LIB_TYPE_MIX_CHANNEL:
        case LIB_TYPE_PREAMP_MODEL:
        case LIB_TYPE_GATE:
        case LIB_TYPE_PEQ:
        case LIB_TYPE_GEQ:
        // The space runs up to and including the include-preamp flag byte, hence the + 1.
        case LIB_TYPE_COMPRESSOR: return LIB_OFS_INCLUDE_PREAMP + 1 - LIB_OFS_DATA;
        case LIB_TYPE_FX: return NV_FX_IMAGE_SIZE;
        case LIB_TYPE_USER_PERMISSIONS: return 4 * LIB_NUM_PERMISSION_WORDS;
        case LIB_TYPE_INPUT_PATCH: return 4 * LIB_NUM_PATCH_ROUTES;
        default: return 0;
    }
}

// Whether type is a library type and `data` (the `noun` of `what`) holds its
// fields; a refusal is logged.
bool DataFits(const void* data, size_t length, ULONG type, const char* what, const char* noun)
{
    const size_t needed = DataSizeForType(type);
    if (needed == 0 && type != LIB_TYPE_NONE)
    {
        LOG_ERROR("%s Unexpected LibType (%d)", what, int(type));
        return false;
    }
    // LIB_TYPE_NONE needs 0 bytes, yet a null pointer is still refused for it.
    if (data == nullptr || length < needed)
    {
        LOG_ERROR("%s: %s too short (%zu of %zu bytes)", what, noun, data ? length : size_t(0), needed);
        return false;
    }
    return true;
}

}  // namespace

cLibrary::cLibrary() : mImage{}, mData{} {}

// Always checks the CRC, unlike Load, where the caller decides. With keep false the parsed fields
// are filled but mImage stays zeroed until UpdateImage or Load. With keep true the bytes are
// copied even if parsing failed, so mValid has to be consulted.
cLibrary::cLibrary(const UBYTE* image, size_t length, bool keep) : mImage{}, mData{}
{
    if (!RecordLengthOk(image, length, "cLibrary"))
    {
        mErrorText = "Library record too short";
        return;
    }
    Deserialise(image, length, true);
    if (keep)
        std::memcpy(mImage, image, NV_LIBRARY_SIZE);
}

bool cLibrary::Load(const UBYTE* image, size_t length, bool checkCrc)
{
    if (!RecordLengthOk(image, length, "cLibrary::Load"))
        return false;
    Deserialise(image, length, checkCrc);
    // The image may be the object's own mImage; memcpy must not be given overlapping ranges, so
    // the copy is skipped then. The copy does not depend on the parse result.
    if (image != mImage)
        std::memcpy(mImage, image, NV_LIBRARY_SIZE);
    return mValid;
}

bool cLibrary::Deserialise(const UBYTE* image, size_t length, bool checkCrc)
{
    if (!RecordLengthOk(image, length, "cLibrary::Deserialise"))
        return false;
    // Cleared before parsing and set again after the last check, so a throw anywhere between
    // leaves the record invalid. mData is filled along the way and may hold part of a rejected
    // record.
    mValid = false;
    try
    {
        mData.major = Get8(image, 12);
        mData.minor = Get8(image, 13);
        mData.patch = Get8(image, 14);
        mData.fourth = Get8(image, 15);
        mData.format = Get32(image, LIB_OFS_FORMAT);
        mData.type = eLibraryType(Get8(image, LIB_OFS_TYPE));
        std::memcpy(mData.name, image + LIB_OFS_NAME, 16);
        // A stored name may use all 16 bytes without a terminator, so the 17th is set here.
        mData.name[16] = 0;

        if (checkCrc)
        {
            ULONG stored = Get32(image, LIB_OFS_CRC);
            if (CalcLibraryCRC(image, length) != stored)
                throw std::runtime_error(Format("Library contains invalid checksum: 0x%x", unsigned(stored)));
        }

        DeserialiseNVFileHeader(image, length, mData.header);

        try
        {
            // The length is counted from the fixed record size, not from the caller's length, so
            // bytes past the record are not offered to the data parser.
            DeserialiseData(image + LIB_OFS_DATA, NV_LIBRARY_SIZE - LIB_OFS_DATA, mData.data, mData.type);
        }
        catch (const std::exception& e)
        {
            // Rethrown with the type number in front, so that the outer handler logs and stores
            // one complete message.
            throw std::runtime_error(Format("Library Type:%u %s", unsigned(mData.type), e.what()));
        }

        // Accepts 1.0 to 1.6 with any patch number: 1.6.9 passes, 1.7.0 and 2.0.0 are refused.
        if (mData.major != 1 || mData.minor > 6)
            throw std::runtime_error(Format("Incompatible library version:%u.%u.%u", unsigned(mData.major),
                                            unsigned(mData.minor), unsigned(mData.patch)));
        mValid = true;
        mErrorText.clear();
    }
    catch (const std::exception& e)
    {
        LOG_ERROR("%s Msg:%s", "Deserialise", e.what());
        mErrorText = e.what();
    }
    return mValid;
}

void cLibrary::UpdateImage()
{
    // Bytes that Serialise does not write keep this fixed fill instead of remnants of the previous
    // image.
    std::memset(mImage, 0xFF, NV_LIBRARY_SIZE);
    Serialise(mData, mImage, NV_LIBRARY_SIZE);
    // Must come last, since the CRC is computed over bytes that Serialise has just written.
    Put32(mImage, LIB_OFS_CRC, CalcLibraryCRC(mImage, NV_LIBRARY_SIZE));
}

bool cLibrary::GetImage(UBYTE* out, size_t outLength) const
{
    if (out == nullptr || outLength < NV_LIBRARY_SIZE)
    {
        LOG_ERROR("cLibrary::GetImage: output too short (%zu of %zu bytes)", out ? outLength : size_t(0),
                  NV_LIBRARY_SIZE);
        return false;
    }
    std::memcpy(out, mImage, NV_LIBRARY_SIZE);
    return true;
}

// Leaves the CRC to the caller; UpdateImage adds it.
bool cLibrary::Serialise(const sLibrary& library, UBYTE* out, size_t outLength)
{
    if (!RecordLengthOk(out, outLength, "cLibrary::Serialise"))
        return false;
    SerialiseNVFileHeader(library.header, out, outLength);
    // Written after the header, so these values stand should the header writer touch the same
    // bytes.
    Put8(out, 12, library.major);
    Put8(out, 13, library.minor);
    Put8(out, 14, library.patch);
    Put8(out, 15, library.fourth);
    Put32(out, LIB_OFS_FORMAT, library.format);
    Put8(out, LIB_OFS_TYPE, UBYTE(library.type));
    try
    {
        SerialiseData(out + LIB_OFS_DATA, NV_LIBRARY_SIZE - LIB_OFS_DATA, library.data, library.type);
    }
    catch (const std::exception& e)
    {
        LOG_ERROR("%s Msg:%s sLibrary->Type:%d", "Serialise", e.what(), int(library.type));
    }
    std::memcpy(out + LIB_OFS_NAME, library.name, 16);
    Put8(out, LIB_OFS_NAME_END, UBYTE(library.name[16]));
    return true;
}

// The type must match the member of library that was filled, because it alone selects what is
// read.
bool cLibrary::SerialiseData(UBYTE* data, size_t length, const uLibrary& library, ULONG type)
{
    if (!DataFits(data, length, type, "SerialiseData", "buffer"))
        return false;
    switch (type)
    {
        case LIB_TYPE_NONE: return true;
        case LIB_TYPE_INPUT_CHANNEL:
        case LIB_TYPE_MIX_CHANNEL:
        case LIB_TYPE_PREAMP_MODEL:
        case LIB_TYPE_GATE:
        case LIB_TYPE_PEQ:
        case LIB_TYPE_GEQ:
        case LIB_TYPE_COMPRESSOR:
        {
            const sLibraryChannel& ch = library.channel;
            Put8(data, LIB_OFS_INCLUDE_PREAMP - LIB_OFS_DATA, ch.includePreamp ? 1 : 0);
            // No length is passed to this call; the DataFits check at the top is the size check
            // made before it.
            SerialiseChannelUnchecked(ch.channel, data + (LIB_OFS_CHANNEL - LIB_OFS_DATA));
            // Gain takes bytes 0 and 1, phantom byte 2 and pad byte 3. DeserialiseData reads the
            // same places under the same flag.
            if (ch.includePreamp)
            {
                Put16(data, 0, ch.preamp.gain);
                Put8(data, 2, ch.preamp.phantom);
                Put8(data, 3, ch.preamp.pad);
            }
            return true;
        }
        case LIB_TYPE_FX: return SerialiseFX(library.fx, data, length);
        case LIB_TYPE_USER_PERMISSIONS:
            for (int i = 0; i < LIB_NUM_PERMISSION_WORDS; ++i)
                Put32(data, 4 * size_t(i), library.permissions[i]);
            return true;
        case LIB_TYPE_INPUT_PATCH:
            for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
                SerialiseNVRouting(library.patch[i], data + 4 * size_t(i), 4);
            return true;
    }
    return false;
}

bool cLibrary::DeserialiseData(const UBYTE* data, size_t length, uLibrary& library, ULONG type)
{
    if (!DataFits(data, length, type, "DeserialiseData", "record"))
        return false;
    switch (type)
    {
        case LIB_TYPE_NONE: return true;
        case LIB_TYPE_INPUT_CHANNEL:
        case LIB_TYPE_MIX_CHANNEL:
        case LIB_TYPE_PREAMP_MODEL:
        case LIB_TYPE_GATE:
        case LIB_TYPE_PEQ:
        case LIB_TYPE_GEQ:
        case LIB_TYPE_COMPRESSOR:
        {
            sLibraryChannel& ch = library.channel;
            ch.includePreamp = Get8(data, LIB_OFS_INCLUDE_PREAMP - LIB_OFS_DATA) != 0;
            DeserialiseChannelUnchecked(data + (LIB_OFS_CHANNEL - LIB_OFS_DATA), ch.channel);
            // With the flag clear, the preamp fields are not assigned here, so includePreamp must
            // be tested before they are used.
            if (ch.includePreamp)
            {
                ch.preamp.gain = Get16(data, 0);
                ch.preamp.phantom = Get8(data, 2);
                ch.preamp.pad = Get8(data, 3);
            }
            return true;
        }
        case LIB_TYPE_FX: return DeserialiseFX(data, length, library.fx);
        case LIB_TYPE_USER_PERMISSIONS:
            for (int i = 0; i < LIB_NUM_PERMISSION_WORDS; ++i)
                library.permissions[i] = Get32(data, 4 * size_t(i));
            return true;
        case LIB_TYPE_INPUT_PATCH:
            for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
                DeserialiseNVRouting(data + 4 * size_t(i), 4, library.patch[i]);
            return true;
    }
    return false;
}

// Takes a single processing block out of a full channel image into channel. Types without such a
// block, including whole input and mix channels, are logged and refused.
bool cLibrary::DeserialiseProcessing(const UBYTE* channelImage, size_t length, sNVChannel& channel, ULONG type)
{
    if (channelImage == nullptr || length < NV_CHANNEL_IMAGE_SIZE)
    {
        LOG_ERROR("DeserialiseProcessing: channel image too short (%zu of %zu bytes)",
                  channelImage ? length : size_t(0), NV_CHANNEL_IMAGE_SIZE);
        return false;
    }
    switch (type)
    {
        case LIB_TYPE_PREAMP_MODEL: return DeserialisePreampModelBlock(channelImage, length, channel);
        case LIB_TYPE_GATE: return DeserialiseGateBlock(channelImage, length, channel);
        case LIB_TYPE_PEQ:
            // A PEQ library covers the high-pass filter too; if that block fails, the PEQ block is
            // not read.
            return DeserialiseHighPassBlock(channelImage, length, channel) &&
                   DeserialisePEQBlock(channelImage, length, channel);
        case LIB_TYPE_GEQ: return DeserialiseGEQBlock(channelImage, length, channel);
        case LIB_TYPE_COMPRESSOR: return DeserialiseCompBlock(channelImage, length, channel);
        default: LOG_ERROR("Unexpected LibType (%d)", int(type)); return false;
    }
}

// Failure is reported as 0xFFFFFFFF, which a caller cannot tell from a computed CRC, so the length
// should be checked beforehand, as Deserialise does.
ULONG cLibrary::CalcLibraryCRC(const UBYTE* record, size_t length)
{
    if (record == nullptr)
    {
        LOG_ERROR("CalcLibraryCRC: pBuf is nullptr");
        return 0xFFFFFFFFu;
    }
    if (length < NV_LIBRARY_SIZE)
    {
        LOG_ERROR("CalcLibraryCRC: record too short (%zu of %zu bytes)", length, NV_LIBRARY_SIZE);
        return 0xFFFFFFFFu;
    }
    return CalcCRCOfRange(record, LIB_OFS_TYPE, LIB_OFS_CRC);
}
