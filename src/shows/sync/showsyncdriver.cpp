/*
 * Drives one sync run with the console as a state machine that advances on ticks. SetSyncOperation
 * stores the request and a list of states, and ActionTick hands a copy of the request to
 * SyncCommonStateMachine, which handles the current state. NextTransition walks the list, while
 * readiness, caches and time-outs set states directly. EntrypointMessage feeds in the console's
 * answers, and a run that completes, fails or aborts passes through EndRun and then Reset back to
 * idle. The second class turns state changes into Qt signals and flags, with a queued step between
 * the dispatch thread and the flags.
 */
#include "shows/sync/showsyncdriver.h"

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "shows/sync/filesyncdriver.h"
#include "shows/sync/syncparams.h"

namespace
{
// The states that ActionTick handles as they stand when no operation is active. A run that is
// already ending keeps its own outcome this way instead of being turned into an abort.
bool IsEndState(int state)
{
    return state == cShowSyncDriver::STATE_IDLE || state == cShowSyncDriver::STATE_TIME_OUT ||
           state == cShowSyncDriver::STATE_FAIL || state == cShowSyncDriver::STATE_ABORT ||
           state == cShowSyncDriver::STATE_COMPLETE;
}
}  // namespace

cShowSyncDriver::cShowSyncDriver(cFileSyncDriver* nvPush, cFileSyncDriver* nvPull, cFileSyncDriver* scenePush,
                                 cFileSyncDriver* scenePull, cFileSyncDriver* libPush, cFileSyncDriver* libPull)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_BOTH_TICKS), mNVPush(nvPush), mScenePush(scenePush), mLibPush(libPush),
      mNVPull(nvPull), mScenePull(scenePull), mLibPull(libPull)
{
    mCountdown.Init(0, kTickPeriodMs);
    mSyncStateIndex = 0;
    mSyncState = STATE_IDLE;
    {
        cDriverMutexLocker lock(mMutex);
        mOperation = sSyncOperation();
        mRemoteReady = false;
        mTransitions.clear();
    }
    // These four parameters are the ones EntrypointMessage handles; a new case there needs its
    // registration here.
    Register(DEST_SHOWMANAGER, PARAM_SHOWMANAGER_REMOTE_SYNC_READY, 0);
    Register(DEST_SHOWMANAGER, PARAM_SHOWMANAGER_SYNC_END_ACK, 0);
    Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY, 0);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_USER_CACHE, 0);
}

cShowSyncDriver::~cShowSyncDriver() = default;

// Scenes and state without libraries, for example, give START, SCENES_BEGIN, SCENES, WAIT_ITEMS,
// NV, WAIT_ITEMS, SYNC_END, WAIT_END_ACK, COMPLETE. mSyncState is left alone: the run begins when
// a tick finds STATE_IDLE with an active operation.
void cShowSyncDriver::SetSyncOperation(bool bNV, bool bScenes, bool bLibs, bool bDirectionToHost, UWORD StartIndex,
                                       UWORD Length)
{
    cDriverMutexLocker lock(mMutex);
    ++mOperationSerial;
    mOperation = {true, bNV, bScenes, bLibs, bDirectionToHost, StartIndex, Length};
    mTransitions = {STATE_START};
    if (bScenes)
        mTransitions.insert(mTransitions.end(), {STATE_SCENES_BEGIN, STATE_SCENES, STATE_WAIT_ITEMS});
    if (bNV)
        mTransitions.insert(mTransitions.end(), {STATE_NV, STATE_WAIT_ITEMS});
    if (bLibs)
        mTransitions.insert(mTransitions.end(), {STATE_LIBS_BEGIN, STATE_LIBS, STATE_WAIT_ITEMS});
    mTransitions.insert(mTransitions.end(), {STATE_SYNC_END, STATE_WAIT_END_ACK, STATE_COMPLETE});
}

