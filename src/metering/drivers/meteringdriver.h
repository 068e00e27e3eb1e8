// cMeteringDriver: the meter object QML sees.  The dispatch thread stores
// every new value atomically and marks it unpublished; on the GUI thread's
// 40 ms update tick a pending change becomes one gainChanged().  However
// often the console sends, a meter costs at most one notification per tick,
// and a value that never changes never notifies.
//
// Every driver's QObject parent is the static "MeteringDriverDummyParent";
// the object that creates a driver (strip, holder, manager) deletes it, with
// the global lock held.
//
// cRtaHighestDriver: the larger of two meter drivers' values, GUI thread.
#pragma once

#include <QObject>
#include <atomic>

#include "metering/drivers/meteringdriverbase.h"

class cMeteringDriver : public QObject, public cMeteringDriverBase
{
    Q_OBJECT
    Q_PROPERTY(int gain READ gain NOTIFY gainChanged)

public:
    // Global lock held (the base registers with the hub).
    cMeteringDriver(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side);
    ~cMeteringDriver() override;

    int gain() const { return mGain.load(std::memory_order_relaxed); }
    // Whether a change waits for the next tick.
    bool IsPending() const { return !mPublished.load(std::memory_order_relaxed); }

    // Dispatch thread: one atomic exchange, and on a change a second one.
    void SetGain(GAIN value) override;

signals:
    void gainChanged();

protected slots:
    // GUI thread, every 40 ms: publishes a pending change.
    virtual void UpdateTimer();

private:
    std::atomic<GAIN> mGain{kMeterNoSignal};
    std::atomic<bool> mPublished{true};
};

class cRtaHighestDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int gain READ gain NOTIFY gainChanged)

public:
    // Either driver may be null.
    cRtaHighestDriver(QObject* parent, cMeteringDriver* driver1, cMeteringDriver* driver2);

    int gain() const { return qMax(mValue1, mValue2); }

signals:
    void gainChanged();

private slots:
    void MeteringDriver1GainChanged();
    void MeteringDriver2GainChanged();
    // The driver's last value stays in the maximum.
    void MeteringDriver1Destroyed();
    void MeteringDriver2Destroyed();

private:
    cMeteringDriver* mDriver1;
    cMeteringDriver* mDriver2;
    int mValue1 = kMeterNoSignal;
    int mValue2 = kMeterNoSignal;
};
