// cShowSyncDriver: one editor sync operation as a sync run.  It asks the
// console for readiness until it answers, announces push or pull, runs the
// item drivers one after another (scenes, then the current state, then
// libraries, each only when asked for), ends the run and waits for the
// console's acknowledgement.  Every message goes straight to the console
// (SendToNetwork), never to a local recipient.
//
// cQtShowSyncDriver is its QObject face: the state as flags for the pages.
//
// Threads: ActionTick and EntrypointMessage run on the dispatch thread under
// the global lock; SetSyncOperation, ResetSyncOperation, SetRemoteReady and
// GetSyncOperation come from the GUI thread.  The operation, the transition
// list and the remote-ready flag are shared and guarded by the driver's
// mutex, which is never held while the state is set (SetState emits), while
// sending or while taking the global lock.  The state, the transition index,
// the active item driver and the countdown belong to the dispatch thread.
// Construct and delete with the global lock held.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/core/tickcountdown.h"
#include "protocol/wire/types.h"

class cFileSyncDriver;

struct sSyncOperation
{
    bool active = false;
    bool bNV = false;
    bool bScenes = false;
    bool bLibs = false;
    bool bDirectionToHost = false;  // true: push to the console; false: pull
    UWORD StartIndex = 0;
    UWORD Length = 0;
};

class cShowSyncDriver : public cKoDriverBase
{
public:
    enum eSyncState
    {
        STATE_IDLE = 0,
        STATE_SYNC_REQUEST = 1,
        STATE_TIME_OUT = 2,
        STATE_FAIL = 3,
        STATE_ABORT = 4,
        STATE_COMPLETE = 5,
        STATE_START = 6,
        STATE_SCENES_BEGIN = 7,
        STATE_NV = 8,
        STATE_SCENES = 9,
        STATE_LIBS_BEGIN = 10,
        STATE_LIBS = 11,
        STATE_WAIT_ITEMS = 12,
        STATE_SYNC_END = 13,
        STATE_WAIT_END_ACK = 14,
        // A pull first asks for the console's scene and library caches
        // again and waits for them: those of connect time are stale once
        // this session has pushed, and a pull asks for what they list.
        STATE_CACHES = 15,
    };
    static constexpr int kTickPeriodMs = 20;
    static constexpr int kRequestTicks = 250 / kTickPeriodMs;  // 12
    static constexpr int kEndAckTicks = 5000 / kTickPeriodMs;  // 250
    static constexpr UWORD kLibraryRangeLength = 512;
    static constexpr int kCacheTicks = 5000 / kTickPeriodMs;  // 250

    // Takes the six item drivers over.
    cShowSyncDriver(cFileSyncDriver* nvPush, cFileSyncDriver* nvPull, cFileSyncDriver* scenePush,
                    cFileSyncDriver* scenePull, cFileSyncDriver* libPush, cFileSyncDriver* libPull);
    ~cShowSyncDriver() override;

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cShowSyncDriver"; }

    virtual void SetState(int state) { mSyncState = state; }
    virtual void SetError(const char*) {}
    // A run ends (complete, failed, timed out or aborted): its direction,
    // whether its items had begun to move (the console had answered
    // readiness) and whether it completed.  Called on the dispatch thread.
    virtual void RunEnded(bool /*toHost*/, bool /*itemsBegun*/, bool /*complete*/) {}
    // Every item went through but the console did not acknowledge the end
    // of the run in time; the run then ends timed out.  Dispatch thread.
    virtual void EndNotConfirmed() {}

    void SetSyncOperation(bool bNV, bool bScenes, bool bLibs, bool bDirectionToHost, UWORD StartIndex, UWORD Length);
    void ResetSyncOperation();
    void SetRemoteReady(bool ready);
    sSyncOperation GetSyncOperation();
    int State() const { return mSyncState; }
    // The ticks the console has to acknowledge the end of a run
    // (kEndAckTicks by default); a test of that timeout shortens them.  Under
    // the global lock.
    void SetEndAckTicks(int ticks) { mEndAckTicks = ticks; }

private:
    void SyncCommonStateMachine(const sSyncOperation& op);
    void NextTransition();
    void SendSyncMessage(UBYTE param, UBYTE dest = 5);
    void EndRun(bool complete);
    // Ends the run: back to idle, its operation cleared.
    void Reset();
    void StartItems(cFileSyncDriver* push, cFileSyncDriver* pull, const sSyncOperation& op, bool ranged, UWORD length);
    void WaitItems(const sSyncOperation& op);

    cDriverMutex mMutex;
    int mSyncState = STATE_IDLE;
    sSyncOperation mOperation;
    // Counts the operations set (under the mutex); the run notes the one it
    // started, so that its end clears that operation only and not one set
    // for the next run in the meantime.
    unsigned mOperationSerial = 0;
    unsigned mRunSerial = 0;
    UWORD mSyncStateIndex = 0;
    bool mRemoteReady = false;
    // The run under way (dispatch thread): begun, its direction, items begun,
    // and which of the caches asked for have arrived.
    bool mInRun = false;
    bool mRunToHost = false;
    bool mItemsBegun = false;
    bool mSceneCacheIn = false;
    bool mLibraryCacheIn = false;
    std::unique_ptr<cFileSyncDriver> mNVPush;
    std::unique_ptr<cFileSyncDriver> mScenePush;
    std::unique_ptr<cFileSyncDriver> mLibPush;
    std::unique_ptr<cFileSyncDriver> mNVPull;
    std::unique_ptr<cFileSyncDriver> mScenePull;
    std::unique_ptr<cFileSyncDriver> mLibPull;
    cFileSyncDriver* mActive = nullptr;
    sTickCountdown mCountdown;
    int mEndAckTicks = kEndAckTicks;
    std::vector<int> mTransitions;
};

class cQtShowSyncDriver : public QObject, public cShowSyncDriver
{
    Q_OBJECT

public:
    cQtShowSyncDriver(cFileSyncDriver* nvPush, cFileSyncDriver* nvPull, cFileSyncDriver* scenePush,
                      cFileSyncDriver* scenePull, cFileSyncDriver* libPush, cFileSyncDriver* libPull,
                      QObject* parent = nullptr);

    void SetState(int state) override;
    void SetError(const char* text) override;
    void RunEnded(bool toHost, bool itemsBegun, bool complete) override;
    void EndNotConfirmed() override;

    bool isReady() const { return mReady; }
    bool isSyncing() const { return mSyncing; }
    bool isPullComplete() const { return mPullComplete; }
    bool isPushComplete() const { return mPushComplete; }

public slots:
    void RefreshPropertiesForState(int StateAsInt);

signals:
    void isReadyChanged();
    void isPullCompleteChanged();
    void isPushCompleteChanged();
    void isSyncingChanged();
    void syncFailSignal(QString Reason);
    void syncTimeOutSignal();
    void syncAbortedSignal();
    void stateChanged(int StateAsInt);
    void runEndedSignal(bool toHost, bool itemsBegun, bool complete);
    // Emitted before the time-out that follows it.
    void endNotConfirmedSignal();

private:
    bool mReady = false;
    bool mSyncing = false;
    bool mPullComplete = false;
    bool mPushComplete = false;
    // The direction of the run that reached STATE_COMPLETE, kept when the
    // state is set: the run clears its operation one tick later, before the
    // queued state change may be handled.
    std::atomic<bool> mCompletedToHost{false};
};
