/*
 * Turns transport calls into messages for DEST_KXUDRIVE_USB and drive reports into virtual
 * callbacks for the stereo and multitrack recorders. A Send or Set call builds a small byte array
 * and hands it to Queue, which stores it and asks for a scan; ActionTick then flushes the queue.
 * In the other direction EntrypointMessage checks type and length, branches on the destination
 * byte and then on the parameter byte, and lets the static readers validate a record before its
 * callbacks are raised. The two subclasses differ in their registrations and parameter numbers and
 * share the queue, the command forms and the readers.
 */
#include "usb/recorder/usbdriverbase.h"

#include <QString>

#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"
#include "services/files/errorroute.h"

namespace
{
// Goes into byte 4 of a QueueCommand message; the position, mode and open forms put their own
// payload there instead.
constexpr UBYTE kAnyDevice = 0xFF;
constexpr ULONG kCommandLength = 8;
// Four leading bytes, two for the index and one for the flag.
constexpr ULONG kOpenLength = 7;
// Only five of the nine bytes are given a value; the other four go out as zeros.
constexpr ULONG kModeLength = 9;
constexpr ULONG kModesLength = 10;  // the combined report: bytes 7 to 9
}  // namespace

bool KXDriveIsReady()
{
    if (!gCMNetSystem)
        return false;
    // The cast covers an empty slot as well as a recipient of another type: both give a null
    // pointer, and the answer is then false.
    const auto* host = dynamic_cast<const cKXDriveHost*>(gCMNetSystem->mRecipients[DEST_KXUDRIVE_HOST]);
    return host && host->IsReady();
}

// ---------------------------------------------------------------------------

cUSBDriverBase::cUSBDriverBase() : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND) {}

cUSBDriverBase::~cUSBDriverBase() = default;

void cUSBDriverBase::ActionTick() { mQueue.Flush(); }

void cUSBDriverBase::Queue(const UBYTE* bytes, ULONG length)
{
    // Push first, then ask for the scan: the other way round, the tick could run on the dispatch
    // thread before the message is in the queue, and the command would wait for a later scan.
    mQueue.PushData(bytes, length, TD_MT_PARAM, this);
    CMNetRequestScan(this);
}

// The form for commands without an argument: previous, stop, play/pause, record and next.
void cUSBDriverBase::QueueCommand(UBYTE param, UBYTE command)
{
    const UBYTE bytes[kCommandLength] = {DEST_KXUDRIVE_USB, DEST_KXUDRIVE_USB, param, command, kAnyDevice, 0, 0, 0};
    Queue(bytes, kCommandLength);
}

void cUSBDriverBase::QueuePosition(UBYTE param, ULONG position)
{
    UBYTE bytes[kCommandLength] = {DEST_KXUDRIVE_USB, DEST_KXUDRIVE_USB, param, KXDUA_CMD_POSITION};
    // The position fills bytes 4 to 7, low byte first: 1000 (0x3E8) is sent as E8 03 00 00.
    WriteLE32(bytes + 4, position);
    Queue(bytes, kCommandLength);
}

// Sends the mode as given; the caller must have checked it, as sendPlaybackMode does in both
// faces.
void cUSBDriverBase::QueuePlaybackMode(UBYTE param, UBYTE mode)
{
    const UBYTE bytes[kModeLength] = {DEST_KXUDRIVE_USB, DEST_KXUDRIVE_USB, param, KXDUA_CMD_PLAYBACK_MODE, mode};
    Queue(bytes, kModeLength);
}

bool cUSBDriverBase::QueueOpen(UBYTE param, UWORD index, UBYTE flag, const char* errorTitle, const char* errorText)
{
    // The limit is inclusive: 998 is sent, 999 is refused. A refused index returns before anything
    // is built, so the queue is left untouched.
    if (index > kKXDriveMaxFileIndex)
    {
        // The number follows the text directly, so on the stereo side index 999 reads "File Index
        // out of range:999".
        ErrorRoute::Report(QString::fromLatin1(errorTitle), QString::fromLatin1(errorText) + QString::number(index));
        return false;
    }
    UBYTE bytes[kOpenLength] = {DEST_KXUDRIVE_USB, DEST_KXUDRIVE_USB, param, KXDUA_CMD_OPEN};
    // Low byte first in bytes 4 and 5: index 300 (0x012C) becomes 2C 01.
    WriteLE16(bytes + 4, index);
    bytes[6] = flag;
    Queue(bytes, kOpenLength);
    return true;
}

