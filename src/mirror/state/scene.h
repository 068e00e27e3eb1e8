// cScene: one snapshot of the whole console state (a show's state, a scene,
// a model template or the live state), kept twice: parsed (sNVData) and as
// its 131072-byte state image, with the valid, ignore-online-data and
// has-filter flags and the text of the last read error.  Also the image
// writer and reader, the sentinel and checksum checks.
//
// A cScene is about 230 KB: allocate it on the heap, never on a stack.
#pragma once

#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

#include <cstddef>
#include <string>

class cScene
{
public:
    // Everything zero, error text empty.
    cScene();
    // Reads the image with the checksum check and keeps a copy of it whether
    // the read succeeded or not.  An input shorter than NV_IMAGE_SIZE is
    // refused: the scene stays empty and invalid, its error text says why.
    cScene(const UBYTE* image, size_t length);
    virtual ~cScene();

    cScene(const cScene&) = default;
    cScene& operator=(const cScene&) = default;

    // Reads the image (checksum check as asked) and copies it into this
    // scene's image.  False when the read failed; an input shorter than
    // NV_IMAGE_SIZE is refused with a log and changes nothing.
    bool LoadImage(const UBYTE* image, size_t length, bool checkCrc);

    // DeserialiseChecked with every failure turned into the error text (and a
    // log line); nothing leaves it.  A short input is refused with a log and
    // changes nothing.
    void DeserialiseSceneAndCatchExceptions(const UBYTE* image, size_t length, bool checkCrc);
    // The checked read: sentinels, checksum (when asked), fields, version.
    // Throws std::runtime_error with the failure's text.
    void DeserialiseChecked(const UBYTE* image, size_t length, bool checkCrc);

    // Reads this scene's own image again, without the checksum check.
    void ReloadImage();
    // Rebuilds the image from the parsed data; nothing while the
    // ignore-online-data flag is set.
    void UpdateImage();
    // Copies the image out; false (and nothing copied) when the output is
    // shorter than NV_IMAGE_SIZE.
    bool GetImage(UBYTE* out, size_t outLength) const;
    const UBYTE* Image() const { return mImage; }

    // Stores a name: at most 31 characters, bytes outside 32-126 (except 0)
    // become '.', byte 31 is 0.
    void SetName(const char* text);
    // SetName, then copies the name into image bytes 20-51 and recomputes the
    // checksum; works also while the ignore-online-data flag is set.
    void Rename(const char* text);
    // The first 16 bytes of the name up to the first 0; "" when the first
    // byte is 0xFF.
    std::string GetName() const;
    // SetName and GetName on a bare name field, for whoever keeps a scene's
    // name without the scene.
    static void FormatName(const char* text, char (&name)[sizeof sNVData::name]);
    static std::string NameText(const char (&name)[sizeof sNVData::name]);

    // True when any byte of the scene's own recall filter is non-zero; the
    // answer is kept in the has-filter flag.
    bool FilterIsSet();
    // The kept flag while the ignore-online-data flag is set, else the test.
    bool HasFilter() const;

    bool InputIsStereo(int channel) const { return NVInputIsStereo(mData, channel); }
    bool MixIsStereo(int channel) const { return NVMixIsStereo(mData, channel); }

    // Strip converters on an sNVData: one strip (0-121) to or from its
    // 336-byte image form.  False for a bad index or a short buffer.
    static bool SerialiseStrip(const sNVData& data, int strip, UBYTE* out, size_t outLength);
    static bool DeserialiseStrip(sNVData& data, int strip, const UBYTE* in, size_t inLength);

    // Image format.  Serialise writes every field (from the version bytes to
    // the end of the control setup) and nothing else; Deserialise reads the
    // fields and the common header and checks nothing.
    static bool Serialise(const sNVData& data, UBYTE* out, size_t outLength);
    static bool Deserialise(const UBYTE* image, size_t length, sNVData& data);
    // Writes a complete image: fill, name, fields, header, checksum.
    static bool WriteImage(const sNVData& data, UBYTE* out, size_t outLength);

    // CRC-32 of bytes 20-131067; 0xFFFFFFFF (with a log) for a null or short
    // buffer.
    static ULONG CalcSceneCRC(const UBYTE* image, size_t length);
    static bool TestSentinel(UBYTE number, const UBYTE* image, size_t length, ULONG offset);
    static bool TestCheckSum(const UBYTE* image, size_t length);
    // Tests and reports all fourteen sentinels.
    static bool CheckSentinels(const UBYTE* image, size_t length);

    sNVData& Data() { return mData; }
    const sNVData& Data() const { return mData; }

    bool IsValid() const { return mValid; }
    void SetValid(bool valid) { mValid = valid; }
    bool IgnoreOnlineData() const { return mIgnoreOnlineData; }
    void SetIgnoreOnlineData(bool ignore) { mIgnoreOnlineData = ignore; }
    bool HasFilterFlag() const { return mHasFilter; }
    void SetHasFilterFlag(bool hasFilter) { mHasFilter = hasFilter; }
    const std::string& ErrorText() const { return mErrorText; }

protected:
    sNVData mData;
    UBYTE mImage[NV_IMAGE_SIZE];
    bool mValid = false;
    bool mIgnoreOnlineData = false;
    bool mHasFilter = false;
    std::string mErrorText;
};

// CRC-32 of buf[first, end); 0 for an empty range.
ULONG CalcCRCOfRange(const UBYTE* buffer, size_t first, size_t end);
