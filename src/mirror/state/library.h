// cLibrary: one 512-byte library record (a named piece of console state that
// can be recalled into a channel, one processing block, an FX unit, a user's
// permissions or the input patch) with its parsed form sLibrary, its checks
// and the per-type data readers and writers.
#pragma once

#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

#include <cstddef>
#include <string>

constexpr size_t NV_LIBRARY_SIZE = 512;

enum eLibraryType : ULONG
{
    LIB_TYPE_NONE = 0,
    LIB_TYPE_INPUT_CHANNEL = 1,
    LIB_TYPE_MIX_CHANNEL = 2,
    LIB_TYPE_PREAMP_MODEL = 3,
    LIB_TYPE_GATE = 4,
    LIB_TYPE_PEQ = 5,
    LIB_TYPE_GEQ = 6,
    LIB_TYPE_COMPRESSOR = 7,
    LIB_TYPE_FX = 8,
    LIB_TYPE_USER_PERMISSIONS = 9,
    LIB_TYPE_INPUT_PATCH = 10,
    NUMBER_OF_LIB_TYPES = 11,
};

// Record offsets.
enum : size_t
{
    LIB_OFS_HEADER = 0,
    LIB_OFS_VERSION = 12,
    LIB_OFS_FORMAT = 16,
    LIB_OFS_TYPE = 20,
    LIB_OFS_DATA = 24,
    LIB_OFS_PREAMP = 24,
    LIB_OFS_CHANNEL = 28,
    LIB_OFS_INCLUDE_PREAMP = 364,
    LIB_OFS_NAME = 368,
    LIB_OFS_NAME_END = 384,  // the name's 17th byte
    LIB_OFS_CRC = 508,
    LIB_RECALL_MESSAGE_BYTES = 388,  // the part of a record a recall message carries
};

constexpr int LIB_NUM_PERMISSION_WORDS = 8;
constexpr int LIB_NUM_PATCH_ROUTES = 64;

struct sLibraryChannel
{
    sNVPreamp preamp;  // of the channel's source socket
    sNVChannel channel;
    bool includePreamp;
};

union uLibrary
{
    sLibraryChannel channel;                      // types 1-7
    sNVFX fx;                                     // type 8
    ULONG permissions[LIB_NUM_PERMISSION_WORDS];  // type 9
    sNVRouting patch[LIB_NUM_PATCH_ROUTES];       // type 10
};

struct sLibrary
{
    sNVFileHeader header;
    UBYTE major;
    UBYTE minor;
    UBYTE patch;
    UBYTE fourth;
    ULONG format;
    eLibraryType type;
    uLibrary data;
    char name[17];  // 16 characters and a terminator
};

class cLibrary
{
public:
    // Image, data and valid flag zero, error text empty.
    cLibrary();
    // Parses the record with the CRC check; copies it into the image when
    // keep is set.  A short input is refused: the object stays empty and
    // invalid, its error text says why.
    cLibrary(const UBYTE* image, size_t length, bool keep);

    // Deserialise with the given check, then the 512 bytes become the image
    // (also when the parse failed).  A short input is refused with a log and
    // changes nothing; the result is the valid flag.
    bool Load(const UBYTE* image, size_t length, bool checkCrc);
    // Parses into the data; the result is the valid flag.  A short input is
    // refused with a log and changes nothing.
    bool Deserialise(const UBYTE* image, size_t length, bool checkCrc);
    // The image becomes 0xFF, the data is written into it and the CRC stored.
    void UpdateImage();
    bool GetImage(UBYTE* out, size_t outLength) const;
    const UBYTE* Image() const { return mImage; }

    sLibrary& Data() { return mData; }
    const sLibrary& Data() const { return mData; }
    bool IsValid() const { return mValid; }
    // Marks the record present or absent without touching data or image
    // (the library caches and the editor sync keep slots this way).
    void SetValid(bool valid) { mValid = valid; }
    const std::string& ErrorText() const { return mErrorText; }

    // Writes bytes 0-384 of a record into a buffer the caller filled with
    // 0xFF (not the CRC).
    static bool Serialise(const sLibrary& library, UBYTE* out, size_t outLength);
    // Per-type data writer and reader; data points at record byte 24 and
    // length is what is available from there.
    static bool SerialiseData(UBYTE* data, size_t length, const uLibrary& library, ULONG type);
    static bool DeserialiseData(const UBYTE* data, size_t length, uLibrary& library, ULONG type);
    // Copies the processing blocks of a library type (3-7) from a record's
    // channel image (record byte 28 on) into a live strip.
    static bool DeserialiseProcessing(const UBYTE* channelImage, size_t length, sNVChannel& channel, ULONG type);
    // CRC-32 of bytes 20-507; all bits set (with a log) for a null or short
    // record.
    static ULONG CalcLibraryCRC(const UBYTE* record, size_t length);

private:
    UBYTE mImage[NV_LIBRARY_SIZE];
    sLibrary mData;
    bool mValid = false;
    std::string mErrorText;
};
