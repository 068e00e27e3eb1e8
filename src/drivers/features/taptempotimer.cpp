/*
 * Each tap reads the clock once, compares it with the time of the tap before and restarts a
 * single-shot timer. A running timer is what marks the earlier tap as still usable, so stopping
 * it, as SetDriver does, discards that tap.
 */
#include "drivers/features/taptempotimer.h"

#include <QTimer>
#include <chrono>

#include "protocol/wire/log.h"

namespace
{
qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

cQtTapTempoTimer::cQtTapTempoTimer(cParamDriver* driver, UWORD shortestMs, UWORD longestMs)
    : QObject(nullptr), mQtParamDriver(driver), mTapTimer(new QTimer(this)), mShortestMs(shortestMs),
      mLongestMs(longestMs), mClock(SteadyMs)
{
    mTapTimer->setSingleShot(true);
    mTapTimer->setTimerType(Qt::PreciseTimer);
    connect(mTapTimer, &QTimer::timeout, this, &cQtTapTempoTimer::TapTimerExpired);
}

cQtTapTempoTimer::~cQtTapTempoTimer()
{
    delete mTapTimer;
    mTapTimer = nullptr;
}

void cQtTapTempoTimer::setValue(UWORD) { Tap(); }

void cQtTapTempoTimer::SetDriver(cParamDriver* driver, UWORD shortestMs, UWORD longestMs)
{
    mTapTimer->stop();
    if (driver != mQtParamDriver)
    {
        mQtParamDriver = driver;
        emit driverChanged();
    }
    mShortestMs = shortestMs;
    mLongestMs = longestMs;
}

void cQtTapTempoTimer::SetClock(Clock clock) { mClock = clock ? std::move(clock) : Clock(SteadyMs); }

bool cQtTapTempoTimer::IsMeasuring() const { return MeasuringAt(mClock()); }

bool cQtTapTempoTimer::MeasuringAt(qint64 now) const
{
    // The timer runs out after the longest interval; the clock decides when
    // the two disagree by a few milliseconds.
    return mTapTimer->isActive() && now - mLastTap <= mLongestMs;
}

void cQtTapTempoTimer::Tap()
{
    // One reading serves the check, the interval and the stored time, so they cannot disagree.
    const qint64 now = mClock();
    if (MeasuringAt(now))
    {
        const qint64 interval = now - mLastTap;
        // With limits 200 and 2000, an interval of 150 writes nothing, yet this tap still becomes
        // the start of the next measurement.
        if (interval >= mShortestMs && interval <= mLongestMs)
        {
            if (mQtParamDriver)
                mQtParamDriver->setValue(UWORD(interval));
            else
                LOG_ERROR("mQtParamDriver == NULL");
        }
    }
    mLastTap = now;
    mTapTimer->start(int(mLongestMs));
}

// Nothing to reset: a single-shot timer is already inactive here, which ends the measurement.
void cQtTapTempoTimer::TapTimerExpired() {}
