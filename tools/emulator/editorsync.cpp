// The console's side of the editor sync, from the byte layout alone: item
// requests and replies on DEST_SHOWMANAGER, the held items checked with
// zlib's CRC-32 (not the application's parser).
#include <zlib.h>

#include <cstring>

#include "emulator/emulator.h"
#include "emulator/syncanswers.h"
#include "mirror/state/library.h"

namespace
{
// Both sizes take in 20 leading bytes that the CRC skips and the four CRC bytes at the end, so
// 131048 bytes of an image and 488 of a record are checked.
constexpr int kImageSize = 131072;
constexpr int kRecordSize = 512;

uint32_t Le32(const QByteArray& bytes, int offset)
{
    // There is no bounds check, so the caller must have made sure of four bytes from offset.
    // Reading through unsigned char keeps bytes of 0x80 and up from being sign-extended.
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData() + offset);
    return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}

// CRC-32 of bytes [first, end) against the little-endian word at end.
bool CrcOk(const QByteArray& item, int first, int end)
{
    const auto* data = reinterpret_cast<const Bytef*>(item.constData());
    return uLong(Le32(item, end)) == crc32(0L, data + first, uInt(end - first));
}
// The size test has to come first: it keeps CrcOk from reading outside a short or empty item.
bool ImageOk(const QByteArray& image) { return image.size() == kImageSize && CrcOk(image, 20, kImageSize - 4); }
bool RecordOk(const QByteArray& record) { return record.size() == kRecordSize && CrcOk(record, 20, kRecordSize - 4); }

// A reply: 5, 5, param, the index's low bytes, the result, 0, then the item
// (typed form when there is one, else the short 0xF7 form).
QByteArray Reply(int param, int index, int result, const QByteArray& item = QByteArray())
{
    // The index goes out low byte first, so 300 (0x012C) becomes 2C 01.
    const uint8_t bytes[7] = {5, 5, uint8_t(param), uint8_t(index), uint8_t(index >> 8), uint8_t(result), 0};
    if (item.isEmpty())
        return cConsoleEmulator::ParamFrame(bytes);
    return cConsoleEmulator::TypedFrame(8, QByteArray(reinterpret_cast<const char*>(bytes), 7) + item);
}

// Counts one use of a fault that matches; true while it applies.
bool Take(sEmulatorSyncFault& fault, int param, int index)
{
    // A fault with mParam 0 is switched off. mCount 0 applies without limit, a positive count is
    // the uses left, and a negative one is spent. With 2, the first match leaves 1, the second
    // reaches 0 and is set to -1, and the third returns false; left at 0 it would apply for good.
    if (fault.mParam == 0 || !fault.Matches(param, index))
        return false;
    if (fault.mCount == 0)
        return true;
    if (fault.mCount < 0)
        return false;
    if (--fault.mCount == 0)
        fault.mCount = -1;  // used up
    return true;
}
}  // namespace