// The state is written even when the report is then refused, so callers may use the outputs only
// after true.
bool cUSBDriverBase::ReadStatusReport(const cCMNetMessage& msg, UBYTE& state, sUsbAudioStatus& status)
{
    // Protects the read of byte 3 and the length subtraction further down, which gives no usable
    // result for a shorter message.
    if (msg.GetLength() < kParamMessageLength)
        return false;
    state = msg.GetData()[3];
    if (!IsUsbAudioState(state))
    {
        LOG_ERROR("USB drive report (param %d) with state %d refused", int(msg.GetData()[2]), int(state));
        return false;
    }
    // The record starts right behind the parameter message, so the deserialiser is given only the
    // bytes that are left.
    return DeserialiseUsbAudioStatus(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength,
                                     status);
}

bool cUSBDriverBase::ReadModes(const cCMNetMessage& msg, UBYTE& mode, UBYTE& play, UBYTE& record)
{
    // Byte 9 is the last one read, so ten bytes are needed; the IsParamMessage test in the caller
    // promises only kParamMessageLength.
    if (msg.GetLength() < kModesLength)
        return false;
    const UBYTE* m = msg.GetData();
    mode = m[7];
    play = m[8];
    record = m[9];
    // All three bytes must be valid because the callers raise three callbacks together: one bad
    // byte drops the whole report instead of updating the mode without the states.
    if (IsPlaybackModeReport(mode) && IsUsbAudioState(play) && IsUsbAudioState(record))
        return true;
    LOG_ERROR("USB drive modes report (mode %d, play %d, record %d) refused", int(mode), int(play), int(record));
    return false;
}

bool cUSBDriverBase::ReadPlaybackMode(const cCMNetMessage& msg, eKXuDrivePlaybackMode& mode)
{
    // There is no length test here: the read relies on the IsParamMessage test at the top of
    // EntrypointMessage.
    const UBYTE raw = msg.GetData()[3];
    if (!IsPlaybackModeReport(raw))
    {
        LOG_ERROR("USB drive playback mode %d refused", int(raw));
        return false;
    }
    mode = eKXuDrivePlaybackMode(raw);
    return true;
}

// Both record status cases raise their own record state callback first and then come here for the
// part they have in common.
void cUSBDriverBase::NotifyRecordReport(const sUsbAudioStatus& status)
{
    NotifyCurrentRecTime(status.currentTime);
    NotifyTotalRecTime(status.totalTime);
    NotifyCurrentRecFilename(status.name);
    NotifyUSBFull(status.diskFull);
    NotifyErrorCount(status.errorCount);
}

namespace
{
// The statistics of host param 27; false when the message is short.
bool ReadStatistics(const cCMNetMessage& msg, sUsbAudioStatistics& out)
{
    // The length test has to come first, so that the deserialiser is never called with a length
    // worked out from a message that is too short.
    return msg.GetLength() >= kParamMessageLength &&
           DeserialiseUsbAudioStatistics(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength,
                                         out);
}

bool IsParamMessage(const cCMNetMessage& msg)
{
    // The direct byte reads in EntrypointMessage, HandleSharedHostMessage and ReadPlaybackMode
    // rest on this test, so it must stay the first step in both subclasses.
    return msg.GetType() == TD_MT_PARAM && msg.GetLength() >= kParamMessageLength;
}
}  // namespace

