#include "protocol/core/actiontick.h"

#include <QTimerEvent>

#include "protocol/core/system.h"

namespace
{
constexpr ULONG kTickMessageLength = 8;
}

cActionTickWorker::cActionTickWorker(cActionTickParent* parent)
    : cThreadWorker(), cCMNetObject(CMNET_OBJ_SCAN_ON_BOTH_TICKS), mTickA(kTickMessageLength, TD_MT_PARAM),
      mParent(parent)
{
    setObjectName("ActionTickWorker");
    mTickA.Clear();
    mTickA[0] = DEST_REGISTRY;
    mTickA[1] = DEST_REGISTRY;
    mTickA[2] = PARAM_BASE_TICK_A;
    mTickB = mTickA;
    mTickB[2] = PARAM_BASE_TICK_B;
    mPendingCount.store(1);
    if (!PostMessageToSystem(mTickA))
        mPendingCount.fetch_sub(1);
    mNextTick = 1;
}

cActionTickWorker::~cActionTickWorker()
{
    // The dispatch thread must not tick a half-destroyed worker.
    LeaveTickLists();
}

void cActionTickWorker::LeaveTickLists()
{
    if (mOffTickLists.exchange(true) || !gCMNetSystem)
        return;
    cCMNetLocker lock;
    gCMNetSystem->RemoveFromTickListA(this);
    gCMNetSystem->RemoveFromTickListB(this);
}

void cActionTickWorker::InitOnThread() { startTimer(kTickPeriodMs, Qt::PreciseTimer); }

void cActionTickWorker::ActionTick() { mPendingCount.fetch_sub(1); }

void cActionTickWorker::timerEvent(QTimerEvent*) { TimerStep(); }

void cActionTickWorker::TimerStep()
{
    if (mParent)
        mParent->TickHook();
    if (!IsCMNetRunning())
        return;
    if (mPendingCount.load() > kMaxPendingTicks ||
        NumberOfMessagesInBuffer() > cCMNetSystem::kMaxMessagesBeforeTickSkip)
        return;
    mPendingCount.fetch_add(1);
    // A tick the hub refuses is never processed: give its unit back, so that
    // lost ticks cannot stop the ticking for good.  The same tick is due again.
    if (!PostMessageToSystem(mNextTick ? mTickB : mTickA))
    {
        mPendingCount.fetch_sub(1);
        return;
    }
    mNextTick ^= 1;
}

cActionTickController::cActionTickController(cActionTickParent* parent)
    : cThreadController(QThread::HighPriority), mTickWorker(new cActionTickWorker(parent))
{
    mWorker = mTickWorker;
}

cActionTickController::~cActionTickController()
{
    mTickWorker->LeaveTickLists();
    mThread.quit();
    mThread.wait();
    if (!mStarted)
        delete mTickWorker;  // never moved to the thread, so never deleted there
}

void cActionTickController::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    StartWorker(mTickWorker);
}