// Returns the reply frame, or an empty array when nothing is to be sent. It changes sync, both the
// held items and the fault counts, so the caller must pass the lasting object under its lock and
// not a copy.
QByteArray EditorSyncReply(const sEmulatorFrame& frame, sEmulatorSync& sync, bool* drop)
{
    const QByteArray& p = frame.mPayload;
    // Le32 below reads bytes 3 to 6, so a shorter payload has to be turned away first.
    if (p.size() < 7)
        return QByteArray();
    const int param = uint8_t(p[2]);
    const uint32_t wide = Le32(p, 3);
    // Clamping keeps a large index out of range. Cut to its low 16 bits, 65536 would turn into
    // slot 0 and pass the limits below.
    const int index = wide > 0xFFFF ? 0xFFFF : int(wide);
    const QByteArray item = p.mid(7);

    // The order of the faults matters: the first one that applies returns at once, so the later
    // ones keep their counts for another request.
    if (Take(sync.mItemWithheld, param, index))
        return QByteArray();
    if (Take(sync.mItemDrop, param, index))
    {
        if (drop)
            *drop = true;
        return QByteArray();
    }
    // The odd parameters 19 to 29 are the item requests, and each is answered with the parameter
    // one higher. A busy or forced result returns before the switch, so an item sent with such a
    // request is not stored.
    if (param >= 19 && param <= 29 && param % 2 == 1)
    {
        if (Take(sync.mItemBusy, param, index))
            return Reply(param + 1, index, 1);
        if (Take(sync.mItemResult, param, index))
            return Reply(param + 1, index, sync.mItemResult.mResult);
    }
    switch (param)
    {
        case 14: return sync.mSyncReady ? Reply(13, 0, 0) : QByteArray();
        case 19:  // the current state
            if (!ImageOk(item))
                return Reply(20, index, 3);
            sync.mState = item;
            return Reply(20, index, 0);
        case 21:
            // The index is tested before the image, so a bad index with a bad image reports 17 and
            // not 5. Slots 0 to 299 are accepted.
            if (index >= 300)
                return Reply(22, index, 17);
            if (!ImageOk(item))
                return Reply(22, index, 5);
            sync.mScenes[index] = item;
            return Reply(22, index, 0);
        case 23:
            if (index >= 512)
                return Reply(24, index, 16);
            if (!RecordOk(item))
                return Reply(24, index, 7);
            sync.mLibraries[index] = item;
            return Reply(24, index, 0);
        // Until a state has been received, the answer is an image built for the box id.
        case 25: return Reply(26, 0, 0, sync.mState.isEmpty() ? ModelStateImage(sync.mBoxId) : sync.mState);
        case 27:
            // A slot that holds nothing gives result 12 without an item, which makes Reply choose
            // the short form.
            return sync.mScenes.contains(index) ? Reply(28, index, 0, sync.mScenes.value(index)) : Reply(28, index, 12);
        case 29:
            return sync.mLibraries.contains(index) ? Reply(30, index, 0, sync.mLibraries.value(index))
                                                   : Reply(30, index, 12);
        case 31: return sync.mWithholdEndAck ? QByteArray() : Reply(32, 0, 0);
        default: return QByteArray();  // 15 to 18: announcements
    }
}

QByteArray EmulatorSceneImage(uint8_t boxId, const QString& name)
{
    return EmulatorRenamedScene(ModelStateImage(boxId), name);
}

QByteArray EmulatorRenamedScene(QByteArray image, const QString& name)
{
    // The fixed offsets below need a full image, so one of another size is returned unchanged.
    if (image.size() != kImageSize)
        return image;
    QByteArray text = name.toLatin1().left(16);
    // The padding to 32 bytes makes the replacement as long as the field, so nothing after it
    // moves, and it clears what is left of a longer old name.
    text.resize(32, '\0');
    image.replace(20, 32, text);
    // The name starts at byte 20, the first byte the CRC covers, so the sum has to be taken after
    // the name is written.
    const uint32_t crc =
        uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(image.constData()) + 20, uInt(kImageSize - 4 - 20)));
    for (int i = 0; i < 4; ++i)
        image[kImageSize - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    return image;
}

QByteArray EmulatorLibraryRecord(const QString& name, int type)
{
    cLibrary library;
    sLibrary& data = library.Data();
    data.major = 1;
    data.minor = 6;
    data.patch = 1;
    data.fourth = 1;
    data.format = NV_FORMAT_WORD;
    data.type = eLibraryType(type);
    std::strncpy(data.name, name.toLatin1().left(16).constData(), 16);
    // The image is refreshed after the fields are set and before its bytes are copied out.
    library.UpdateImage();
    return QByteArray(reinterpret_cast<const char*>(library.Image()), kRecordSize);
}

int EmulatorLibraryType(const QByteArray& record)
{
    // An empty array, which is what a lookup of an unused slot yields, fails here, so
    // RenameLibrary can take -1 as "nothing to rename".
    if (record.size() != kRecordSize)
        return -1;
    const cLibrary library(reinterpret_cast<const UBYTE*>(record.constData()), size_t(record.size()), false);
    return library.IsValid() ? int(library.Data().type) : -1;
}