// Leaves the state to the dispatch thread: the next tick finds no active operation and aborts a
// run that is not already ending.
void cShowSyncDriver::ResetSyncOperation()
{
    cDriverMutexLocker lock(mMutex);
    mOperation = sSyncOperation();
    mTransitions.clear();
    mRemoteReady = false;
}

void cShowSyncDriver::SetRemoteReady(bool ready)
{
    cDriverMutexLocker lock(mMutex);
    mRemoteReady = ready;
}

sSyncOperation cShowSyncDriver::GetSyncOperation()
{
    cDriverMutexLocker lock(mMutex);
    return mOperation;
}

void cShowSyncDriver::ActionTick()
{
    // One copy serves the whole tick, so the mutex is not held while the state machine sends or
    // sets states.
    const sSyncOperation op = GetSyncOperation();
    if (op.active || IsEndState(mSyncState))
    {
        SyncCommonStateMachine(op);
    }
    else if (mSyncState == STATE_WAIT_ITEMS)
    {
        // Cleared while an item driver runs: tell it to abort first.
        SyncCommonStateMachine(op);
        // Overrides whatever state WaitItems has set. The abort itself, with its message and
        // Reset, is carried out at the next tick.
        SetState(STATE_ABORT);
    }
    else
    {
        // No item driver is being waited for here, so the abort is set and carried out in the same
        // tick, which ends in STATE_IDLE.
        SetState(STATE_ABORT);
        SyncCommonStateMachine(op);
    }
}

void cShowSyncDriver::SendSyncMessage(UBYTE param, UBYTE dest)
{
    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetFramingFlag(0);
    mMessage.SetLength(kParamMessageLength);
    mMessage.Clear();
    // The destination fills the first two bytes and the parameter the third; EntrypointMessage
    // reads incoming messages at the same indexes 1 and 2.
    mMessage[0] = dest;
    mMessage[1] = dest;
    mMessage[2] = param;
    SendSyncSequenceToNetwork(mMessage);
}

void cShowSyncDriver::EndRun(bool complete)
{
    // mInRun drops after the report, so RunEnded is called once for a run even if EndRun were
    // reached again.
    if (mInRun)
        RunEnded(mRunToHost, mItemsBegun, complete);
    mInRun = false;
    mItemsBegun = false;
}

void cShowSyncDriver::Reset()
{
    mSyncStateIndex = 0;
    SetState(STATE_IDLE);
    mActive = nullptr;
    cDriverMutexLocker lock(mMutex);
    mRemoteReady = false;
    // If the run began with serial 3 and the GUI has since set operation 4, the serials differ and
    // operation 4 stays. With equal serials the operation must be cleared, or the next idle tick
    // would start the same run again.
    if (mOperationSerial != mRunSerial)
        return;  // the next operation is already set: it starts at the next tick
    mOperation = sSyncOperation();
    mTransitions.clear();
}

// Picks the driver by direction and starts it. In the transition list each item state is followed
// by STATE_WAIT_ITEMS, so NextTransition leads to WaitItems, which polls mActive from the next
// tick on.
void cShowSyncDriver::StartItems(cFileSyncDriver* push, cFileSyncDriver* pull, const sSyncOperation& op, bool ranged,
                                 UWORD length)
{
    mActive = op.bDirectionToHost ? push : pull;
    if (ranged)
        mActive->SetRange(op.StartIndex, length);
    mActive->Start();
    NextTransition();
}

// Polled once a tick. It stays in the state while the driver runs, and reads the driver's result
// only after it has stopped; a failure is tested before a time-out.
void cShowSyncDriver::WaitItems(const sSyncOperation& op)
{
    if (!mActive)
    {
        NextTransition();
        return;
    }
    if (mActive->IsRunning())
    {
        // Reached without an active operation from ActionTick's wait branch, which sets
        // STATE_ABORT straight after this call.
        if (!op.active)
            mActive->RequestAbort();
        return;
    }
    if (mActive->Failed())
    {
        SetError(mActive->Message());
        SetState(STATE_FAIL);
    }
    else if (mActive->TimedOut())
    {
        SetState(STATE_TIME_OUT);
    }
    else
    {
        NextTransition();
    }
}

