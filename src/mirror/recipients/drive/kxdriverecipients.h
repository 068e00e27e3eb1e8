// The console's USB recorder and player ("KX Drive") in the state mirror:
// the transport destination (DEST_KXUDRIVE_USB), the drive host
// (DEST_KXUDRIVE_HOST: status and ready test, drive information, list
// chunks, status reports, statistics, routed name tables), and the stereo
// (DEST_KXDRIVE_STEREO) and multitrack (DEST_KXDRIVE_MULTITRACK) sides that
// own the file caches.
//
// Threads: messages arrive on the dispatch thread under the global lock.
// Each file cache has its own mutex (see kxdrivefilecache.h); the host fills
// the other two recipients' caches, which it reaches through the hub's
// recipient table.  Listeners are always informed with no cache mutex held.
// The name tables, the status and the ready flag have no lock of their own:
// read them under the global lock.
#pragma once

#include <QObject>
#include <QString>

#include <array>

#include "mirror/recipients/drive/kxdrivefilecache.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

namespace KXDriveGlobal
{
Q_NAMESPACE

// Transport state of a recorder or player.
enum eUsbAudioState
{
    UAS_INVALID = 0,
    UAS_STOPPED = 1,
    UAS_ARMED = 2,
    UAS_ACTIVE = 3,
    UAS_PAUSED = 4,
    UAS_NUM_STATES = 5,
};
Q_ENUM_NS(eUsbAudioState)
}  // namespace KXDriveGlobal

using KXDriveGlobal::eUsbAudioState;

// Whether a state byte from the drive host names one of the states: any other
// value is refused before it is loaded into the enumeration.
constexpr bool IsUsbAudioState(int raw)
{
    return raw >= KXDriveGlobal::UAS_INVALID && raw < KXDriveGlobal::UAS_NUM_STATES;
}

enum eKXuDrivePlaybackMode : UBYTE
{
    KXDUA_MODE_PLAY_ALL = 0,
    KXDUA_MODE_PLAY_SINGLE = 1,
    KXDUA_MODE_REPEAT_ALL = 2,
    KXDUA_MODE_REPEAT_SINGLE = 3,
    KXDUA_MODE_INVALID = 4,
};

// Whether a playback mode byte from the drive host is one of the modes (the
// host reports KXDUA_MODE_INVALID for none).
constexpr bool IsPlaybackModeReport(int raw) { return raw >= KXDUA_MODE_PLAY_ALL && raw <= KXDUA_MODE_INVALID; }

enum eKXDriveUSBParam : UBYTE
{
    PARAM_KXD_USB_STEREO_PLAYER = 14,
    PARAM_KXD_USB_STEREO_RECORDER = 15,
    PARAM_KXD_USB_MULTI_PLAYER = 16,
    PARAM_KXD_USB_MULTI_RECORDER = 17,
    PARAM_KXD_USB_DATA_RATE = 18,  // wide; bit 0 set: 48 kHz
    NUMBER_OF_KXD_USB_PARAMS = 21,
};

enum eKXDriveHostParam : UBYTE
{
    PARAM_KXD_HOST_12 = 12,
    PARAM_KXD_HOST_DRIVE_STATUS = 13,
    PARAM_KXD_HOST_DRIVE_INFO = 14,
    PARAM_KXD_HOST_STEREO_PLAY_LIST = 16,
    PARAM_KXD_HOST_STEREO_REC_LIST = 17,
    PARAM_KXD_HOST_STEREO_PLAY_STATUS = 18,
    PARAM_KXD_HOST_STEREO_REC_STATUS = 19,
    PARAM_KXD_HOST_20 = 20,
    PARAM_KXD_HOST_STEREO_PLAYBACK_MODE = 21,
    PARAM_KXD_HOST_MULTI_PLAY_LIST = 22,
    PARAM_KXD_HOST_MULTI_PLAY_STATUS = 23,
    PARAM_KXD_HOST_MULTI_REC_STATUS = 24,
    PARAM_KXD_HOST_MULTI_PLAYBACK_MODE = 26,
    PARAM_KXD_HOST_STATISTICS = 27,
    PARAM_KXD_HOST_ROUTED_OUTPUT_NAMES = 28,
    PARAM_KXD_HOST_ROUTED_INPUT_NAMES = 29,
    PARAM_KXD_HOST_ROUTED_NAMES_REQUEST = 32,
    PARAM_KXD_HOST_STATUS_REQUEST = 38,
    PARAM_KXD_HOST_STATUS_REPLY = 39,
    NUMBER_OF_KXD_HOST_PARAMS = 40,
};

enum eKXDriveStereoParam : UBYTE
{
    PARAM_KXD_STEREO_13 = 13,
    PARAM_KXD_STEREO_REMOTE_PULL = 32,
    PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK = 35,
    PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY = 36,
    PARAM_KXD_STEREO_MODES = 37,
    NUMBER_OF_KXD_STEREO_PARAMS = 40,
};