// Looks only at the parameter byte, so the caller must already know that the message is for
// DEST_KXUDRIVE_HOST.
bool cUSBDriverBase::HandleSharedHostMessage(const cCMNetMessage& msg)
{
    sUsbAudioStatistics statistics;
    switch (msg.GetData()[2])
    {
        // Neither report is decoded here: each one only prompts a fresh read of the host's ready
        // flag.
        case PARAM_KXD_HOST_DRIVE_STATUS:
        case PARAM_KXD_HOST_STATUS_REPLY: NotifyUSBKey(KXDriveIsReady()); return true;
        case PARAM_KXD_HOST_STATISTICS:
            if (ReadStatistics(msg, statistics))
                NotifyUSBStatistics(statistics);
            // True even when the statistics could not be read: the parameter belongs to this
            // handler, so the caller's own switch need not look at it.
            return true;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Stereo

cStereoUSBDriverBase::cStereoUSBDriverBase()
{
    // These pairs of recipient and parameter are what this side listens to; a new case in
    // EntrypointMessage needs its pair here as well.
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_REC_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_PLAY_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STATISTICS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_DRIVE_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_20, 0);
    Register(DEST_KXDRIVE_STEREO, PARAM_KXD_STEREO_MODES, 0);
    Register(DEST_KXDRIVE_STEREO, PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY, 0);
    Register(DEST_KXDRIVE_STEREO, PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STATUS_REPLY, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_PLAY_LIST, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_REC_LIST, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_PLAYBACK_MODE, 0);
}

cStereoUSBDriverBase::~cStereoUSBDriverBase() = default;

void cStereoUSBDriverBase::SendStereoPlayCmd(UBYTE command) { QueueCommand(PARAM_KXD_USB_STEREO_PLAYER, command); }

void cStereoUSBDriverBase::SendStereoRecordCmd(UBYTE command) { QueueCommand(PARAM_KXD_USB_STEREO_RECORDER, command); }

void cStereoUSBDriverBase::SendStereoPlayOpenCmd(bool playlist, UWORD index)
{
    // The result is dropped because QueueOpen has already told the user about a refused index.
    QueueOpen(PARAM_KXD_USB_STEREO_PLAYER, index, playlist ? 1 : 0, "StereoRecord Error", "File Index out of range:");
}

void cStereoUSBDriverBase::SetPlaybackPosition(ULONG position) { QueuePosition(PARAM_KXD_USB_STEREO_PLAYER, position); }

void cStereoUSBDriverBase::SendPlaybackMode(UBYTE mode) { QueuePlaybackMode(PARAM_KXD_USB_STEREO_PLAYER, mode); }

void cStereoUSBDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsParamMessage(msg))
        return;
    const UBYTE dest = msg.GetData()[0];
    const UBYTE param = msg.GetData()[2];
    if (dest == DEST_KXDRIVE_STEREO)
    {
        UBYTE mode = 0, play = 0, record = 0;
        // The two list notices are not decoded: the callbacks only say that a list is to be read
        // again.
        if (param == PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK)
            PlaylistChanged();
        else if (param == PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY)
            RecordingsChanged();
        else if (param == PARAM_KXD_STEREO_MODES && ReadModes(msg, mode, play, record))
        {
            NotifyStereoPlayState(eUsbAudioState(play));
            NotifyStereoRecordState(eUsbAudioState(record));
            NotifyStereoPlaybackMode(eKXuDrivePlaybackMode(mode));
        }
        // Leaves for every parameter, known or not, so a message from this recipient is never
        // matched against the host parameters below.
        return;
    }
    // The order of the tests matters: for any other destination the || skips
    // HandleSharedHostMessage, which would otherwise judge the message by its parameter alone.
    if (dest != DEST_KXUDRIVE_HOST || HandleSharedHostMessage(msg))
        return;
    UBYTE state = 0;
    sUsbAudioStatus status;
    switch (param)
    {
        case PARAM_KXD_HOST_STEREO_PLAY_LIST: PlaylistChanged(); break;
        case PARAM_KXD_HOST_STEREO_REC_LIST: RecordingsChanged(); break;
        case PARAM_KXD_HOST_STEREO_PLAY_STATUS:
            // A refused report raises nothing, so the state, times and name shown so far stay as
            // they are.
            if (!ReadStatusReport(msg, state, status))
                break;
            NotifyStereoPlayState(eUsbAudioState(state));
            // State 0 clears the times and the name whatever the record holds, and leaves the
            // disk-full flag and the error count as last reported.
            if (state == 0)
            {
                NotifyCurrentPlayTime(0);
                NotifyTotalPlayTime(0);
                NotifyCurrentPlayFilename("");
                break;
            }
            NotifyCurrentPlayTime(status.currentTime);
            NotifyTotalPlayTime(status.totalTime);
            NotifyCurrentPlayFilename(status.name);
            NotifyUSBFull(status.diskFull);
            NotifyErrorCount(status.errorCount);
            break;
        case PARAM_KXD_HOST_STEREO_REC_STATUS:
            if (!ReadStatusReport(msg, state, status))
                break;
            NotifyStereoRecordState(eUsbAudioState(state));
            NotifyRecordReport(status);
            break;
        case PARAM_KXD_HOST_STEREO_PLAYBACK_MODE:
        {
            eKXuDrivePlaybackMode mode = KXDUA_MODE_INVALID;
            if (ReadPlaybackMode(msg, mode))
                NotifyStereoPlaybackMode(mode);
            break;
        }
        default: break;  // (26, 20): taken, not shown
    }
}

// ---------------------------------------------------------------------------
// Multitrack

