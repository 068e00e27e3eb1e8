// The connect-time sync: once the control link to a console is open, it asks
// the console who it is, fetches its users, tells it how this connection will
// be used and which parameters it wants, then fetches the socket maps, MIDI
// strips, scene and library caches, USB drive data, the scene manager's
// status and finally the whole state.  An editor-sync connection (mode 3)
// stops after the factory FX library cache.
//
// The sequence is a table-driven state machine stepped by the hub's ticks (it
// ticks on both lists, every 20 ms): a request goes out in one state, its
// reply is awaited in the next with a time-out counted in ticks, and after
// each reply one tick passes without a request.  The replies themselves are
// stored by their recipients; this object only paces the sequence.  Its
// outcome is reported through cCMNetKoDiscoveryObjectInterface.
//
// Threads: ActionTick and EntrypointMessage run on the dispatch thread under
// the global lock; Start runs on the GUI thread.  The state is the one field
// both touch, guarded by the object's mutex, which is never held while the
// object sends, calls the hub or reports.  Created and deleted under the
// global lock.
#pragma once

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

// The version this application expects of the console: hardware 1, feature
// 6, maintenance 1.
void GetAppVersion(ULONG& hardwareVersion, UBYTE& featureVersion, UBYTE& maintenanceVersion);

// The identity fields of a discovery reply (message type 2).
class cCMNet2DiscoveryObjectBase : public cKoDriverBase
{
public:
    // Offsets in the discovery reply; a reply shorter than kReplyLength is
    // refused.
    static constexpr ULONG kReplyBoxId = 0;
    static constexpr ULONG kReplyHardware = 1;
    static constexpr ULONG kReplyFeature = 2;
    static constexpr ULONG kReplyMaintenance = 3;
    static constexpr ULONG kReplySvn = 4;  // 32-bit little-endian
    static constexpr ULONG kReplyBusy = 8;
    static constexpr ULONG kReplyExtra = 9;
    static constexpr ULONG kReplyLength = 10;

    cCMNet2DiscoveryObjectBase(int connectionMode, eCMNetObjectScanStyle style);

    int ConnectionMode() const { return mConnectionMode; }
    UBYTE BoxId() const { return mBoxId; }
    ULONG HardwareVersion() const { return mHardwareVersion; }
    UBYTE FeatureVersion() const { return mFeatureVersion; }
    UBYTE MaintenanceVersion() const { return mMaintenanceVersion; }
    ULONG SvnRevision() const { return mSvnRevision; }
    UBYTE ExtraByte() const { return mExtraByte; }
    bool Busy() const { return mBusy; }

protected:
    // Stores the fields of a reply of at least kReplyLength bytes.
    void StoreDiscoveryReply(const UBYTE* reply);

    int mConnectionMode;
    UBYTE mBoxId = 0;
    ULONG mHardwareVersion = 0;
    UBYTE mFeatureVersion = 0;
    UBYTE mMaintenanceVersion = 0;
    ULONG mSvnRevision = 0;
    UBYTE mExtraByte = 0;
    bool mBusy = false;
};

// What the sync reports; every call comes on the dispatch thread.
class cCMNetKoDiscoveryObjectInterface
{
public:
    virtual ~cCMNetKoDiscoveryObjectInterface() = default;
    virtual void DiscoveryComplete(UBYTE boxId, ULONG hardwareVersion, UBYTE featureVersion, UBYTE maintenanceVersion,
                                   ULONG svnRevision) = 0;
    virtual void SceneSyncComplete() = 0;
    virtual void DiscoveryError(UBYTE code) = 0;
};

// Why a sync failed (the code handed to DiscoveryError).
enum eDiscoveryError : UBYTE
{
    DISCOVERY_ERROR_BOX_ID = 0,
    DISCOVERY_ERROR_VERSION = 1,
    DISCOVERY_ERROR_BUSY = 2,
    DISCOVERY_ERROR_MODE_REFUSED = 3,
    DISCOVERY_ERROR_DISCOVERY_TIMEOUT = 4,
    DISCOVERY_ERROR_USERS_TIMEOUT = 5,
    DISCOVERY_ERROR_FEATURE_TIMEOUT = 6,
    DISCOVERY_ERROR_SOCKETS_TIMEOUT = 7,
    DISCOVERY_ERROR_MIDI_TIMEOUT = 8,
    DISCOVERY_ERROR_SCENE_CACHE_TIMEOUT = 9,
    DISCOVERY_ERROR_LIBRARY_CACHE_TIMEOUT = 10,
    DISCOVERY_ERROR_PROC_LIBRARY_TIMEOUT = 11,
    DISCOVERY_ERROR_FX_LIBRARY_TIMEOUT = 12,
    DISCOVERY_ERROR_STEREO_LIST_TIMEOUT = 13,
    DISCOVERY_ERROR_MULTI_LIST_TIMEOUT = 14,
    DISCOVERY_ERROR_DRIVE_INFO_TIMEOUT = 15,
    DISCOVERY_ERROR_USB_HOST_TIMEOUT = 16,
    DISCOVERY_ERROR_STATUS_TIMEOUT = 17,
    DISCOVERY_ERROR_STATE_TIMEOUT = 18,
    DISCOVERY_ERROR_COUNT = 19,
};

class cCMNet2KoDiscoveryObjectBase : public cCMNet2DiscoveryObjectBase, public cCMNetKoDiscoveryObjectInterface
{
public:
    // States of the sequence that are named outside it.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateFailed = 1;
    static constexpr int kStateComplete = 2;
    static constexpr int kStateStart = 3;
    static constexpr int kStateWaitDiscovery = 4;
    static constexpr int kStateJudge = 5;
    static constexpr int kStateCount = 48;

    static constexpr SWORD kShortWait = 250;  // ticks: 5 s
    static constexpr SWORD kLongWait = 500;   // ticks: 10 s

    // Registers for every reply of the sequence (channel 0), idle.  Caller
    // holds the global lock.
    explicit cCMNet2KoDiscoveryObjectBase(int connectionMode);

    // Begins the sequence (GUI thread).
    void Start();
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    int DiscoveryState() const;
    SWORD Countdown() const { return mCountdown; }
    // The short and the long wait for a reply, in ticks (kShortWait and
    // kLongWait by default); a test of a timeout shortens them.  Before
    // Start, under the global lock.
    void SetWaitTicks(SWORD shortWait, SWORD longWait)
    {
        mShortWait = shortWait;
        mLongWait = longWait;
    }

private:
    // Moves from `from` to `to` under the mutex; false (nothing changed)
    // when the state is no longer `from` (a Start in between).
    bool Advance(int from, int to);
    // Ends the sequence in `end` and reports code, once.
    void Fail(int from, int end, UBYTE code);
    void Judge();
    void SendRequest(int state);
    // The reply awaited in `waitState` has arrived: move on, or log it as
    // unexpected (by its name) with the current state.
    void ReplyArrived(int waitState, const char* reply);

    mutable cDriverMutex mStateMutex;
    int mState = kStateIdle;
    SWORD mCountdown = kShortWait;
    SWORD mShortWait = kShortWait;
    SWORD mLongWait = kLongWait;
};
