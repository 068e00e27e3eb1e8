/*
 * Takes in the USB drive's parameter messages and keeps what they carry: file lists, drive status,
 * name tables and one option bit. Each EntrypointMessage drops messages of another type, checks
 * the length, stores what it needs and ends in Inform, which an early return skips. File lists
 * live in caches owned by the stereo and multitrack recipients. These fill them from block and
 * whole-list replies, while the host recipient looks both up through gCMNetSystem to append name
 * chunks and to empty the caches when the drive stops being ready.
 */
#include "mirror/recipients/drive/kxdriverecipients.h"

#include <cstring>
#include <iterator>

#include "mirror/live/livestate.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr size_t kUSBChannels = 256;
constexpr size_t kHostChannels = 256;
// Equals kKXDriveCacheCapacity, so the two list recipients have as many channels as their caches
// have items.
constexpr size_t kListChannels = 999;

constexpr ULONG kStatusReplyLength = 23;                                            // bytes 7-22: drive information
constexpr ULONG kStatusRecordLength = kParamMessageLength + kUsbAudioStatusSize;    // 283
constexpr ULONG kStatisticsLength = kParamMessageLength + kUsbAudioStatisticsSize;  // 55
constexpr ULONG kModesLength = 10;                                                  // bytes 7-9
// Inclusive: a playlist block of 512 records is still announced, one of 513 is not.
constexpr UWORD kPlaylistAnnounceLimit = 512;

bool IsTyped(const cCMNetMessage& msg) { return msg.GetFramingFlag() != 0; }

// Whether a whole-list reply carries count records of recordSize bytes.
// 64-bit, so that no count can wrap the product.
bool HoldsRecords(const cCMNetMessage& msg, ULONG count, size_t recordSize)
{
    // The subtraction is unsigned and would wrap to a huge value for a message shorter than its
    // header, so callers run LogShort first. Example with 12-byte records: a 43-byte message
    // leaves 36 bytes after the 7-byte header, so a count of 3 passes and 4 is refused.
    const u64 available = u64(msg.GetLength()) - kParamMessageLength;
    return u64(count) <= available / recordSize;
}

// Answers true when the message is too short, so a caller returns on true and may read bytes 0 to
// needed - 1 after false.
bool LogShort(const char* cls, const cCMNetMessage& msg, ULONG needed)
{
    if (msg.GetLength() >= needed)
        return false;
    // The parameter byte is named only when the message has one.
    if (msg.GetLength() > 2)
        LOG_ERROR("%s::%s Param:%d Unexpected Length:%u (needs %u)", cls, "EntrypointMessage", int(msg[2]),
                  unsigned(msg.GetLength()), unsigned(needed));
    else
        LOG_ERROR("%s::%s Unexpected Length:%u (needs %u)", cls, "EntrypointMessage", unsigned(msg.GetLength()),
                  unsigned(needed));
    return true;
}
}  // namespace

bool DeserialiseUsbAudioStatus(const UBYTE* data, size_t length, sUsbAudioStatus& out)
{
    // Nothing is written to out on failure, so the caller's old contents stay. The check covers
    // every fixed offset read below.
    if (!data || length < kUsbAudioStatusSize)
        return false;
    out.word0 = ReadLE32(data);
    out.fileNumber = ReadLE32(data + 4);
    out.totalTime = ReadLE32(data + 8);
    out.currentTime = ReadLE32(data + 12);
    out.errorCount = ReadLE16(data + 16);
    out.diskFull = data[18] != 0;
    out.flag19 = data[19] != 0;
    std::memset(out.name, 0, sizeof out.name);
    // The name starts at record byte 20 and at most 255 characters of it are taken, so a name
    // without a NUL cannot run past the record. The memset before it clears what a longer, earlier
    // name left behind.
    std::memcpy(out.name, data + 20, BoundedNameLength(reinterpret_cast<const char*>(data + 20), 255));
    return true;
}