cMultiUSBDriverBase::cMultiUSBDriverBase()
{
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_REC_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_PLAY_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_PLAY_LIST, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STATISTICS, 0);
    Register(DEST_KXUDRIVE_HOST, 25, 0);  // never passed on by the host
    Register(DEST_KXDRIVE_MULTITRACK, PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY, 0);
    Register(DEST_KXDRIVE_MULTITRACK, PARAM_KXD_MULTI_MODES, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_PLAYBACK_MODE, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_DRIVE_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STATUS_REPLY, 0);
}

cMultiUSBDriverBase::~cMultiUSBDriverBase() = default;

void cMultiUSBDriverBase::SendMultiPlayCmd(UBYTE command) { QueueCommand(PARAM_KXD_USB_MULTI_PLAYER, command); }

void cMultiUSBDriverBase::SendMultiRecordCmd(UBYTE command) { QueueCommand(PARAM_KXD_USB_MULTI_RECORDER, command); }

void cMultiUSBDriverBase::SendMultiPlayOpenCmd(UWORD index)
{
    // The flag is fixed at 0: this side has no playlist to choose from.
    QueueOpen(PARAM_KXD_USB_MULTI_PLAYER, index, 0, "MultiRecord Error", "Playback File Index out of range:");
}

void cMultiUSBDriverBase::SetPlaybackPosition(ULONG position) { QueuePosition(PARAM_KXD_USB_MULTI_PLAYER, position); }

void cMultiUSBDriverBase::SendPlaybackMode(UBYTE mode) { QueuePlaybackMode(PARAM_KXD_USB_MULTI_PLAYER, mode); }

// Works like the stereo version but without a playlist, so the destination branch knows just the
// recordings notice and the combined modes report.
void cMultiUSBDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsParamMessage(msg))
        return;
    const UBYTE dest = msg.GetData()[0];
    const UBYTE param = msg.GetData()[2];
    if (dest == DEST_KXDRIVE_MULTITRACK)
    {
        UBYTE mode = 0, play = 0, record = 0;
        if (param == PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY)
            RecordingsChanged();
        else if (param == PARAM_KXD_MULTI_MODES && ReadModes(msg, mode, play, record))
        {
            NotifyMultiPlayState(eUsbAudioState(play));
            NotifyMultiRecordState(eUsbAudioState(record));
            NotifyMultiPlaybackMode(eKXuDrivePlaybackMode(mode));
        }
        return;
    }
    if (dest != DEST_KXUDRIVE_HOST || HandleSharedHostMessage(msg))
        return;
    UBYTE state = 0;
    sUsbAudioStatus status;
    switch (param)
    {
        // The player opens files from the recordings, so a change of its list is announced as a
        // change of the recordings.
        case PARAM_KXD_HOST_MULTI_PLAY_LIST: RecordingsChanged(); break;
        case PARAM_KXD_HOST_MULTI_PLAY_STATUS:
        {
            if (!ReadStatusReport(msg, state, status))
                break;
            // An armed player with a numbered file shows no state: the file
            // is named by its number instead.
            const bool numbered = status.fileNumber != 0;
            // Only the armed state is replaced: file number 7 with UAS_ARMED gives UAS_INVALID,
            // while with UAS_ACTIVE it stays UAS_ACTIVE.
            NotifyMultiPlayState(state == UAS_ARMED && numbered ? UAS_INVALID : eUsbAudioState(state));
            NotifyUSBFull(status.diskFull);
            // Unlike on the stereo side, the times are passed on as reported in every state, state
            // 0 included.
            NotifyCurrentPlayTime(status.currentTime);
            NotifyTotalPlayTime(status.totalTime);
            NotifyErrorCount(status.errorCount);
            // Number 7 gives "File 7". That text is a temporary which lives only until the call
            // returns, so an implementation has to copy the name and must not keep the pointer.
            if (numbered)
                NotifyCurrentPlayFilename(("File " + std::to_string(status.fileNumber)).c_str());
            else
                NotifyCurrentPlayFilename(status.name);
            break;
        }
        case PARAM_KXD_HOST_MULTI_REC_STATUS:
            if (!ReadStatusReport(msg, state, status))
                break;
            NotifyMultiRecordState(eUsbAudioState(state));
            NotifyRecordReport(status);
            break;
        case PARAM_KXD_HOST_MULTI_PLAYBACK_MODE:
        {
            eKXuDrivePlaybackMode mode = KXDUA_MODE_INVALID;
            if (ReadPlaybackMode(msg, mode))
                NotifyMultiPlaybackMode(mode);
            break;
        }
        default: break;
    }
}