// Handles the one state found on entry. A state set in here is acted on at the next tick.
void cShowSyncDriver::SyncCommonStateMachine(const sSyncOperation& op)
{
    switch (mSyncState)
    {
        case STATE_IDLE:
            if (op.active)
            {
                {
                    cDriverMutexLocker lock(mMutex);
                    mRunSerial = mOperationSerial;
                }
                mInRun = true;
                mRunToHost = op.bDirectionToHost;
                mItemsBegun = false;
                // A cache that is not needed counts as already in. A pull of scenes alone gives
                // false and true, so one request goes out and one reply is awaited; a push, or a
                // pull of the state alone, gives true twice and skips STATE_CACHES.
                mSceneCacheIn = op.bDirectionToHost || !op.bScenes;
                mLibraryCacheIn = op.bDirectionToHost || !op.bLibs;
                if (mSceneCacheIn && mLibraryCacheIn)
                {
                    SetState(STATE_SYNC_REQUEST);
                    // Starts at 0 and not at kRequestTicks, so that the first request does not
                    // wait out a repeat period.
                    mCountdown.Start(0);
                    break;
                }
                if (!mSceneCacheIn)
                    SendSyncMessage(PARAM_SCENEMANAGER_SCENECACHE_PULL_REQUEST, DEST_SCENEMANAGER);
                if (!mLibraryCacheIn)
                    SendSyncMessage(PARAM_LIBRARYMANAGER_USER_CACHE_REQUEST, DEST_LIBRARYMANAGER);
                mCountdown.Start(kCacheTicks);
                // Replies count in this state only. Setting it after the requests is enough,
                // because EntrypointMessage runs on the same thread and comes after this tick.
                SetState(STATE_CACHES);
            }
            break;
        case STATE_CACHES:
            // The flags are tested before the countdown, so lists that arrive just before the last
            // tick still count. A failure here comes before STATE_START, so the run ends with its
            // items not begun.
            if (mSceneCacheIn && mLibraryCacheIn)
            {
                SetState(STATE_SYNC_REQUEST);
                mCountdown.Start(0);
            }
            else if (mCountdown.Tick())
            {
                LOG_ERROR("%s STATE_CACHES timed out", "SyncCommonStateMachine");
                SetError("The console did not send its lists of scenes and libraries");
                SetState(STATE_FAIL);
            }
            break;
        // Repeats the request every 12 ticks, 240 ms, with no limit on the tries: the state is
        // left when the console is ready or the operation is cleared.
        case STATE_SYNC_REQUEST:
        {
            bool ready = false;
            {
                cDriverMutexLocker lock(mMutex);
                ready = mRemoteReady;
            }
            if (ready)
            {
                SetState(STATE_START);
            }
            else if (mCountdown.Tick())
            {
                SendSyncMessage(PARAM_SHOWMANAGER_SYNC_REQUEST);
                mCountdown.Start(kRequestTicks);
            }
            break;
        }
        case STATE_TIME_OUT:
        case STATE_FAIL:
        case STATE_ABORT:
            LOG_ERROR(mSyncState == STATE_TIME_OUT ? "%s STATE_TIME_OUT"
                      : mSyncState == STATE_FAIL   ? "%s STATE_FAIL"
                                                   : "%s STATE_ABORT",
                      "SyncCommonStateMachine");
            // The console is told of the end here because these states can be entered from places
            // that have not sent it. A run that timed out waiting for the acknowledgement sends it
            // a second time.
            SendSyncMessage(PARAM_SHOWMANAGER_SYNC_END);
            EndRun(false);
            Reset();
            break;
        case STATE_COMPLETE:
            // No end message here: STATE_SYNC_END has already sent it and the console has
            // acknowledged it.
            EndRun(true);
            Reset();
            break;
        case STATE_START:
            if (op.active)
            {
                mItemsBegun = true;
                SendSyncMessage(op.bDirectionToHost ? PARAM_SHOWMANAGER_PUSH_START : PARAM_SHOWMANAGER_PULL_START);
                NextTransition();
            }
            break;
        case STATE_SCENES_BEGIN:
            if (op.bDirectionToHost)
                SendSyncMessage(PARAM_SHOWMANAGER_SCENES_PUSH_BEGIN);
            NextTransition();
            break;
        // The state has no range, so SetRange is not called for it.
        case STATE_NV: StartItems(mNVPush.get(), mNVPull.get(), op, false, 0); break;
        case STATE_SCENES: StartItems(mScenePush.get(), mScenePull.get(), op, true, op.Length); break;
        case STATE_LIBS_BEGIN:
            if (op.bDirectionToHost)
                SendSyncMessage(PARAM_SHOWMANAGER_LIBS_PUSH_BEGIN);
            NextTransition();
            break;
        // Libraries start at the operation's StartIndex like the scenes, but take the fixed length
        // of 512 instead of the operation's Length.
        case STATE_LIBS: StartItems(mLibPush.get(), mLibPull.get(), op, true, kLibraryRangeLength); break;
        case STATE_WAIT_ITEMS: WaitItems(op); break;
        case STATE_SYNC_END:
            SendSyncMessage(PARAM_SHOWMANAGER_SYNC_END);
            mCountdown.Start(mEndAckTicks);
            NextTransition();
            break;
        // The way on to STATE_COMPLETE is the acknowledgement in EntrypointMessage; the tick
        // handles the time-out alone, after 250 ticks or 5 s by default.
        case STATE_WAIT_END_ACK:
            if (mCountdown.Tick())
            {
                LOG_ERROR("%s No PARAM_SHOWMANAGER_SYNC_END_ACK after every item", "SyncCommonStateMachine");
                EndNotConfirmed();
                SetState(STATE_TIME_OUT);
            }
            break;
        default: break;
    }
}

