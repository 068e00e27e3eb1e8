// The emulator's answers to the connect-time sync: every request of the
// sequence, in the order the application sends them, with a reply framed from
// literal bytes.  Payloads that are the console's own data come from the
// project's defaults: the default users block, the default socket maps and the
// model template of the emulated box as its state image.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

struct sEmulatorFrame;

// A misbehaviour of the editor sync at one request: the request parameter
// (19 to 31) and its index (-1: any index).
struct sEmulatorSyncFault
{
    int mParam = 0;  // 0: none
    int mIndex = -1;
    int mCount = 1;   // how many times (busy, withheld); 0: every time
    int mResult = 0;  // the result answered (a result fault)

    bool Matches(int param, int index) const { return mParam == param && (mIndex < 0 || mIndex == index); }
};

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

    // The editor sync (connection mode 3).  The held scenes (index 0-299 to
    // a 131072-byte image), user libraries (0-511 to a 512-byte record) and
    // current state (empty: the model template of mBoxId): pushes store into
    // them, pulls and the cache replies answer from them.
    bool mSyncReady = true;  // 14 is answered with 13
    QMap<int, QByteArray> mScenes;
    QMap<int, QByteArray> mLibraries;
    QByteArray mState;
    // Compressor models the connect-time state image holds: strip (global
    // channel index) to model, over the model template's.
    QMap<int, int> mCompModels;
    // FX programs the connect-time state image holds: FX unit (0-15) to
    // program type, over the model template's.
    QMap<int, int> mFxPrograms;
    sEmulatorSyncFault mItemBusy;      // result 1, mCount times
    sEmulatorSyncFault mItemResult;    // mResult instead of the outcome, mCount times
    sEmulatorSyncFault mItemWithheld;  // no reply, mCount times
    sEmulatorSyncFault mItemDrop;      // the link is closed instead of a reply, mCount times
    bool mWithholdEndAck = false;      // 31 is not answered with 32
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
    SYNC_EDITOR,  // an editor-sync request (DEST_SHOWMANAGER 14 to 31)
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
// The console's answer to an editor-sync request, the held items updated:
// 14 gives 13 when ready; an item push is kept when its CRC-32 is right
// (result 0) and refused with 3, 5 or 7 when not; a pull is answered from
// the held items (result 12 for an empty index); 31 gives 32.  Empty: no
// answer.
// When the request meets mItemDrop, *drop (given) becomes true and there is
// no answer: the caller closes the link.
QByteArray EditorSyncReply(const sEmulatorFrame& frame, sEmulatorSync& sync, bool* drop = nullptr);
// A scene for the held items: the model template of boxId named `name`
// (at most 16 characters), its CRC-32 made again.
QByteArray EmulatorSceneImage(uint8_t boxId, const QString& name);
// A scene image named `name` instead, its CRC-32 made again (an image of
// another size is given back as it is).
QByteArray EmulatorRenamedScene(QByteArray image, const QString& name);
// A valid user library record of a type (eLibraryType; a PEQ library
// unless given) named `name`.
QByteArray EmulatorLibraryRecord(const QString& name, int type = 5);
// The type of a held library record, -1 when it is none.
int EmulatorLibraryType(const QByteArray& record);
// The request's short name ("users", "state", ...), for the emulator's output.
const char* SyncRequestName(eSyncRequest request);
