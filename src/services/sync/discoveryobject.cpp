/*
 * Runs the connect-time sync as a numbered state machine whose requests, waits and successors are
 * mostly rows of one constant table. Start only sets the state; ActionTick then does one step per
 * tick, sending a request, counting a wait down or moving on, and EntrypointMessage moves a wait
 * state forward when its reply comes. The discovery reply leads to Judge, which accepts or refuses
 * the console before anything more is requested. The mutex-guarded mState ties these together:
 * steps change it by compare-and-set through Advance, so a Start from another thread wins over a
 * step in progress.
 */
#include "services/sync/discoveryobject.h"

#include <mutex>

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/nvupdate.h"
#include "services/sync/syncmessages.h"

namespace
{
constexpr ULONG kAppHardwareVersion = 1;
constexpr UBYTE kAppFeatureVersion = 6;
// Judge does not compare this one: a console with another maintenance version still passes, while
// a different hardware or feature number is refused.
constexpr UBYTE kAppMaintenanceVersion = 1;

// What the sequence registers for, in this order: the registry rows of the
// typed replies, then the parameters of the pull replies.
struct sSyncRegistration
{
    eRegistryDest dest;
    UBYTE param;
};
// The constructor registers each row. The rows after the DEST_REGISTRY ones must agree with the
// dest and param pairs of kPullReplies, which is what ends their wait states.
constexpr sSyncRegistration kRegistrations[] = {
    {DEST_REGISTRY, 14},            // type 2, discovery reply
    {DEST_REGISTRY, 27},            // type 21, users block
    {DEST_REGISTRY, 15},            // type 12, feature-set reply
    {DEST_REGISTRY, 16},            // type 14, socket maps
    {DEST_REGISTRY, 18},            // type 16, MIDI strips
    {DEST_REGISTRY, 3},             // type 4, state image
    {DEST_SCENEMANAGER, 33},        // scene cache
    {DEST_SCENEMANAGER, 37},        // scene manager status
    {DEST_LIBRARYMANAGER, 38},      // user library cache
    {DEST_LIBRARYMANAGER, 40},      // factory processing library cache
    {DEST_LIBRARYMANAGER, 42},      // factory FX library cache
    {DEST_KXDRIVE_STEREO, 36},      // stereo recordings
    {DEST_KXDRIVE_MULTITRACK, 33},  // multitrack recordings
    {DEST_KXUDRIVE_HOST, 39},       // drive information
    {DEST_KXUDRIVE_HOST, 28},       // USB host sync
};

// One state of the sequence.
enum eStepKind : UBYTE
{
    STEP_NONE,     // idle, failed, complete, start and judge: handled apart
    STEP_REQUEST,  // arm the count-down, send, move on
    STEP_WAIT,     // count down; time out with the code
    STEP_NEXT,     // the idle tick after a reply
};

// Which fields count depends on kind. A default-constructed row is STEP_NONE, on which the
// table-driven part of ActionTick does nothing, so a state with such a row needs its own case in
// the first switch or the sequence stays there.
struct sStep
{
    eStepKind kind = STEP_NONE;
    void (*build)(cCMNetMessage&) = nullptr;  // STEP_REQUEST
    SWORD countdown = 0;                      // STEP_REQUEST
    UBYTE timeoutCode = 0;                    // STEP_WAIT
    int next = 0;                             // STEP_REQUEST, STEP_NEXT
};

constexpr sStep Request(void (*build)(cCMNetMessage&), SWORD countdown, int next)
{
    return {STEP_REQUEST, build, countdown, 0, next};
}
// Gives no successor, because ReplyArrived takes the state after a wait to be the wait state plus
// one.
constexpr sStep Wait(UBYTE code) { return {STEP_WAIT, nullptr, 0, code, 0}; }
constexpr sStep Next(int next) { return {STEP_NEXT, nullptr, 0, 0, next}; }

// In the table these two only select the kind of wait. SendRequest maps them to mLongWait or
// mShortWait, so SetWaitTicks takes effect without touching the table.
constexpr SWORD kShort = cCMNet2KoDiscoveryObjectBase::kShortWait;
constexpr SWORD kLong = cCMNet2KoDiscoveryObjectBase::kLongWait;

// States 6 to 47 (states 9 and 11 depend on the mode and are handled apart;
// 29 picks its successor by mode).
constexpr sStep kSteps[cCMNet2KoDiscoveryObjectBase::kStateCount] = {
    {},
    {},
    {},
    {},
    Wait(DISCOVERY_ERROR_DISCOVERY_TIMEOUT),
    {},
    /* 6 */ Request(MakeUsersSyncMessage, kShort, 7),
    /* 7 */ Wait(DISCOVERY_ERROR_USERS_TIMEOUT),
    /* 8 */ Next(9),
    /* 9 */ {},
    /* 10 */ Wait(DISCOVERY_ERROR_FEATURE_TIMEOUT),
    /* 11 */ {},
    /* 12 */ Request(MakeSocketMapperSyncMessage, kLong, 13),
    /* 13 */ Wait(DISCOVERY_ERROR_SOCKETS_TIMEOUT),
    /* 14 */ Next(15),
    /* 15 */ Request(MakeMidiStripSyncMessage, kShort, 16),
    /* 16 */ Wait(DISCOVERY_ERROR_MIDI_TIMEOUT),
    /* 17 */ Next(18),
    /* 18 */ Request(MakeSceneCachePullMessage, kLong, 19),
    /* 19 */ Wait(DISCOVERY_ERROR_SCENE_CACHE_TIMEOUT),
    /* 20 */ Next(21),
    /* 21 */ Request(MakeLibraryCachePullMessage, kLong, 22),
    /* 22 */ Wait(DISCOVERY_ERROR_LIBRARY_CACHE_TIMEOUT),
    /* 23 */ Next(24),
    /* 24 */ Request(MakeFactoryProcLibPullMessage, kLong, 25),
    /* 25 */ Wait(DISCOVERY_ERROR_PROC_LIBRARY_TIMEOUT),
    /* 26 */ Next(27),
    /* 27 */ Request(MakeFactoryFxLibPullMessage, kLong, 28),
    /* 28 */ Wait(DISCOVERY_ERROR_FX_LIBRARY_TIMEOUT),
    /* 29 */ Next(30),
    /* 30 */ Request(MakeDriveInfoPullMessage, kLong, 31),
    /* 31 */ Wait(DISCOVERY_ERROR_DRIVE_INFO_TIMEOUT),
    /* 32 */ Next(33),
    /* 33 */ Request(MakeUsbHostSyncPullMessage, kLong, 34),
    /* 34 */ Wait(DISCOVERY_ERROR_USB_HOST_TIMEOUT),
    /* 35 */ Next(36),
    /* 36 */ Request(MakeStereoRecPullMessage, kLong, 37),
    /* 37 */ Wait(DISCOVERY_ERROR_STEREO_LIST_TIMEOUT),
    /* 38 */ Next(39),
    /* 39 */ Request(MakeMultiPullMessage, kLong, 40),
    /* 40 */ Wait(DISCOVERY_ERROR_MULTI_LIST_TIMEOUT),
    /* 41 */ Next(42),
    /* 42 */ Request(MakeSceneManagerStatusPullMessage, kShort, 43),
    /* 43 */ Wait(DISCOVERY_ERROR_STATUS_TIMEOUT),
    /* 44 */ Next(45),
    /* 45 */ Request(MakeSyncMessage, kLong, 46),
    /* 46 */ Wait(DISCOVERY_ERROR_STATE_TIMEOUT),
    /* 47 */ Next(cCMNet2KoDiscoveryObjectBase::kStateComplete),
};

// These numbers are row indexes of kSteps and must move with it. For a wait state the following
// row matters too: a status reply in 43 leads to 44, whose row then leads to the request in 45.
constexpr int kStateWaitUsers = 7;
constexpr int kStateFeatureSet = 9;
constexpr int kStateWaitFeatureSet = 10;
constexpr int kStateFilter = 11;
constexpr int kStateSocketMaps = 12;
constexpr int kStateWaitSocketMaps = 13;
constexpr int kStateWaitMidi = 16;
constexpr int kStateSceneCache = 18;
constexpr int kStateWaitSceneCache = 19;
constexpr int kStateWaitLibraryCache = 22;
constexpr int kStateWaitProcLibrary = 25;
constexpr int kStateWaitFxLibrary = 28;
constexpr int kStateAfterFxLibrary = 29;
constexpr int kStateWaitDriveInfo = 31;
constexpr int kStateWaitUsbHost = 34;
constexpr int kStateWaitStereo = 37;
constexpr int kStateWaitMulti = 40;
constexpr int kStateWaitStatus = 43;
constexpr int kStateWaitState = 46;

// A pull reply: the parameter message that ends a wait state.
struct sPullReply
{
    // Compared with bytes 1 and 2 of a TD_MT_PARAM message.
    UBYTE dest;
    UBYTE param;
    int waitState;
    const char* name;  // logged when the reply comes in another state
};
constexpr sPullReply kPullReplies[] = {
    {DEST_SCENEMANAGER, 37, kStateWaitStatus, "PARAM_SCENEMANAGER_STATUS_PULL_REPLY"},
    {DEST_SCENEMANAGER, 33, kStateWaitSceneCache, "PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY"},
    {DEST_LIBRARYMANAGER, 42, kStateWaitFxLibrary, "PARAM_LIBRARYMANAGER_FACTORYLIB_FX_PULL_REPLY"},
    {DEST_LIBRARYMANAGER, 40, kStateWaitProcLibrary, "PARAM_LIBRARYMANAGER_FACTORYLIB_PROC_PULL_REPLY"},
    {DEST_LIBRARYMANAGER, 38, kStateWaitLibraryCache, "PARAM_LIBRARYMANAGER_LIBCACHE_PULL_REPLY"},
    {DEST_KXUDRIVE_HOST, 39, kStateWaitDriveInfo, "STATE_WAITING_KXDRIVEINFO_PULL_REPLY"},
    {DEST_KXUDRIVE_HOST, 28, kStateWaitUsbHost, "STATE_WAITING_KXDRIVEINFO_PULL_REPLY"},
    {DEST_KXDRIVE_STEREO, 36, kStateWaitStereo, "PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY"},
    {DEST_KXDRIVE_MULTITRACK, 33, kStateWaitMulti, "PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY"},
};

// Any other id, such as 4 or 0, makes Judge fail with DISCOVERY_ERROR_BOX_ID.
bool IsKnownBoxId(UBYTE boxId) { return boxId == 1 || boxId == 2 || boxId == 3 || boxId == 7; }
}  // namespace

