/*
 * Runs a sync as a state machine driven from two sides: ticks send requests, time the wait and
 * report the end, while replies decide whether an item is done, asked for again or fatal. Start
 * only arms the machine; the next tick asks the subclass for requests until one has something to
 * send, and the reply handler then sets the state a later tick acts on. mCurrentIndex links the
 * two sides: it names the item in flight, and a retry leaves it where it is. Set the range before
 * Start, which rewinds to its first index.
 */
#include "shows/sync/filesyncdriver.h"

#include <algorithm>

#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "shows/sync/syncparams.h"

cFileSyncDriver::cFileSyncDriver(UBYTE replyParam)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_BOTH_TICKS), mReplyParam(replyParam)
{
    mReplyCountdown.Init(0, kTickPeriodMs);
    Register(DEST_SHOWMANAGER, replyParam, 0);
    // The range starts empty, so a Start before a range is set completes on its first tick with
    // nothing sent.
    cFileSyncDriver::SetRange(0, 0);
}

void cFileSyncDriver::PrepareRequest(UBYTE param, ULONG length, bool typed)
{
    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetFramingFlag(typed ? 1 : 0);
    mMessage.SetLength(length);
    mMessage.Clear();
    mMessage[0] = DEST_SHOWMANAGER;
    mMessage[1] = DEST_SHOWMANAGER;
    mMessage[2] = param;
}

// Least significant byte first, whatever the byte order of the host: index 299 (0x12B) goes out as
// 2B 01 00 00.
void cFileSyncDriver::WriteIndex(cCMNetMessage& msg, ULONG index)
{
    for (ULONG i = 0; i < 4; ++i)
        msg[kSyncIndexOffset + i] = UBYTE(index >> (8 * i));
}

UBYTE cFileSyncDriver::ResultOf(const cCMNetMessage& msg) { return msg[kSyncResultOffset]; }

// Busy leaves no text, because the item is tried again. Otherwise the text waits in mRefusal until
// EntrypointMessage sees MSG_RESULT_REFUSED and makes it the message of the failed run.
int cFileSyncDriver::PushRefused(const cCMNetMessage& msg, const QString& what)
{
    const UBYTE result = ResultOf(msg);
    if (result == SM_RESULT_SM_BUSY)
        return MSG_RESULT_RETRY;
    mRefusal = std::string(ShowManagerResultText(result)) + ": " + what.toStdString();
    return MSG_RESULT_REFUSED;
}

ULONG cFileSyncDriver::FirstIndex()
{
    cDriverMutexLocker lock(mRangeMutex);
    return mFirstIndex;
}

void cFileSyncDriver::Start()
{
    if (mSyncState != STATE_IDLE)
        LOG_ERROR("%s mSyncState != STATE_IDLE, mSyncState == %d", "Start", mSyncState);
    mFailed = false;
    mTimedOut = false;
    mAbortRequested = false;
    mRetryCount = 0;
    {
        cDriverMutexLocker lock(mRangeMutex);
        mCurrentIndex = mFirstIndex;
    }
    mSyncState = STATE_SEND;
    mMessageText.clear();
    mRefusal.clear();
}

void cFileSyncDriver::SetRange(ULONG first, ULONG count)
{
    cDriverMutexLocker lock(mRangeMutex);
    mCurrentIndex = mFirstIndex = first;
    mCount = count;
}

void cFileSyncDriver::ActionTick()
{
    // An abort counts only while an item is being sent or waited for; a run that has already
    // reached its end state keeps that outcome.
    if (mAbortRequested && (mSyncState == STATE_SEND || mSyncState == STATE_WAIT_REPLY))
        mSyncState = STATE_ABORT;
    StateMachine();
}

