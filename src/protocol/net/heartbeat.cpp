/*
 * Sends periodic heartbeats and detects a silent peer with two workers driven by periods. The
 * sender's timer runs from the start, but a byte goes out only between NewUDPConnectionSlot and
 * ConnectionClosedSlot. The receiver keeps one counter, where 0 means idle: a new connection
 * starts it, received messages refill it and TimerFired lowers it, first raising a warning and at
 * last calling LostComms. The controllers' signals reach the workers as queued slot calls, so the
 * slots change the counter and the armed flag without a lock.
 */
#include "protocol/net/heartbeat.h"

#include "protocol/net/networkconnection.h"
#include "protocol/wire/log.h"

#include <QTimer>

namespace
{

// Both sides count whole periods, so the period must hold: Qt's default
// (coarse) timer may fire up to 5 % early on every period here (measured 950
// ms), which gave the loss 4.8 s after the last message instead of 5 to 6 s.
QTimer* NewHeartbeatTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sender

cLostCommsSenderWorker::cLostCommsSenderWorker(int periodMs) : mPeriodMs(periodMs) {}

void cLostCommsSenderWorker::InitOnThread()
{
    // Created here rather than in the constructor, because a QTimer must be started on the thread
    // it lives on.
    QTimer* timer = NewHeartbeatTimer(this);
    connect(timer, &QTimer::timeout, this, &cLostCommsSenderWorker::TimerFired);
    timer->start(mPeriodMs);
}

void cLostCommsSenderWorker::TimerFired()
{
    // The timer keeps its own rhythm whether armed or not, so the first heartbeat follows arming
    // by anything up to one period.
    if (!mArmed)
        return;
    // Sent from this thread at once: through the link's queue it would wait
    // for the connection's thread, and a second lost there is a second of
    // the console's patience.
    if (cNetworkConnection* connection = cNetworkConnection::Existing())
        connection->SendUDPRawNow(&mHeartbeatByte, 1);
}

void cLostCommsSenderWorker::NewUDPConnectionSlot()
{
    // Arming twice without a close in between changes nothing; the running heartbeat simply goes
    // on.
    if (mArmed)
    {
        LOG_ERROR("Lost Comms Sender already active");
        return;
    }
    mArmed = true;
}

void cLostCommsSenderWorker::ConnectionClosedSlot() { mArmed = false; }

cLostCommsSenderController::cLostCommsSenderController(int periodMs)
    : cThreadController(QThread::HighPriority), mSenderWorker(new cLostCommsSenderWorker(periodMs))
{
    mWorker = mSenderWorker;
    // Connected before StartWorker, so a signal raised as soon as the worker runs already has its
    // receiver.
    connect(this, &cLostCommsSenderController::NewUDPConnectionSignal, mSenderWorker,
            &cLostCommsSenderWorker::NewUDPConnectionSlot);
    connect(this, &cLostCommsSenderController::ConnectionClosedSignal, mSenderWorker,
            &cLostCommsSenderWorker::ConnectionClosedSlot);
    StartWorker(mSenderWorker);
}

// ---------------------------------------------------------------------------
// Receiver

cLostCommsReceiverWorker::cLostCommsReceiverWorker(int periodMs) : mPeriodMs(periodMs) {}

void cLostCommsReceiverWorker::InitOnThread()
{
    // Returns before any timer exists, since a QTimer with an interval of 0 would fire on every
    // pass of the event loop.
    if (mPeriodMs == kHeartbeatPeriodByTick)
        return;
    QTimer* timer = NewHeartbeatTimer(this);
    connect(timer, &QTimer::timeout, this, &cLostCommsReceiverWorker::TimerFired);
    timer->start(mPeriodMs);
}

void cLostCommsReceiverWorker::ReceivedMessageSlot()
{
    // Cleared before the refill, so a message noted while this slot runs posts a new call instead
    // of being absorbed by this one.
    mReceivedPending = false;
    // A call still queued when the connection ended finds 0 here and must not start the countdown
    // again.
    if (mTimeToLive != 0)
        mTimeToLive = kHeartbeatTimeToLive;
}

void cLostCommsReceiverWorker::NewUDPConnectionSlot()
{
    if (mTimeToLive != 0)
    {
        LOG_ERROR("Lost Comms Receiver Unit Already in Use");
        return;
    }
    mTimeToLive = kHeartbeatTimeToLive;
}

void cLostCommsReceiverWorker::ConnectionClosedSlot() { mTimeToLive = 0; }

// Counts one period. With the constants 6 and 5 and no messages, the counter goes 6, 5, 4, 3, 2,
// 1, 0: the warning comes on the second period and the loss on the sixth. As the last message
// falls somewhere inside a period, at 1000 ms that means a loss 5 to 6 s after it.
void cLostCommsReceiverWorker::TimerFired()
{
    if (mTimeToLive == 0)
        return;

    bool checkRecovery = true;
    // A full counter means a message came since the last period, or the connection is new; this
    // step is not logged, so a healthy link leaves the log quiet.
    if (mTimeToLive == kHeartbeatTimeToLive)
    {
        mTimeToLive = kHeartbeatTimeToLive - 1;
    }
    else
    {
        emit LostCommsLog(QStringLiteral("TTL Log - mTimeToLive:%1").arg(mTimeToLive));
        --mTimeToLive;
        if (!mLowTTLWarning && mTimeToLive < kHeartbeatWarningBelow)
        {
            emit LostCommsLog(QStringLiteral("TTL Log - Warning mTimeToLive:%1").arg(mTimeToLive));
            mLowTTLWarning = true;
            emit UnitLowTTLWarning(true);
            checkRecovery = false;
        }
    }

    // Recovery is noticed here and not in ReceivedMessageSlot: a message refills the counter to 6,
    // the next period makes it 5, and only then is the warning withdrawn.
    if (checkRecovery && mLowTTLWarning && mTimeToLive >= kHeartbeatWarningBelow)
    {
        emit LostCommsLog(QStringLiteral("TTL Log - Recovered mTimeToLive:%1").arg(mTimeToLive));
        mLowTTLWarning = false;
        emit UnitLowTTLWarning(false);
    }

    // Later periods return at the top while the counter is 0, so a loss is reported once per
    // connection.
    if (mTimeToLive == 0)
    {
        emit LostCommsLog(QStringLiteral("TTL Log - Lost Comms mTimeToLive:%1").arg(0));
        LogLostComms();
        if (cNetworkConnection* connection = cNetworkConnection::Existing())
            connection->LostComms();
    }
}

void cLostCommsReceiverWorker::LogLostComms()
{
    std::string name;
    if (cNetworkConnection* connection = cNetworkConnection::Existing())
        name = connection->GetConnectedName();
    LOG_INFO("Communication lost to unit - %s", name.c_str());
}

cLostCommsReceiverController::cLostCommsReceiverController(int periodMs)
    : cThreadController(QThread::LowestPriority), mReceiverWorker(new cLostCommsReceiverWorker(periodMs))
{
    mWorker = mReceiverWorker;
    connect(this, &cLostCommsReceiverController::ReceivedMessageSignal, mReceiverWorker,
            &cLostCommsReceiverWorker::ReceivedMessageSlot);
    connect(this, &cLostCommsReceiverController::NewUDPConnectionSignal, mReceiverWorker,
            &cLostCommsReceiverWorker::NewUDPConnectionSlot);
    connect(this, &cLostCommsReceiverController::ConnectionClosedSignal, mReceiverWorker,
            &cLostCommsReceiverWorker::ConnectionClosedSlot);
    connect(mReceiverWorker, &cLostCommsReceiverWorker::UnitLowTTLWarning, this,
            &cLostCommsReceiverController::UnitLowTTLWarning);
    connect(mReceiverWorker, &cLostCommsReceiverWorker::LostCommsLog, this,
            &cLostCommsReceiverController::LostCommsLog);
    StartWorker(mReceiverWorker);
}

void cLostCommsReceiverController::Tick()
{
    // The call queues behind the ReceivedMessageSlot calls already posted to the worker, which
    // gives the order Tick promises; made from the worker's own thread it would deadlock.
    QMetaObject::invokeMethod(mReceiverWorker, &cLostCommsReceiverWorker::TimerFired, Qt::BlockingQueuedConnection);
}

void cLostCommsReceiverController::NoteMessageReceived()
{
    // Only the call that turns the pending flag from false to true raises the signal: of a hundred
    // messages noted before the slot runs, one queues an event and the rest cost an atomic
    // exchange.
    if (mReceiverWorker->MarkReceivedPending())
        emit ReceivedMessageSignal();
}