bool DeserialiseUsbAudioStatistics(const UBYTE* data, size_t length, sUsbAudioStatistics& out)
{
    if (!data || length < kUsbAudioStatisticsSize)
        return false;
    for (size_t i = 0; i < out.entries.size(); ++i)
    {
        // Entries are 8 bytes apart: a 32-bit value, then a flag byte, then three bytes that are
        // not read. Entry 2 has its value in bytes 16-19 and its flag in byte 20.
        out.entries[i].value = ReadLE32(data + 8 * i);
        out.entries[i].valid = data[8 * i + 4] != 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// DEST_KXUDRIVE_USB

cKXDriveUSB::cKXDriveUSB(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_KXD_USB_PARAMS, kUSBChannels) {}

cKXDriveUSB::~cKXDriveUSB() = default;

void cKXDriveUSB::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    // Listeners hear only of parameters that SetNVValueForParam accepts; an unknown one is logged
    // there and goes no further.
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// The four player and recorder parameters change nothing here; answering true just lets the
// message through to the listeners.
bool cKXDriveUSB::SetNVValueForParam(ULONG value, UWORD, UBYTE, UBYTE param, const void*)
{
    switch (param)
    {
        case PARAM_KXD_USB_STEREO_PLAYER:
        case PARAM_KXD_USB_STEREO_RECORDER:
        case PARAM_KXD_USB_MULTI_PLAYER:
        case PARAM_KXD_USB_MULTI_RECORDER: return true;
        case PARAM_KXD_USB_DATA_RATE:
            if (mNVData)
            {
                UBYTE& flags = mNVData->Data().optionFlags.usbFlags;
                // Only bit 0 is replaced, because the other bits of the byte hold other flags.
                // With flags 0x05 and value 2 the result is 0x04: bit 0 of the value is 0 and bit
                // 2 is kept.
                flags = UBYTE((flags & ~1u) | (value & 1u));
            }
            return true;
        default: LOG_ERROR("cKXDriveUSB::%s Unhandled Param:%d", "SetNVValueForParam", int(param)); return false;
    }
}

ULONG cKXDriveUSB::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void**) const
{
    // A 0 can mean a cleared data-rate bit, a parameter that has no stored value, or no state
    // block at all.
    if (param == PARAM_KXD_USB_DATA_RATE && mNVData)
        return mNVData->Data().optionFlags.usbFlags & 1u;
    return 0;
}

// ---------------------------------------------------------------------------
// DEST_KXDRIVE_STEREO

cKXDriveStereoRecipient::cKXDriveStereoRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_KXD_STEREO_PARAMS, kListChannels)
{
}

cKXDriveStereoRecipient::~cKXDriveStereoRecipient() = default;

void cKXDriveStereoRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // Must come before the payload computation: with fewer bytes than the header, the unsigned
    // subtraction would wrap and the cache would be given a false length.
    if (LogShort("cKXDriveStereoRecipient", msg, kParamMessageLength))
        return;
    const UBYTE* m = msg.GetData();
    const ULONG payload = msg.GetLength() - kParamMessageLength;
    switch (m[2])
    {
        case PARAM_KXD_STEREO_13: break;
        case PARAM_KXD_STEREO_MODES:
            if (LogShort("cKXDriveStereoRecipient", msg, kModesLength))
                return;
            break;
        case PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK:
        {
            if (!IsTyped(msg))
                return;  // only the typed form carries a block
            // Bytes 3-4 hold the record count, and bytes 5-6 are zero in the first block. Later
            // blocks go in at the first free item, not at a position taken from bytes 5-6, so the
            // order of arrival sets the order of the list.
            const UWORD count = ReadLE16(m + 3);
            if (ReadLE16(m + 5) == 0)
                mPlaylist.SetAllValid(false);  // the first block of a list
            // The payload length bounds the read as well as count: 600 payload bytes hold two
            // whole 256-byte records, so a count of 5 still stores two. Records past the last
            // cache item are dropped.
            if (count > 0)
                mPlaylist.FillFromFirstFree(m + kParamMessageLength, payload, count);
            if (count > kPlaylistAnnounceLimit)
                return;  // stored, not announced
            break;
        }
        case PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY:
        {
            const ULONG count = ReadLE32(m + 3);
            // Checked up front because DeserialiseList empties the cache before it reads. A
            // refused reply therefore leaves the old list in place, though the message is still
            // passed to the listeners.
            if (IsTyped(msg) && HoldsRecords(msg, count, cKXDriveLongFileCache::kRecordSize))
                mRecordings.DeserialiseList(m + kParamMessageLength, payload, count, false);
            else
                LOG_ERROR("cKXDriveStereoRecipient::%s Recordings list refused: typed:%d count:%u length:%u",
                          "EntrypointMessage", int(IsTyped(msg)), unsigned(count), unsigned(msg.GetLength()));
            break;
        }
        default: return;  // not ours; nobody is told
    }
    Inform(msg, sender);
}

// ---------------------------------------------------------------------------
// DEST_KXDRIVE_MULTITRACK