// Judge measures the console against these numbers, and the offline sync presents them as its own
// identity.
void GetAppVersion(ULONG& hardwareVersion, UBYTE& featureVersion, UBYTE& maintenanceVersion)
{
    hardwareVersion = kAppHardwareVersion;
    featureVersion = kAppFeatureVersion;
    maintenanceVersion = kAppMaintenanceVersion;
}

// ---------------------------------------------------------------------------

cCMNet2DiscoveryObjectBase::cCMNet2DiscoveryObjectBase(int connectionMode, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mConnectionMode(connectionMode)
{
}

// Does no length check itself; EntrypointMessage refuses a reply under kReplyLength before calling
// it.
void cCMNet2DiscoveryObjectBase::StoreDiscoveryReply(const UBYTE* reply)
{
    mBoxId = reply[kReplyBoxId];
    mHardwareVersion = reply[kReplyHardware];
    mFeatureVersion = reply[kReplyFeature];
    mMaintenanceVersion = reply[kReplyMaintenance];
    // The lowest byte comes first: bytes 10 02 00 00 (hex) at offsets 4 to 7 give 0x210, which is
    // 528.
    mSvnRevision = ReadLE32(reply + kReplySvn);
    mBusy = reply[kReplyBusy] != 0;
    mExtraByte = reply[kReplyExtra];
}

// ---------------------------------------------------------------------------

cCMNet2KoDiscoveryObjectBase::cCMNet2KoDiscoveryObjectBase(int connectionMode)
    : cCMNet2DiscoveryObjectBase(connectionMode, CMNET_OBJ_SCAN_ON_BOTH_TICKS)
{
    for (const sSyncRegistration& r : kRegistrations)
        Register(r.dest, r.param, 0);
}

// Overrides whatever state the sequence is in, so it also restarts a running or failed sync.
// Nothing is sent here; the next ActionTick finds kStateStart and does the work on its own thread.
void cCMNet2KoDiscoveryObjectBase::Start()
{
    std::lock_guard<cDriverMutex> lock(mStateMutex);
    mState = kStateStart;
}

// A snapshot that may be out of date as soon as the lock is released, which is why ActionTick
// changes state through Advance and not on the strength of this value.
int cCMNet2KoDiscoveryObjectBase::DiscoveryState() const
{
    std::lock_guard<cDriverMutex> lock(mStateMutex);
    return mState;
}

// Compare and set in one lock. If ActionTick read state 7 and Start has stored 3 since, Advance(7,
// 8) returns false and the 3 survives; a plain store would lose the restart.
bool cCMNet2KoDiscoveryObjectBase::Advance(int from, int to)
{
    std::lock_guard<cDriverMutex> lock(mStateMutex);
    if (mState != from)
        return false;
    mState = to;
    return true;
}

// DiscoveryError is called after Advance has released the mutex, so the handler may call Start or
// DiscoveryState. If a Start came first, the old failure is dropped unreported.
void cCMNet2KoDiscoveryObjectBase::Fail(int from, int end, UBYTE code)
{
    if (Advance(from, end))
        DiscoveryError(code);
}

// Handles a STEP_REQUEST row. The state moves to the wait state before the message goes out, so
// that a reply finds the sequence already waiting for it instead of being logged as unexpected.
void cCMNet2KoDiscoveryObjectBase::SendRequest(int state)
{
    const sStep& step = kSteps[state];
    // Armed before the move, so the wait state is never entered with the count left over from an
    // earlier wait. If the move then fails, the start state arms it again.
    mCountdown = step.countdown == kLongWait ? mLongWait : mShortWait;
    if (!Advance(state, step.next))
        return;
    step.build(mMessage);
    SendSyncSequenceToNetwork(mMessage);
}

// Does at most one step per call. States that depend on the connection mode or report to the
// outside have their own case; the others fall through to their kSteps row.
void cCMNet2KoDiscoveryObjectBase::ActionTick()
{
    const int state = DiscoveryState();
    // Keeps the state a valid index into kSteps.
    if (state < 0 || state >= kStateCount)
        return;
    switch (state)
    {
        case kStateIdle:
        case kStateFailed: return;
        case kStateComplete:
            // Leaving the state first makes the completion reported once, and a Start made from
            // SceneSyncComplete is not overwritten afterwards.
            if (!Advance(state, kStateIdle))
                return;
            if (mConnectionMode != kConnectionModeEditorSync)
            {
                MakeNVUpdateMessage(mMessage, NV_UPDATE_SHOW);
                SendLocalMessage(mMessage, nullptr);
            }
            SceneSyncComplete();
            return;
        case kStateStart:
            // Stays in kStateStart, so the start is tried again on each tick until the system
            // object exists.
            if (!gCMNetSystem)
                return;
            // The mode flags are set before NotifyConnectionMode, so whatever it informs can read
            // the new values.
            gCMNetSystem->mEditorSync = mConnectionMode == kConnectionModeEditorSync;
            if (mConnectionMode == kConnectionModeNormal)
                gCMNetSystem->mOffline = false;
            gCMNetSystem->NotifyConnectionMode();
            mCountdown = mShortWait;
            if (!Advance(state, kStateWaitDiscovery))
                return;
            MakeDiscoveryMessage(mMessage);
            SendSyncSequenceToNetwork(mMessage);
            return;
        case kStateJudge: Judge(); return;
        case kStateFeatureSet:
            mCountdown = mShortWait;
            if (!Advance(state, kStateWaitFeatureSet))
                return;
            MakeFeatureSetMessage(mMessage, mConnectionMode);
            SendSyncSequenceToNetwork(mMessage);
            return;
        case kStateFilter:
        {
            const bool editorSync = mConnectionMode == kConnectionModeEditorSync;
            // The filter message has no wait state, so the next request follows on the next tick.
            // An editor sync jumps from 11 to 18, leaving out the socket maps and MIDI strips; a
            // normal connection goes on to 12.
            if (!Advance(state, editorSync ? kStateSceneCache : kStateSocketMaps))
                return;
            if (editorSync)
                MakeRestrictedParamFilterMessage(mMessage);
            else
                MakeParamFilterMessage(mMessage);
            SendSyncSequenceToNetwork(mMessage);
            return;
        }
        case kStateAfterFxLibrary:
            // An editor sync ends here, so states 30 to 47 run only for the other mode.
            Advance(state, mConnectionMode == kConnectionModeEditorSync ? kStateComplete : kSteps[state].next);
            return;
        default: break;
    }

    const sStep& step = kSteps[state];
    switch (step.kind)
    {
        case STEP_REQUEST: SendRequest(state); break;
        case STEP_NEXT: Advance(state, step.next); break;
        case STEP_WAIT:
            // Times out on the tick that finds 1 or less, so a wait of n lasts n ticks: from 3,
            // two ticks count down to 1 and the third fails. A time-out ends in kStateIdle,
            // whereas a refusal by the console or by Judge ends in kStateFailed.
            if (mCountdown <= 1)
                Fail(state, kStateIdle, step.timeoutCode);
            else
                --mCountdown;
            break;
        case STEP_NONE: break;
    }
}

// Decides on the fields StoreDiscoveryReply has kept. The order of the checks sets which error is
// reported: a busy console with an unknown id counts as busy. On success the sequence moves to the
// users request, and the identity is published before that request goes out on the next tick.
void cCMNet2KoDiscoveryObjectBase::Judge()
{
    ULONG hardware = 0;
    UBYTE feature = 0;
    UBYTE maintenance = 0;
    GetAppVersion(hardware, feature, maintenance);
    if (mBusy)
    {
        LOG_ERROR("Show Manager Busy");
        Fail(kStateJudge, kStateFailed, DISCOVERY_ERROR_BUSY);
    }
    else if (!IsKnownBoxId(mBoxId))
    {
        LOG_ERROR("Invalid Box Id");
        Fail(kStateJudge, kStateFailed, DISCOVERY_ERROR_BOX_ID);
    }
    else if (mHardwareVersion != hardware || mFeatureVersion != feature)
    {
        LOG_ERROR("Version mixmatch");
        Fail(kStateJudge, kStateFailed, DISCOVERY_ERROR_VERSION);
    }
    else if (Advance(kStateJudge, kStateJudge + 1))
    {
        if (gCMNetSystem)
            gCMNetSystem->SetBoxInfo(mBoxId, hardware, feature, mMaintenanceVersion, mSvnRevision, mExtraByte);
        DiscoveryComplete(mBoxId, mHardwareVersion, mFeatureVersion, mMaintenanceVersion, mSvnRevision);
    }
}

// Tests and changes the state under one lock, so no Start can slip in between. A late or duplicate
// reply leaves the state as it is and is only logged, after the lock is released.
void cCMNet2KoDiscoveryObjectBase::ReplyArrived(int waitState, const char* reply)
{
    int state = 0;
    {
        std::lock_guard<cDriverMutex> lock(mStateMutex);
        state = mState;
        if (state == waitState)
        {
            mState = waitState + 1;
            return;
        }
    }
    LOG_ERROR("Unexpected %s DiscoveryState():%d", reply, state);
}

void cCMNet2KoDiscoveryObjectBase::EntrypointMessage(cCMNetMessage& msg)
{
    switch (msg.GetType())
    {
        case TD_MT_DISCOVERY_REPLY:
        {
            // The fields are fixed offsets into the reply: a short one would
            // be read past its end.  Refused whole; the wait times out.
            if (msg.GetLength() < kReplyLength)
            {
                LOG_ERROR("Short TD_MT_DISCOVERY_REPLY Length:%u (needs %u) DiscoveryState():%d",
                          unsigned(msg.GetLength()), unsigned(kReplyLength), DiscoveryState());
                return;
            }
            StoreDiscoveryReply(msg.GetData());
            int state = 0;
            {
                // The fields are stored before this point, so Judge finds them complete on the
                // next tick.
                std::lock_guard<cDriverMutex> lock(mStateMutex);
                state = mState;
                if (state == kStateWaitDiscovery)
                {
                    mState = kStateJudge;
                    return;
                }
            }
            LOG_ERROR("Unexpected TD_MT_DISCOVERY_REPLY this:%p DiscoveryState():%d", static_cast<void*>(this), state);
            return;
        }
        case TD_MT_SYNC_REPLY: ReplyArrived(kStateWaitState, "TD_MT_SYNC_REPLY"); return;
        case TD_MT_FEATURE_SET_REPLY:
        {
            // An empty reply counts as a refusal, as does a first byte of zero.
            const bool accepted = msg.GetLength() > 0 && msg[0] != 0;
            int state = 0;
            {
                // The reply picks between two successors, so ReplyArrived does not fit. The copy
                // in state keeps the value from before the change, and the logging and error
                // report below use it outside the lock.
                std::lock_guard<cDriverMutex> lock(mStateMutex);
                state = mState;
                if (state == kStateWaitFeatureSet)
                    mState = accepted ? kStateFilter : kStateFailed;
            }
            if (state != kStateWaitFeatureSet)
                LOG_ERROR("Unexpected TD_MT_FEATURE_SET_REPLY mCurrentState:%d", state);
            else if (!accepted)
                DiscoveryError(DISCOVERY_ERROR_MODE_REFUSED);
            return;
        }
        case TD_MT_SOCKET_MAPPER_SYNC_REPLY:
            ReplyArrived(kStateWaitSocketMaps, "TD_MT_SOCKET_MAPPER_SYNC_REPLY");
            return;
        case TD_MT_MIDI_STRIP_SYNC_REPLY: ReplyArrived(kStateWaitMidi, "TD_MT_MIDI_STRIP_SYNC_REPLY"); return;
        case TD_MT_USERS_SYNC_REPLY: ReplyArrived(kStateWaitUsers, "TD_MT_USERS_SYNC_REPLY"); return;
        case TD_MT_PARAM:
            // Bytes 1 and 2 are read below, so three bytes are the least that can be matched.
            if (msg.GetLength() < 3)
                return;
            // A parameter without a row here is ignored without a log entry.
            for (const sPullReply& reply : kPullReplies)
                if (msg[1] == reply.dest && msg[2] == reply.param)
                {
                    ReplyArrived(reply.waitState, reply.name);
                    return;
                }
            return;
        default: return;
    }
}
