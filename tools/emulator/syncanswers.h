// The emulator's answers to the connect-time sync: every request of the
// sequence, in the order the application sends them, with a reply framed from
// literal bytes.  Payloads that are the console's own data come from the
// project's defaults: the default users block, the default socket maps and the
// model template of the emulated box as its state image.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

struct sEmulatorFrame;

// What the emulated console says about itself, and how it misbehaves.
struct sEmulatorSync
{
    bool mAnswer = true;  // answer the sync requests at all
    uint8_t mBoxId = 7;   // 1 DI-5, 2 ZE-6, 3 RO-7, 7 KX-R
    uint8_t mHardwareVersion = 1;
    uint8_t mFeatureVersion = 6;
    uint8_t mMaintenanceVersion = 1;
    uint32_t mSvnRevision = 92418;
    bool mBusy = false;        // the discovery reply says busy
    bool mRefuseMode = false;  // the connection-mode reply starts with 0
    int mWithhold = 0;         // no reply to sync request n (1-based, in arrival order); 0 none
    // The USB drive: ready (status byte 0x04 in the drive-information
    // reply), its stereo recordings and multitrack recordings, in slot order.
    bool mDriveReady = false;
    QStringList mStereoRecordings;
    QStringList mMultiFiles;
};

// The kinds of sync request, in the order of the sequence.
enum eSyncRequest
{
    SYNC_NONE = 0,
    SYNC_DISCOVERY,
    SYNC_USERS,
    SYNC_FEATURE_SET,
    SYNC_FILTER,
    SYNC_SOCKET_MAPS,
    SYNC_MIDI_STRIPS,
    SYNC_SCENE_CACHE,
    SYNC_LIBRARY_CACHE,
    SYNC_FACTORY_PROC_LIBRARY,
    SYNC_FACTORY_FX_LIBRARY,
    SYNC_DRIVE_INFO,
    SYNC_USB_HOST,
    SYNC_STEREO_LIST,
    SYNC_MULTI_LIST,
    SYNC_SCENE_STATUS,
    SYNC_STATE,
};

// Which sync request a frame from the application is (SYNC_NONE: none).
eSyncRequest SyncRequestOf(const sEmulatorFrame& frame);
// The reply to a request, empty for the filter (never answered) and for
// SYNC_NONE.  The feature-set reply echoes the requested mode, or 0 when the
// mode is refused.
QByteArray SyncReply(eSyncRequest request, const sEmulatorFrame& frame, const sEmulatorSync& sync);
// The answer to a stereo player command (DEST_KXUDRIVE_USB param 14): an
// open (command 5; bytes 4-5 the slot) or a play/pause (command 2, slot 0)
// of a stereo recording is answered with the stereo play report (host
// param 18): state active, the file's number, name and times (3 minutes,
// at 0).  Empty for anything else, or a slot without a recording.
QByteArray TransportReply(const sEmulatorFrame& frame, const sEmulatorSync& sync);
// The 131072-byte state image of a box's model template (model 3 for an
// unknown box).
QByteArray ModelStateImage(uint8_t boxId);
// The request's short name ("users", "state", ...), for the emulator's output.
const char* SyncRequestName(eSyncRequest request);
