// A tap-tempo button's timer: measures the time between two taps and writes
// it, in milliseconds, into a parameter driver (a delay effect's tap delay,
// or the console's global tap tempo).  A first tap, or one after the longest
// interval has passed, only starts a measurement; each further tap within
// the longest interval writes one interval when it lies within the limits.
//
// GUI thread only: taps come from QML, and the driver's setValue hands the
// value to the dispatch thread as every parameter driver does.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "drivers/faces/paramdriverfaces.h"
#include "protocol/wire/types.h"

class QTimer;

class cQtTapTempoTimer : public QObject
{
    Q_OBJECT
    // Reading gives 0; writing any value is a tap.
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(cParamDriver* driver READ driver NOTIFY driverChanged)

public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    // No QObject parent; driver may be null.
    cQtTapTempoTimer(cParamDriver* driver, UWORD shortestMs, UWORD longestMs);
    ~cQtTapTempoTimer() override;

    UWORD value() const { return 0; }
    void setValue(UWORD value);
    cParamDriver* driver() const { return mQtParamDriver; }

    // Stops a measurement; a different driver is stored and announced; the
    // limits are stored.
    void SetDriver(cParamDriver* driver, UWORD shortestMs, UWORD longestMs);
    // Replaces the steady clock (tests).
    void SetClock(Clock clock);
    // Whether a tap is waiting for the next one.
    bool IsMeasuring() const;
    UWORD ShortestMs() const { return mShortestMs; }
    UWORD LongestMs() const { return mLongestMs; }

public slots:
    void Tap();

signals:
    void valueChanged();  // never emitted: the value always reads 0
    void driverChanged();

private slots:
    void TapTimerExpired();

private:
    bool MeasuringAt(qint64 now) const;

    QPointer<cParamDriver> mQtParamDriver;  // null once its owner deleted it
    QTimer* mTapTimer;
    UWORD mShortestMs;
    UWORD mLongestMs;
    Clock mClock;
    qint64 mLastTap = 0;
};