cKXDriveMultitrackRecipient::cKXDriveMultitrackRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_KXD_MULTI_PARAMS, kListChannels)
{
}

cKXDriveMultitrackRecipient::~cKXDriveMultitrackRecipient() = default;

// Works like the stereo recipient but has no block form: a list arrives here whole, or through the
// host's AppendMultitrackChunk.
void cKXDriveMultitrackRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    if (LogShort("cKXDriveMultitrackRecipient", msg, kParamMessageLength))
        return;
    const UBYTE* m = msg.GetData();
    switch (m[2])
    {
        case PARAM_KXD_MULTI_13: break;
        case PARAM_KXD_MULTI_MODES:
            if (LogShort("cKXDriveMultitrackRecipient", msg, kModesLength))
                return;
            break;
        case PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY:
        {
            const ULONG count = ReadLE32(m + 3);
            // The final false puts record k into item k. With true, the first byte of each record
            // would be taken as its item number.
            if (IsTyped(msg) && HoldsRecords(msg, count, cKXDriveShortFileCache::kRecordSize))
                mFiles.DeserialiseList(m + kParamMessageLength, msg.GetLength() - kParamMessageLength, count, false);
            else
                LOG_ERROR("cKXDriveMultitrackRecipient::%s Multitrack list refused: typed:%d count:%u length:%u",
                          "EntrypointMessage", int(IsTyped(msg)), unsigned(count), unsigned(msg.GetLength()));
            break;
        }
        default: return;
    }
    Inform(msg, sender);
}

// ---------------------------------------------------------------------------
// DEST_KXUDRIVE_HOST

cKXDriveHost::cKXDriveHost(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_KXD_HOST_PARAMS, kHostChannels) {}

cKXDriveHost::~cKXDriveHost() = default;

// Looked up on each call instead of being stored. The result is null when there is no system, the
// slot is empty or it holds another type, so callers must test it.
cKXDriveStereoRecipient* cKXDriveHost::StereoRecipient() const
{
    if (!gCMNetSystem)
        return nullptr;
    return dynamic_cast<cKXDriveStereoRecipient*>(gCMNetSystem->mRecipients[DEST_KXDRIVE_STEREO]);
}

cKXDriveMultitrackRecipient* cKXDriveHost::MultitrackRecipient() const
{
    if (!gCMNetSystem)
        return nullptr;
    return dynamic_cast<cKXDriveMultitrackRecipient*>(gCMNetSystem->mRecipients[DEST_KXDRIVE_MULTITRACK]);
}

void cKXDriveHost::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // Guarantees the seven header bytes, so the cases below may read m[3] to m[6] freely. Cases
    // that read further check a greater length themselves.
    if (LogShort("cKXDriveHost", msg, kParamMessageLength))
        return;
    const UBYTE* m = msg.GetData();
    const UBYTE param = m[2];
    switch (param)
    {
        case PARAM_KXD_HOST_12:
        case PARAM_KXD_HOST_20:
        case PARAM_KXD_HOST_STEREO_PLAYBACK_MODE:
        case PARAM_KXD_HOST_MULTI_PLAYBACK_MODE: break;
        case PARAM_KXD_HOST_DRIVE_STATUS: HandleStatus(msg, false); break;
        case PARAM_KXD_HOST_STATUS_REPLY:
            if (LogShort("cKXDriveHost", msg, kStatusReplyLength))
                return;
            HandleStatus(msg, true);
            break;
        case PARAM_KXD_HOST_DRIVE_INFO:
            // Only drive 0 has its information stored. A message for another drive is logged and
            // then still passed on, without the longer length check.
            if (m[3] != 0)
            {
                LOG_ERROR("cKXDriveHost::%s Invalid DriveId:%d", "EntrypointMessage", int(m[3]));
                break;
            }
            if (LogShort("cKXDriveHost", msg, kStatusReplyLength))
                return;
            for (size_t i = 0; i < mDriveInfo.size(); ++i)
                mDriveInfo[i] = ReadLE32(m + 7 + 4 * i);
            break;
        case PARAM_KXD_HOST_STEREO_PLAY_LIST:
        case PARAM_KXD_HOST_STEREO_REC_LIST: AppendStereoChunk(msg, param); break;
        case PARAM_KXD_HOST_MULTI_PLAY_LIST: AppendMultitrackChunk(msg); break;
        // Nothing from these records is stored here. The length check ensures that listeners
        // receive a message holding a complete record.
        case PARAM_KXD_HOST_STEREO_PLAY_STATUS:
        case PARAM_KXD_HOST_STEREO_REC_STATUS:
        case PARAM_KXD_HOST_MULTI_PLAY_STATUS:
        case PARAM_KXD_HOST_MULTI_REC_STATUS:
            if (LogShort("cKXDriveHost", msg, kStatusRecordLength))
                return;
            break;
        case PARAM_KXD_HOST_STATISTICS:
            if (LogShort("cKXDriveHost", msg, kStatisticsLength))
                return;
            break;
        case PARAM_KXD_HOST_ROUTED_OUTPUT_NAMES: FillNameTable(msg, mRoutedOutputNames); break;
        case PARAM_KXD_HOST_ROUTED_INPUT_NAMES: FillNameTable(msg, mRoutedInputNames); break;
        // Returns instead of breaking, so an unknown parameter is not announced.
        default: LOG_ERROR("cKXDriveHost::%s Unhandled Param:%d", "EntrypointMessage", int(param)); return;
    }
    Inform(msg, sender);
}

