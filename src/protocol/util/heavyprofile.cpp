/*
 * Measures durations per thread, turns durations into text and manages one lazily created profiler
 * object. Start stamps the calling thread with the wall clock in milliseconds; End, called on that
 * same thread, takes the stamp away and folds the difference into the statistics. Both formatters
 * hand a table of units, largest first, to one shared helper. Separate mutexes guard each entry,
 * the creation and removal of the instance, and the owner thread.
 */
#include "protocol/util/heavyprofile.h"

#include "protocol/wire/log.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

std::atomic<cHeavyProfile*> cHeavyProfile::sInstance{nullptr};

namespace
{

QMutex& InstanceMutex()
{
    static QMutex m;
    return m;
}

struct sDurationStep
{
    uint64_t unit;
    const char* format;
};

// Writes value through the steps in order; the last step is always written.
QString FormatSteps(int64_t value, const sDurationStep* steps, int count)
{
    QString text;
    uint64_t rest;
    if (value < 0)
    {
        text = QStringLiteral("-");
        rest = uint64_t(0) - uint64_t(value);  // magnitude, INT64_MIN included
    }
    else
    {
        rest = uint64_t(value);
    }
    // Units that do not fit are left out: 3600005 ms skips weeks and days, writes "1hours ",
    // leaves 5, skips minutes and seconds and ends as "1hours 5ms". Zero gives "0ms".
    for (int i = 0; i < count - 1; ++i)
    {
        if (rest >= steps[i].unit)
        {
            text += QString::fromLatin1(steps[i].format).arg(rest / steps[i].unit);
            rest %= steps[i].unit;
        }
    }
    text += QString::fromLatin1(steps[count - 1].format).arg(rest);
    return text;
}

}  // namespace

bool cHeavyProfile::cHeavyProfileEntry::Start()
{
    QMutexLocker lock(&mMutex);
    QThread* thread = QThread::currentThread();
    ++mThreadStarts[thread];
    ++mStarts;
    // Taken before this thread is added; afterwards the list could not be empty.
    const bool wasIdle = mOpenThreads.isEmpty();
    if (!wasIdle)
        ++mOverlaps;
    mOpenThreads.append(thread);
    // A second Start on the same thread replaces the first stamp, so the measurement then runs
    // from the later one.
    mStartTimes.insert(thread, QDateTime::currentMSecsSinceEpoch());
    return wasIdle;
}

void cHeavyProfile::cHeavyProfileEntry::End(int64_t endTimeMs)
{
    QMutexLocker lock(&mMutex);
    QThread* thread = QThread::currentThread();
    auto it = mStartTimes.find(thread);
    if (it == mStartTimes.end())
    {
        LOG_ERROR("End called before start");
        return;
    }
    const int64_t duration = endTimeMs - it.value();
    // mMin begins at INT64_MAX, which Min returns until a measurement is closed. Durations of 30
    // and then 10 leave minimum 10, maximum 30, total 40 and last 10.
    mMin = std::min(mMin, duration);
    mMax = std::max(mMax, duration);
    mTotal += duration;
    mLast = duration;
    mOpenThreads.removeAll(thread);
    mStartTimes.erase(it);
}

u64 cHeavyProfile::cHeavyProfileEntry::Overlaps() const
{
    QMutexLocker lock(&mMutex);
    return mOverlaps;
}

u64 cHeavyProfile::cHeavyProfileEntry::Starts() const
{
    QMutexLocker lock(&mMutex);
    return mStarts;
}

u64 cHeavyProfile::cHeavyProfileEntry::ThreadStarts(QThread* thread) const
{
    QMutexLocker lock(&mMutex);
    return mThreadStarts.value(thread, 0);
}

int cHeavyProfile::cHeavyProfileEntry::OpenCount() const
{
    QMutexLocker lock(&mMutex);
    return int(mOpenThreads.size());
}

bool cHeavyProfile::cHeavyProfileEntry::HasOpenStart(QThread* thread) const
{
    QMutexLocker lock(&mMutex);
    return mStartTimes.contains(thread);
}

int64_t cHeavyProfile::cHeavyProfileEntry::Min() const
{
    QMutexLocker lock(&mMutex);
    return mMin;
}

int64_t cHeavyProfile::cHeavyProfileEntry::Max() const
{
    QMutexLocker lock(&mMutex);
    return mMax;
}

int64_t cHeavyProfile::cHeavyProfileEntry::Total() const
{
    QMutexLocker lock(&mMutex);
    return mTotal;
}

int64_t cHeavyProfile::cHeavyProfileEntry::Last() const
{
    QMutexLocker lock(&mMutex);
    return mLast;
}

QString cHeavyProfile::FormatDuration(int64_t milliseconds)
{
    static const sDurationStep steps[] = {
        {604800000ull, "%1weeks "}, {86400000ull, "%1days "}, {3600000ull, "%1hours "},
        {60000ull, "%1min "},       {1000ull, "%1sec "},      {1ull, "%1ms"},
    };
    return FormatSteps(milliseconds, steps, int(std::size(steps)));
}

QString cHeavyProfile::FormatDurationNs(int64_t nanoseconds)
{
    static const sDurationStep steps[] = {
        {60000000000ull, "%1min "},
        {1000000000ull, "%1sec "},
        {1000000ull, "%1ms "},
        {1000ull, "%1us "},
        {1ull, "%1ns"},
    };
    return FormatSteps(nanoseconds, steps, int(std::size(steps)));
}

cHeavyProfile* cHeavyProfile::Instance()
{
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished object, without taking the mutex.
    cHeavyProfile* profile = sInstance.load(std::memory_order_acquire);
    if (profile)
        return profile;
    QMutexLocker lock(&InstanceMutex());
    // Another thread may have created the object while this one waited for the mutex; without this
    // second look there could be two.
    profile = sInstance.load(std::memory_order_relaxed);
    if (!profile)
    {
        profile = new cHeavyProfile;
        sInstance.store(profile, std::memory_order_release);
    }
    return profile;
}

void cHeavyProfile::Destroy()
{
    cHeavyProfile* profile;
    {
        QMutexLocker lock(&InstanceMutex());
        // A repeated Destroy finds null here and deletes nothing. Pointers obtained from Instance
        // earlier must not be used afterwards.
        profile = sInstance.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete profile;
}

void cHeavyProfile::SetOwnerThread()
{
    QMutexLocker lock(&mMutex);
    if (!mOwnerThread)
        mOwnerThread = QThread::currentThread();
}

bool cHeavyProfile::IsOwnerThread() const
{
    QMutexLocker lock(&mMutex);
    return mOwnerThread == QThread::currentThread();
}

void SleepMilliseconds(int milliseconds)
{
    // Cast to unsigned long, a negative value would become a very long sleep.
    if (milliseconds > 0)
        QThread::usleep(static_cast<unsigned long>(milliseconds) * 1000ul);
}

void SleepMicroseconds(int microseconds)
{
    if (microseconds > 0)
        QThread::usleep(static_cast<unsigned long>(microseconds));
}