void cFileSyncDriver::StateMachine()
{
    switch (mSyncState)
    {
        case STATE_SEND: Send(); break;
        case STATE_WAIT_REPLY:
            if (mReplyCountdown.Tick())
                mSyncState = STATE_TIME_OUT;
            break;
        // The end states call Finished before going idle, so IsRunning is still true inside the
        // handler, and a Start made from there would be undone by the STATE_IDLE that follows.
        case STATE_COMPLETE:
            Finished(STATE_COMPLETE);
            mSyncState = STATE_IDLE;
            break;
        case STATE_FAIL:
            LOG_ERROR("%s::%s STATE_FAIL", GetName(), "SyncStateMachine");
            Finished(STATE_FAIL);
            mSyncState = STATE_IDLE;
            mFailed = true;
            break;
        case STATE_TIME_OUT:
            LOG_ERROR("%s::%s STATE_TIME_OUT", GetName(), "SyncStateMachine");
            Finished(STATE_TIME_OUT);
            mSyncState = STATE_IDLE;
            mTimedOut = true;
            break;
        case STATE_ABORT:
            LOG_ERROR("%s::%s STATE_ABORT", GetName(), "SyncStateMachine");
            Finished(STATE_ABORT);
            mSyncState = STATE_IDLE;
            break;
        default: break;
    }
}

// Finds the next index that has something to send (within this tick) and
// sends it, or completes.
void cFileSyncDriver::Send()
{
    ULONG end = 0;
    ULONG index = 0;
    {
        // The mutex is released before Request is called, since a subclass may take it there
        // through FirstIndex.
        cDriverMutexLocker lock(mRangeMutex);
        end = mFirstIndex + mCount;
        index = mCurrentIndex;
    }
    // Any nonzero answer, negative ones included, skips the index. With only items 4 and 7 stored
    // in a range from 0, the first call passes over 0 to 3 and sends 4.
    while (index < end && Request(index, mMessage) != 0)
        ++index;
    {
        cDriverMutexLocker lock(mRangeMutex);
        mCurrentIndex = index;
    }
    if (index >= end)
    {
        mSyncState = STATE_COMPLETE;
        return;
    }
    mReplyCountdown.Start(kReplyTimeoutTicks);
    SendSyncSequenceToNetwork(mMessage);
    mSyncState = STATE_WAIT_REPLY;
}

void cFileSyncDriver::Fail(const char* text)
{
    mMessageText = text;
    mSyncState = STATE_FAIL;
}

void cFileSyncDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3 || msg[1] != DEST_SHOWMANAGER || msg[2] != mReplyParam)
        return;
    // A reply that comes when none is awaited, for example after the time-out, is dropped so that
    // it cannot move the index.
    if (mSyncState != STATE_WAIT_REPLY)
    {
        LOG_ERROR("%s this:%p Unexpected param:%d in state:%d", "EntrypointMessage", static_cast<const void*>(this),
                  int(msg[2]), mSyncState);
        return;
    }
    // A short reply leaves the state alone, so the countdown keeps running and ends the wait if no
    // full reply follows.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    ULONG index = 0;
    ULONG end = 0;
    {
        cDriverMutexLocker lock(mRangeMutex);
        index = mCurrentIndex;
        end = mFirstIndex + mCount;
    }
    const UBYTE result = ResultOf(msg);
    int reply = MSG_RESULT_OK;
    switch (result)
    {
        case SM_RESULT_NVDATA_CRC_FAIL:
        case SM_RESULT_VER_FAIL:
        case SM_RESULT_SCENE_CRC_FAIL:
        case SM_RESULT_LIB_CRC_FAIL:
        {
            const char* name = result == SM_RESULT_NVDATA_CRC_FAIL  ? "SM_RESULT_NVDATA_CRC_FAIL"
                               : result == SM_RESULT_VER_FAIL       ? "SM_RESULT_VER_FAIL"
                               : result == SM_RESULT_SCENE_CRC_FAIL ? "SM_RESULT_SCENE_CRC_FAIL"
                                                                    : "SM_RESULT_LIB_CRC_FAIL";
            LOG_ERROR("%s %s Index:%d", "EntrypointMessage", name, int(index));
            Fail(ShowManagerResultText(result));
            return;
        }
        case SM_RESULT_OK:
        case SM_RESULT_FILE_OPEN_ERROR: reply = Reply(result == SM_RESULT_OK, index, msg); break;
        default:
            LOG_ERROR("%s Unhandled error:%d Index:%d", "EntrypointMessage", int(result), int(index));
            reply = Reply(false, index, msg);
            break;
    }
    switch (reply)
    {
        case MSG_RESULT_OK:
        case MSG_RESULT_NEXT:
            mRetryCount = 0;
            ++index;
            ItemDone();
            break;
        case MSG_RESULT_UNKNOWN_ERROR:
            LOG_ERROR("%s::%s MSG_RESULT_UNKNOWN_ERROR", GetName(), "EntrypointMessage");
            [[fallthrough]];
        case MSG_RESULT_RETRY:
            // The index is unchanged, so the next tick sends the same item again. With a limit of
            // 10, the eleventh retry answer in a row fails the run, after eleven sends.
            if (++mRetryCount > RetryLimit())
            {
                LOG_ERROR("%s::%s MSG_RESULT_RETRY Retry limit %d exceeded at index %d", GetName(), "EntrypointMessage",
                          int(mRetryCount), int(index));
                Fail("Error: Retry count exceeded");
                return;
            }
            break;
        case MSG_RESULT_REFUSED:
            LOG_ERROR("%s::%s Refused: %s", GetName(), "EntrypointMessage", mRefusal.c_str());
            mMessageText = mRefusal;
            mSyncState = STATE_FAIL;
            return;
        case MSG_RESULT_CRC_ERROR:
            LOG_ERROR("%s::%s MSG_RESULT_CRC_ERROR", GetName(), "EntrypointMessage");
            Fail("Error: File CRC");
            return;
        case MSG_RESULT_OUT_OF_RANGE:
        default:
            LOG_ERROR("%s::%s MSG_RESULT_OUT_OF_RANGE", GetName(), "EntrypointMessage");
            Fail("Error: Out of range");
            return;
    }
    {
        cDriverMutexLocker lock(mRangeMutex);
        mCurrentIndex = index;
    }
    // With a range of one item, index 0 becomes 1 once answered, which equals the end, so the run
    // completes; a retry stays below the end.
    mSyncState = index < end ? STATE_SEND : STATE_COMPLETE;
}

// ---------------------------------------------------------------------------

cQtFileSyncDriver::cQtFileSyncDriver(UBYTE replyParam) : cFileSyncDriver(replyParam) { emit progressChanged(0.0f); }

void cQtFileSyncDriver::Finished(int state)
{
    switch (state)
    {
        case STATE_COMPLETE: emit completeSignal(); break;
        case STATE_TIME_OUT:
        case STATE_FAIL:
        // A time-out or an abort sets no message text, so the signal then carries an empty string.
        case STATE_ABORT: emit failSignal(QString::fromUtf8(Message())); break;
        default: break;
    }
}

void cQtFileSyncDriver::EmitProgress() { emit progressChanged(mTotal == 0 ? 0.0f : float(mDone) / float(mTotal)); }

void cQtFileSyncDriver::ResetCount(UWORD total)
{
    mTotal = total;
    mDone = 0;
    // No slot has this index, so the first item of a run is counted even when its index is 0.
    mLastCounted = ~ULONG(0);
    mAnswered = 0;
    emit itemsChanged(0, int(total));
}

void cQtFileSyncDriver::ItemDone()
{
    // Answers are counted apart from mDone, which counts items as they are requested. The total
    // sent never falls below the answers: with a total of 2, a third answer gives 3 of 3.
    ++mAnswered;
    emit itemsChanged(mAnswered, std::max(int(mTotal), mAnswered));
}

void cQtFileSyncDriver::CountItem(ULONG index)
{
    // Remembering one index is enough, because within a run the loop only moves upwards and a
    // retry repeats the index just sent.
    if (index == mLastCounted)
        return;
    mLastCounted = index;
    ++mDone;
}