// Decides under the mutex; the state is set after it is released (SetState
// of the Qt face emits).
void cShowSyncDriver::NextTransition()
{
    // Stays -1 when the last entry has been reached; the state is then left as it is.
    int next = -1;
    bool empty = false;
    {
        cDriverMutexLocker lock(mMutex);
        // Tested before the empty list, because ResetSyncOperation clears both: a cancelled run
        // must end as aborted and not as a state machine error.
        if (!mOperation.active)
            next = STATE_ABORT;
        else if (mTransitions.empty())
            empty = true;
        else if (size_t(mSyncStateIndex) + 1 < mTransitions.size())
            next = mTransitions[++mSyncStateIndex];
    }
    if (empty)
    {
        LOG_ERROR("%s mTransitions.size() == ZERO! mSyncStateIndex:%d mSyncState:%d", "NextTransition",
                  int(mSyncStateIndex), mSyncState);
        SetError("State machine error");
        SetState(STATE_FAIL);
    }
    else if (next >= 0)
    {
        SetState(next);
    }
}

void cShowSyncDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // The length test covers the reads of msg[1] and msg[2] below.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    // The caches reach their recipients first; here only their arrival
    // counts.
    if (msg[1] == DEST_SCENEMANAGER && msg[2] == PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY)
    {
        if (mSyncState == STATE_CACHES)
            mSceneCacheIn = true;
        return;
    }
    if (msg[1] == DEST_LIBRARYMANAGER && msg[2] == PARAM_LIBRARYMANAGER_USER_CACHE)
    {
        if (mSyncState == STATE_CACHES)
            mLibraryCacheIn = true;
        return;
    }
    if (msg[1] != DEST_SHOWMANAGER)
        return;
    switch (msg[2])
    {
        case PARAM_SHOWMANAGER_SYNC_END_ACK:
            // Only the end of the run is acknowledged: a 32 at any other time
            // must not start the next item driver while one still runs.
            if (mSyncState == STATE_WAIT_END_ACK)
                NextTransition();
            else
                LOG_ERROR("%s Unexpected PARAM_SHOWMANAGER_SYNC_END_ACK in state:%d", "EntrypointMessage", mSyncState);
            break;
        case PARAM_SHOWMANAGER_REMOTE_SYNC_READY:
            if (mSyncState == STATE_SYNC_REQUEST)
            {
                // The index must point at entry 0, STATE_START, before the flag is raised:
                // STATE_SYNC_REQUEST sets that state directly, and the next transition goes to
                // entry 1.
                mSyncStateIndex = 0;
                mActive = nullptr;
                SetRemoteReady(true);
            }
            else
            {
                LOG_ERROR("%s Invalid state:%d for PARAM_SHOWMANAGER_REMOTE_SYNC_READY", "EntrypointMessage",
                          mSyncState);
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------

cQtShowSyncDriver::cQtShowSyncDriver(cFileSyncDriver* nvPush, cFileSyncDriver* nvPull, cFileSyncDriver* scenePush,
                                     cFileSyncDriver* scenePull, cFileSyncDriver* libPush, cFileSyncDriver* libPull,
                                     QObject* parent)
    : QObject(parent), cShowSyncDriver(nvPush, nvPull, scenePush, scenePull, libPush, libPull)
{
    RefreshPropertiesForState(State());
    // Queued, so that the flags are written in this object's thread and not on the dispatch
    // thread, where SetState emits.
    connect(this, &cQtShowSyncDriver::stateChanged, this, &cQtShowSyncDriver::RefreshPropertiesForState,
            Qt::QueuedConnection);
}

// The direction is stored before the signal goes out, so the queued handler finds it. Reading it
// takes the driver's mutex, which the caller therefore must not hold.
void cQtShowSyncDriver::SetState(int state)
{
    if (state == STATE_COMPLETE)
        mCompletedToHost = GetSyncOperation().bDirectionToHost;
    cShowSyncDriver::SetState(state);
    emit stateChanged(state);
}

void cQtShowSyncDriver::SetError(const char* text) { emit syncFailSignal(QString::fromUtf8(text)); }

void cQtShowSyncDriver::RunEnded(bool toHost, bool itemsBegun, bool complete)
{
    emit runEndedSignal(toHost, itemsBegun, complete);
}

void cQtShowSyncDriver::EndNotConfirmed() { emit endNotConfirmedSignal(); }

// Works from the state carried by the signal and not from State(), which may have moved on by the
// time the queued call runs.
void cQtShowSyncDriver::RefreshPropertiesForState(int StateAsInt)
{
    const auto update = [this](bool& flag, bool value, void (cQtShowSyncDriver::*signal)())
    {
        if (flag == value)
            return;
        // The flag changes before the signal, so that a handler reading the property gets the new
        // value.
        flag = value;
        emit(this->*signal)();
    };
    update(mReady, StateAsInt == STATE_START, &cQtShowSyncDriver::isReadyChanged);
    // Depends on the enum's order: states 7 to 14 count as syncing, and a new state belongs inside
    // or outside that range on purpose. STATE_COMPLETE is 5 and is named apart; STATE_CACHES is 15
    // and does not count.
    update(mSyncing,
           StateAsInt == STATE_COMPLETE || (StateAsInt >= STATE_SCENES_BEGIN && StateAsInt <= STATE_WAIT_END_ACK),
           &cQtShowSyncDriver::isSyncingChanged);
    const bool complete = StateAsInt == STATE_COMPLETE;
    const bool toHost = mCompletedToHost.load();
    update(mPushComplete, complete && toHost, &cQtShowSyncDriver::isPushCompleteChanged);
    update(mPullComplete, complete && !toHost, &cQtShowSyncDriver::isPullCompleteChanged);
    // STATE_FAIL has no signal here, since SetError has already sent the reason.
    if (StateAsInt == STATE_ABORT)
        emit syncAbortedSignal();
    if (StateAsInt == STATE_TIME_OUT)
        emit syncTimeOutSignal();
}