// Callers that pass withDriveInfo must already have checked for kStatusReplyLength, since the
// drive information lies beyond the header.
void cKXDriveHost::HandleStatus(const cCMNetMessage& msg, bool withDriveInfo)
{
    const UBYTE* m = msg.GetData();
    // Joins an 11-bit status from byte 3 and the low three bits of byte 4. Bytes 0x21 and 0x0A
    // give 0x221, as 0x0A & 0x07 is 2.
    mStatus = UWORD(m[3] | ((m[4] & 0x07) << 8));
    if (withDriveInfo)
        for (size_t i = 0; i < mDriveInfo.size(); ++i)
            mDriveInfo[i] = ReadLE32(m + 7 + 4 * i);

    const bool ready = StatusIsReady(m[3]);
    // Acts on changes only. Repeated not-ready statuses do not empty the caches again, and a
    // change to ready leaves them for later list messages to fill.
    if (ready == mReady)
        return;
    mReady = ready;
    if (ready)
        return;
    // The key went away: its lists go with it, one cache at a time.
    if (cKXDriveStereoRecipient* stereo = StereoRecipient())
    {
        stereo->mRecordings.SetAllValid(false);
        stereo->mPlaylist.SetAllValid(false);
    }
    if (cKXDriveMultitrackRecipient* multi = MultitrackRecipient())
        multi->mFiles.SetAllValid(false);
}

void cKXDriveHost::AppendStereoChunk(const cCMNetMessage& msg, UBYTE param)
{
    cKXDriveStereoRecipient* stereo = StereoRecipient();
    if (!stereo)
    {
        LOG_ERROR("cKXDriveHost::%s No stereo recipient", "EntrypointMessage");
        return;
    }
    // Any parameter other than the play list selects the recordings, so the caller must pass only
    // the two stereo list parameters.
    cKXDriveLongFileCache& cache = param == PARAM_KXD_HOST_STEREO_PLAY_LIST ? stereo->mPlaylist : stereo->mRecordings;
    const UWORD count = ReadLE16(msg.GetData() + 3);
    // Chunk names are packed one after another with a NUL each, unlike the fixed 256-byte records
    // of a playlist block. The lambda runs with the cache mutex held, so it may touch only the
    // item it is given. The limit of 255 leaves the last byte of the zeroed field as the
    // terminator.
    cache.AppendChunk(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength, count,
                      [](cKXDriveLongFile& item, const char* name, size_t length)
                      { item.SetName(name, length, cKXDriveLongFile::kNameSize - 1); });
}

void cKXDriveHost::AppendMultitrackChunk(const cCMNetMessage& msg)
{
    cKXDriveMultitrackRecipient* multi = MultitrackRecipient();
    if (!multi)
    {
        LOG_ERROR("cKXDriveHost::%s No multitrack recipient", "EntrypointMessage");
        return;
    }
    const UWORD count = ReadLE16(msg.GetData() + 3);
    // A count of zero empties the list, so the chunks that follow start at item 0. The stereo
    // chunks have no such marker: there a zero count stores nothing and clears nothing.
    if (count == 0)
    {
        multi->mFiles.SetAllValid(false);
        return;
    }
    multi->mFiles.AppendChunk(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength, count,
                              [](cKXDriveShortFile& item, const char* name, size_t length)
                              {
                                  // An over-long name is reported but not rejected: SetName keeps
                                  // its first 12 characters. A 12-character name fills the field
                                  // with no NUL, so it has to be read through Name(), which stops
                                  // at the field's end.
                                  if (length > cKXDriveShortFile::kNameSize)
                                      LOG_ERROR("%s::PARAM_KXD_HOST_MULTI_PLAY_LIST Invalid File nameLength:%d",
                                                "operator()", int(length));
                                  item.SetName(name, length, cKXDriveShortFile::kNameSize);
                              });
}

