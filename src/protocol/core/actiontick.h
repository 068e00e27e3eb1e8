// The tick thread: every 20 ms it posts a tick message to DEST_REGISTRY,
// alternating between tick list A and tick list B.
#pragma once

#include <atomic>

#include "protocol/core/endpoint.h"
#include "protocol/core/threadcontroller.h"

// Called on the tick thread at every timer event of the tick worker.
class cActionTickParent
{
public:
    virtual ~cActionTickParent() = default;
    virtual void TickHook() = 0;
};

// On both tick lists, so each processed tick message gives back one unit of
// the pending count.
class cActionTickWorker : public cThreadWorker, public cCMNetObject
{
    Q_OBJECT
public:
    static constexpr int kTickPeriodMs = 20;
    static constexpr int kMaxPendingTicks = 3;

    // Builds the two tick messages and posts tick A at once, from the
    // constructing thread.
    explicit cActionTickWorker(cActionTickParent* parent);
    // Leaves both tick lists under the global lock before anything else goes,
    // unless its controller has taken it off them already.
    ~cActionTickWorker() override;
    // Off both tick lists now, under the global lock, on the calling thread;
    // the destructor then takes no lock.
    void LeaveTickLists();

    void InitOnThread() override;
    // Dispatch thread: one tick message was processed.
    void ActionTick() override;
    const char* GetName() const override { return "cActionTickWorker"; }

    // One timer event: the hook, then a tick unless the protocol layer is not
    // running, more than three ticks are pending or the hub holds more than
    // 203 messages.  Public so that tests can step it without the timer.
    void TimerStep();

    int PendingCount() const { return mPendingCount.load(); }
    // 0: tick A is posted next, 1: tick B.
    UBYTE NextTick() const { return mNextTick; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    cCMNetMessage mTickA;
    cCMNetMessage mTickB;
    cActionTickParent* mParent;
    std::atomic<int> mPendingCount{0};
    std::atomic<bool> mOffTickLists{false};
    UBYTE mNextTick = 0;
};

// High-priority thread running one cActionTickWorker.  The parent's TickHook
// runs on that thread and must not take the global lock.
class cActionTickController : public cThreadController
{
    Q_OBJECT
public:
    explicit cActionTickController(cActionTickParent* parent);
    // May run with the global lock held: the worker leaves the tick lists here
    // first (the lock is recursive), so that the tick thread, which this
    // waits for, needs no lock to end.
    ~cActionTickController() override;
    void Start();
    cActionTickWorker* Worker() { return mTickWorker; }

private:
    cActionTickWorker* mTickWorker;
    bool mStarted = false;
};
