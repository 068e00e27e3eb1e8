// cFileSyncDriver: the item loop of the editor sync, written once.  It walks
// a range of indexes, asks its subclass for the request of each (skipping
// those that hold nothing), sends one request at a time straight to the
// console, waits up to 250 ticks for the reply, retries when asked (at most
// ten times per item) and ends complete, failed, timed out or aborted.
// Subclasses say what an item is (itemsyncdrivers.h).
//
// cQtFileSyncDriver adds the QObject face: progress, the current item's name,
// completion, failure and items that arrived but failed their checks.
//
// Threads: everything runs on the dispatch thread under the global lock (the
// ticks, the replies, and Start, SetRange and RequestAbort called from the
// sync run's own tick); SetRange also takes the range mutex.  Signals are
// emitted on the dispatch thread: receivers on the GUI thread get them
// queued.  Construct and delete with the global lock held.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/core/tickcountdown.h"
#include "protocol/wire/types.h"

class cFileSyncDriver : public cKoDriverBase
{
public:
    enum eSyncState
    {
        STATE_IDLE = 0,
        STATE_TIME_OUT = 1,
        STATE_FAIL = 2,
        STATE_ABORT = 3,
        STATE_COMPLETE = 4,
        STATE_SEND = 5,
        STATE_WAIT_REPLY = 6,
    };
    // What Reply answers to the loop.
    enum eMsgResult
    {
        MSG_RESULT_OK = 0,
        MSG_RESULT_NEXT = 1,
        MSG_RESULT_RETRY = 2,
        MSG_RESULT_OUT_OF_RANGE = -1,
        MSG_RESULT_CRC_ERROR = -2,
        MSG_RESULT_UNKNOWN_ERROR = -3,
        // The console refused the item: the run fails with the text the
        // subclass gave (Refuse).
        MSG_RESULT_REFUSED = -4,
    };
    static constexpr int kTickPeriodMs = 20;
    static constexpr int kReplyTimeoutTicks = 5000 / kTickPeriodMs;  // 250

    explicit cFileSyncDriver(UBYTE replyParam);
    ~cFileSyncDriver() override = default;

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cFileSyncDriver"; }

    virtual void Start();
    virtual void SetRange(ULONG first, ULONG count);
    // The console's reply to the item at index (ok: result 0); answers an
    // eMsgResult.
    virtual int Reply(bool ok, ULONG index, cCMNetMessage& msg) { return MSG_RESULT_OK; }
    // Fills the request of the item at index into msg: 0 to send it,
    // anything else to skip the index.
    virtual int Request(ULONG index, cCMNetMessage& msg) { return 0; }
    virtual void Finished(int state) = 0;
    virtual int RetryLimit() const { return 10; }
    // The console answered the item in flight and the loop moves on (it was
    // stored, or pulled and looked at).
    virtual void ItemDone() {}

    bool IsRunning() const { return mSyncState != STATE_IDLE; }
    void RequestAbort() { mAbortRequested = true; }
    int State() const { return mSyncState; }
    bool Failed() const { return mFailed; }
    bool TimedOut() const { return mTimedOut; }
    const char* Message() const { return mMessageText.c_str(); }
    UBYTE ReplyParam() const { return mReplyParam; }

protected:
    // The request's first three bytes (5, 5, param) and its length and form;
    // zero-filled.  For the subclass constructors.
    void PrepareRequest(UBYTE param, ULONG length, bool typed);
    // Writes the index into bytes 3-6 of the request.
    static void WriteIndex(cCMNetMessage& msg, ULONG index);
    // The result byte of a reply (its length was checked before Reply).
    static UBYTE ResultOf(const cCMNetMessage& msg);
    ULONG FirstIndex();
    // A push reply that is not success: busy (1) asks for the item again,
    // counted against the retry limit as pulls do; every other result is a
    // refusal that ends the run, naming the result's text and the item
    // (`what`, for example "scene 3 Intro").  The console's table lists
    // only some results as failures; a push the console did not store must
    // never end as complete.
    int PushRefused(const cCMNetMessage& msg, const QString& what);

private:
    void StateMachine();
    void Send();
    void Fail(const char* text);

    ULONG mCurrentIndex = 0;
    ULONG mFirstIndex = 0;
    ULONG mCount = 0;
    UWORD mRetryCount = 0;
    int mSyncState = STATE_IDLE;
    std::string mMessageText;
    std::string mRefusal;
    cDriverMutex mRangeMutex;
    UBYTE mReplyParam;
    sTickCountdown mReplyCountdown;
    bool mFailed = false;
    bool mTimedOut = false;
    bool mAbortRequested = false;
};

// The progress face every item driver offers.
class iQtProgress : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void progressChanged(float progress);
    void currentFileChanged(QString fileName);
    // The items of this run answered so far, of all it will send (the whole
    // run's progress counts items, not kinds).
    void itemsChanged(int done, int total);
};

class cQtFileSyncDriver : public iQtProgress, public cFileSyncDriver
{
    Q_OBJECT

public:
    explicit cQtFileSyncDriver(UBYTE replyParam);

    void Finished(int state) override;
    void ItemDone() override;

signals:
    void completeSignal();
    void failSignal(QString Reason);
    void invalidFile(QString Reason);

protected:
    // done / total (0 while the total is 0), emitted.
    void EmitProgress();
    void Announce(const QString& name) { emit currentFileChanged(name); }
    // Starts the count of a new run with its total.
    void ResetCount(UWORD total);
    // Counts the item at index once, however often it is sent again.
    void CountItem(ULONG index);

    UWORD mTotal = 0;
    UWORD mDone = 0;

private:
    ULONG mLastCounted = ~ULONG(0);
    int mAnswered = 0;
};
