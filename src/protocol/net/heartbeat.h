// The heartbeat: an empty type-5 message over UDP once a period while a
// connection is up, and a time to live that every received message resets
// and every period counts down; at 0 the connection is declared lost.
// Sender and receiver each run on a thread of their own.
#pragma once

#include "protocol/core/threadcontroller.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/types.h"

#include <QString>

#include <atomic>

class QTimer;

constexpr int kHeartbeatPeriodMs = 1000;
constexpr UBYTE kHeartbeatTimeToLive = 6;
constexpr UBYTE kHeartbeatWarningBelow = 5;
constexpr UBYTE kHeartbeatMessageType = TD_MT_HEARTBEAT;
// A period of 0: the receiver keeps no timer of its own; each Tick() of its
// controller is one period (a clock the caller drives, as tests do).
constexpr int kHeartbeatPeriodByTick = 0;

class cLostCommsSenderWorker : public cThreadWorker
{
    Q_OBJECT
public:
    explicit cLostCommsSenderWorker(int periodMs = kHeartbeatPeriodMs);

    bool IsArmed() const { return mArmed; }

public slots:
    void InitOnThread() override;
    void TimerFired();
    void NewUDPConnectionSlot();
    void ConnectionClosedSlot();

private:
    bool mArmed = false;
    UBYTE mHeartbeatByte = kHeartbeatMessageType;
    int mPeriodMs;
};

class cLostCommsSenderController : public cThreadController
{
    Q_OBJECT
public:
    explicit cLostCommsSenderController(int periodMs = kHeartbeatPeriodMs);

signals:
    void NewUDPConnectionSignal();
    void ConnectionClosedSignal();

private:
    cLostCommsSenderWorker* mSenderWorker;
};

class cLostCommsReceiverWorker : public cThreadWorker
{
    Q_OBJECT
public:
    explicit cLostCommsReceiverWorker(int periodMs = kHeartbeatPeriodMs);

    UBYTE TimeToLive() const { return mTimeToLive; }
    bool IsWarning() const { return mLowTTLWarning; }
    void LogLostComms();

    // Received messages arrive in bursts from the connection thread; at most
    // one ReceivedMessageSlot call is outstanding at a time.  Returns true
    // when the caller should raise the signal.
    bool MarkReceivedPending() { return !mReceivedPending.exchange(true); }

signals:
    void UnitLowTTLWarning(bool);
    void LostCommsLog(QString logEntry);

public slots:
    void InitOnThread() override;
    void TimerFired();
    void ReceivedMessageSlot();
    void NewUDPConnectionSlot();
    void ConnectionClosedSlot();

private:
    UBYTE mTimeToLive = 0;
    bool mLowTTLWarning = false;
    int mPeriodMs;
    std::atomic<bool> mReceivedPending{false};
};

class cLostCommsReceiverController : public cThreadController
{
    Q_OBJECT
public:
    explicit cLostCommsReceiverController(int periodMs = kHeartbeatPeriodMs);

    // A message has arrived on either link (any thread).
    void NoteMessageReceived();
    // One period of a receiver made with kHeartbeatPeriodByTick: the
    // worker counts it on its thread, after every message noted before,
    // and this returns once it has (not from the worker's thread).
    void Tick();

signals:
    void ReceivedMessageSignal();
    void NewUDPConnectionSignal();
    void ConnectionClosedSignal();
    void UnitLowTTLWarning(bool);
    void LostCommsLog(QString logEntry);

private:
    cLostCommsReceiverWorker* mReceiverWorker;
};