enum eKXDriveMultitrackParam : UBYTE
{
    PARAM_KXD_MULTI_13 = 13,
    PARAM_KXD_MULTI_REMOTE_PULL = 32,
    PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY = 33,
    PARAM_KXD_MULTI_MODES = 34,
    NUMBER_OF_KXD_MULTI_PARAMS = 40,
};

// The play or record status record, 276 bytes from byte 7 of host
// parameters 18, 19, 23 and 24.
struct sUsbAudioStatus
{
    ULONG word0 = 0;
    ULONG fileNumber = 0;
    ULONG totalTime = 0;
    ULONG currentTime = 0;
    UWORD errorCount = 0;
    bool diskFull = false;
    bool flag19 = false;
    char name[256] = {};  // always terminated
};
constexpr size_t kUsbAudioStatusSize = 276;
// Reads a status record; false (nothing changed) when fewer than 276 bytes.
bool DeserialiseUsbAudioStatus(const UBYTE* data, size_t length, sUsbAudioStatus& out);

// The recorder statistics, 48 bytes from byte 7 of host parameter 27.
struct sUsbAudioStatistics
{
    struct sEntry
    {
        ULONG value = 0;
        bool valid = false;
    };
    // 0 stereo playback load, 1 stereo record load, 2 multitrack playback
    // load, 3 multitrack record load; 4 and 5 carried.
    std::array<sEntry, 6> entries;
};
constexpr size_t kUsbAudioStatisticsSize = 48;
bool DeserialiseUsbAudioStatistics(const UBYTE* data, size_t length, sUsbAudioStatistics& out);

// ---------------------------------------------------------------------------

class cKXDriveUSB : public cCMNetRecipient
{
public:
    explicit cKXDriveUSB(cNVData* nvData);
    ~cKXDriveUSB() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cKXDriveUSB"; }
    void SetNVDefaults() override {}
    // 14-17 accepted, nothing stored; 18 stores bit 0 as the data-rate flag;
    // anything else is logged and refused.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    bool IsLongValueParam(UBYTE param) const override { return param == PARAM_KXD_USB_DATA_RATE; }
};

class cKXDriveStereoRecipient : public cCMNetRecipient
{
public:
    explicit cKXDriveStereoRecipient(cNVData* nvData);
    ~cKXDriveStereoRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cKXDriveStereoRecipient"; }

    cKXDriveLongFileCache& Recordings() { return mRecordings; }
    cKXDriveLongFileCache& Playlist() { return mPlaylist; }

    cKXDriveLongFileCache mRecordings;
    cKXDriveLongFileCache mPlaylist;
};

class cKXDriveMultitrackRecipient : public cCMNetRecipient
{
public:
    explicit cKXDriveMultitrackRecipient(cNVData* nvData);
    ~cKXDriveMultitrackRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cKXDriveMultitrackRecipient"; }

    cKXDriveShortFileCache& Files() { return mFiles; }

    cKXDriveShortFileCache mFiles;
};

class cKXDriveHost : public cCMNetRecipient
{
public:
    static constexpr int kNameTableSize = 48;
    static constexpr size_t kNameFieldSize = 13;

    explicit cKXDriveHost(cNVData* nvData);
    ~cKXDriveHost() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cKXDriveHost"; }
    void SetNVDefaults() override {}
    // Keeps no values: logged, 0.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    // Status byte in bits 0-7, flags in bits 8-10.
    UWORD Status() const { return mStatus; }
    ULONG DriveInfo(int word) const { return word >= 0 && word < 4 ? mDriveInfo[size_t(word)] : 0; }
    // The USB key is mounted and usable.
    bool IsReady() const { return mReady; }
    // The ready test on a status byte.
    static bool StatusIsReady(UBYTE status) { return (status & 0x0E) == 4; }
    QString RoutedInputName(int i) const;
    QString RoutedOutputName(int i) const;

    // Names for diagnostics; empty outside their tables.
    static const char* PlaybackModeName(int mode);
    static const char* StateName(int state);
    static const char* ErrorName(int code);

    UWORD mStatus = 0;
    std::array<ULONG, 4> mDriveInfo{};
    bool mReady = false;
    std::array<QString, kNameTableSize> mRoutedInputNames;
    std::array<QString, kNameTableSize> mRoutedOutputNames;

private:
    void HandleStatus(const cCMNetMessage& msg, bool withDriveInfo);
    void AppendStereoChunk(const cCMNetMessage& msg, UBYTE param);
    void AppendMultitrackChunk(const cCMNetMessage& msg);
    void FillNameTable(const cCMNetMessage& msg, std::array<QString, kNameTableSize>& table);
    cKXDriveStereoRecipient* StereoRecipient() const;
    cKXDriveMultitrackRecipient* MultitrackRecipient() const;
};
