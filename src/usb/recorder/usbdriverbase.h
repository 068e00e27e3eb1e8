// The console-side halves of the USB recorder and player: they listen to the
// drive recipients (DEST_KXUDRIVE_HOST, DEST_KXDRIVE_STEREO,
// DEST_KXDRIVE_MULTITRACK), decode the reports into callbacks, and build the
// transport commands for DEST_KXUDRIVE_USB.
//
// Threads: commands may be made on any thread; each pushes one message into
// the driver's deferred queue (its own mutex) and asks for one scan, whose
// ActionTick (dispatch thread, global lock held) hands the queue to the hub
// with the driver as sender.  EntrypointMessage runs on the dispatch thread
// under the global lock and only raises callbacks.  A report shorter than its
// layout raises nothing: the drive host refuses and logs it before any
// listener sees it, and the decoders here read nothing the readers refuse.
// Construct and delete a driver with the global lock held.
#pragma once

#include <string>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "protocol/wire/types.h"

// The transport states by their short names.
using KXDriveGlobal::UAS_ACTIVE;
using KXDriveGlobal::UAS_ARMED;
using KXDriveGlobal::UAS_INVALID;
using KXDriveGlobal::UAS_PAUSED;
using KXDriveGlobal::UAS_STOPPED;

// The command byte of a transport command.
enum eKXuDriveUsbAudioCommand : UBYTE
{
    KXDUA_CMD_PREVIOUS = 0,
    KXDUA_CMD_STOP = 1,
    KXDUA_CMD_PLAY_PAUSE = 2,
    KXDUA_CMD_RECORD = 3,
    KXDUA_CMD_NEXT = 4,
    KXDUA_CMD_OPEN = 5,
    KXDUA_CMD_POSITION = 6,
    KXDUA_CMD_PLAYBACK_MODE = 7,
};

// Files a side can open: slots 0 to 998 of its cache.
constexpr UWORD kKXDriveMaxFileIndex = 998;

// The drive host's ready flag, read under the global lock; false without a hub.
bool KXDriveIsReady();

// What both sides share: the queue, the commands' forms, the tick and the
// callbacks of the same name and meaning on both sides.
class cUSBDriverBase : public cKoDriverBase
{
public:
    cUSBDriverBase();
    ~cUSBDriverBase() override;

    // Hands every queued command to the hub with this driver as sender.
    void ActionTick() override;

    virtual void RecordingsChanged() = 0;
    virtual void NotifyCurrentPlayTime(ULONG time) = 0;
    virtual void NotifyTotalPlayTime(ULONG time) = 0;
    // A NUL-terminated UTF-8 name; null or empty for none.
    virtual void NotifyCurrentPlayFilename(const char* name) = 0;
    virtual void NotifyCurrentRecTime(ULONG time) = 0;
    virtual void NotifyTotalRecTime(ULONG time) = 0;
    virtual void NotifyCurrentRecFilename(const char* name) = 0;
    virtual void NotifyUSBKey(bool ready) = 0;
    virtual void NotifyUSBFull(bool full) = 0;
    virtual void NotifyUSBStatistics(sUsbAudioStatistics statistics) = 0;
    virtual void NotifyError(const std::string& text) = 0;
    virtual void NotifyErrorCount(int count) = 0;

protected:
    // {25, 25, param, command, 0xFF, 0, 0, 0}.
    void QueueCommand(UBYTE param, UBYTE command);
    // {25, 25, param, 6, position (4 bytes)}.
    void QueuePosition(UBYTE param, ULONG position);
    // {25, 25, param, 7, mode, 0, 0, 0, 0}.
    void QueuePlaybackMode(UBYTE param, UBYTE mode);
    // {25, 25, param, 5, index (2 bytes), flag}; false (nothing queued, the
    // user told with title and text followed by the index) above 998.
    bool QueueOpen(UBYTE param, UWORD index, UBYTE flag, const char* errorTitle, const char* errorText);

    // A status report (host params 18, 19, 23, 24): its state byte and
    // record; false when the message does not hold the whole record or the
    // state is none of the states (logged).
    static bool ReadStatusReport(const cCMNetMessage& msg, UBYTE& state, sUsbAudioStatus& status);
    // The combined report (29, 37) or (30, 34): mode, play and record state
    // from bytes 7 to 9; false when the message is shorter or a byte is none
    // of its values (logged).
    static bool ReadModes(const cCMNetMessage& msg, UBYTE& mode, UBYTE& play, UBYTE& record);
    // The playback mode report (byte 3); false, logged, outside the modes.
    static bool ReadPlaybackMode(const cCMNetMessage& msg, eKXuDrivePlaybackMode& mode);
    // The host messages both sides take alike: the drive's status (the key)
    // and the statistics.  True when msg was one of them.
    bool HandleSharedHostMessage(const cCMNetMessage& msg);
    // The record-side callbacks of a status report, in their order.
    void NotifyRecordReport(const sUsbAudioStatus& status);

private:
    void Queue(const UBYTE* bytes, ULONG length);

    cDeferredMessageQueue mQueue;
};

class cStereoUSBDriverBase : public cUSBDriverBase
{
public:
    cStereoUSBDriverBase();
    ~cStereoUSBDriverBase() override;

    const char* GetName() const override { return "cStereoUSBDriverBase"; }
    void EntrypointMessage(cCMNetMessage& msg) override;

    void SendStereoPlayCmd(UBYTE command);
    void SendStereoRecordCmd(UBYTE command);
    // flag 1: index is a playlist slot, 0: a recordings slot.
    void SendStereoPlayOpenCmd(bool playlist, UWORD index);
    void SetPlaybackPosition(ULONG position);
    void SendPlaybackMode(UBYTE mode);

    virtual void NotifyStereoPlayState(eUsbAudioState state) = 0;
    virtual void NotifyStereoRecordState(eUsbAudioState state) = 0;
    virtual void NotifyStereoPlaybackMode(eKXuDrivePlaybackMode mode) = 0;
    virtual void PlaylistChanged() = 0;
};

class cMultiUSBDriverBase : public cUSBDriverBase
{
public:
    cMultiUSBDriverBase();
    ~cMultiUSBDriverBase() override;

    const char* GetName() const override { return "cMultiUSBDriverBase"; }
    void EntrypointMessage(cCMNetMessage& msg) override;

    void SendMultiPlayCmd(UBYTE command);
    void SendMultiRecordCmd(UBYTE command);
    void SendMultiPlayOpenCmd(UWORD index);
    void SetPlaybackPosition(ULONG position);
    void SendPlaybackMode(UBYTE mode);

    virtual void NotifyMultiPlayState(eUsbAudioState state) = 0;
    virtual void NotifyMultiRecordState(eUsbAudioState state) = 0;
    virtual void NotifyMultiPlaybackMode(eKXuDrivePlaybackMode mode) = 0;
};