// Overwrites the table from entry 0 up to the smallest of the announced count, the table size and
// the whole fields present. Entries beyond that keep their earlier names.
void cKXDriveHost::FillNameTable(const cCMNetMessage& msg, std::array<QString, kNameTableSize>& table)
{
    const ULONG count = ReadLE32(msg.GetData() + 3);
    const u64 whole = (u64(msg.GetLength()) - kParamMessageLength) / kNameFieldSize;
    u64 entries = count < u64(kNameTableSize) ? u64(count) : u64(kNameTableSize);
    // Compared after capping to the table size, so a large count is reported only when the message
    // lacks names the table has room for.
    if (entries > whole)
    {
        LOG_ERROR("cKXDriveHost::%s Name table holds %llu of %u names", "EntrypointMessage",
                  static_cast<unsigned long long>(whole), unsigned(count));
        entries = whole;
    }
    for (u64 i = 0; i < entries; ++i)
    {
        // The last byte of a field is never taken as text, so a field without a NUL gives at most
        // kNameFieldSize - 1 bytes and does not run into the next one.
        const char* field = reinterpret_cast<const char*>(msg.GetData() + kParamMessageLength + kNameFieldSize * i);
        // The console writes the names as UTF-8.
        table[size_t(i)] = QString::fromUtf8(field, qsizetype(BoundedNameLength(field, kNameFieldSize - 1)));
    }
}

// No host parameter can be read back this way: each request is logged and answered with 0. The
// stored names are reached through RoutedInputName and RoutedOutputName.
ULONG cKXDriveHost::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void**) const
{
    LOG_ERROR("cKXDriveHost::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
    return 0;
}

// An index outside the table gives a null QString, which looks the same as an entry not yet
// filled.
QString cKXDriveHost::RoutedInputName(int i) const
{
    return i >= 0 && i < kNameTableSize ? mRoutedInputNames[size_t(i)] : QString();
}

QString cKXDriveHost::RoutedOutputName(int i) const
{
    return i >= 0 && i < kNameTableSize ? mRoutedOutputNames[size_t(i)] : QString();
}

// The mode number is the index into the table, so the order of the names matters. The result is a
// static string the caller must not free, empty for a number out of range.
const char* cKXDriveHost::PlaybackModeName(int mode)
{
    static const char* const kNames[] = {"KXDUA_MODE_PLAY_ALL", "KXDUA_MODE_PLAY_SINGLE", "KXDUA_MODE_REPEAT_ALL",
                                         "KXDUA_MODE_REPEAT_SINGLE", "KXDUA_MODE_INVALID"};
    return mode >= 0 && mode < int(std::size(kNames)) ? kNames[mode] : "";
}

// Indexed like PlaybackModeName: state 3 gives UAS_ACTIVE, and -1 or 6 gives an empty string.
const char* cKXDriveHost::StateName(int state)
{
    static const char* const kNames[] = {"UAS_INVALID", "UAS_STOPPED", "UAS_ARMED",
                                         "UAS_ACTIVE",  "UAS_PAUSED",  "UAS_NUM_STATES"};
    return state >= 0 && state < int(std::size(kNames)) ? kNames[state] : "";
}

// A switch rather than a table because the codes have gaps: 5 to 7 and 11 to 24 have no name and
// give an empty string.
const char* cKXDriveHost::ErrorName(int code)
{
    switch (code)
    {
        case 0: return "KXD_ERR_NONE";
        case 1: return "KXD_ERR_CANNOT_CREATE_MULTI_REC_PROJECT";
        case 2: return "KXD_ERR_CANNOT_WRITE_MULTI_REC_HEADER";
        case 3: return "KXD_ERR_NO_USB_SOURCE_CHANNELS_MAPPED";
        case 4: return "KXD_ERR_NO_SPACE_TO_ARM_RECORDING";
        case 8: return "KXD_ERR_CANNOT_CREATE_FILE";
        case 9: return "KXD_ERR_CANNOT_OPEN_FILE";
        case 10: return "KXD_ERR_PLAY_UNDERRUN";
        case 25: return "KXD_ERR_COUNT";
        default: return "";
    }
}
