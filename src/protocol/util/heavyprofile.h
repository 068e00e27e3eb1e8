// Timing utilities: a per-entry start/end profiler, readable duration texts,
// a process-wide profiler registry and blocking sleeps of the calling thread.
#pragma once

#include "protocol/wire/types.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>

class QThread;

class cHeavyProfile
{
public:
    // Measures the time between a Start and an End made on the same thread.
    // Every operation holds the entry's mutex, so any thread may use it.
    class cHeavyProfileEntry
    {
    public:
        cHeavyProfileEntry() = default;
        cHeavyProfileEntry(const cHeavyProfileEntry&) = delete;
        cHeavyProfileEntry& operator=(const cHeavyProfileEntry&) = delete;

        // Opens a measurement for the calling thread.  True when no other
        // start was open on the entry.
        bool Start();
        // Closes the calling thread's measurement at the given time
        // (milliseconds since the epoch).
        void End(int64_t endTimeMs);

        // Statistics (read under the entry's mutex).
        u64 Overlaps() const;
        u64 Starts() const;
        u64 ThreadStarts(QThread* thread) const;
        int OpenCount() const;  // open starts, one per Start not yet ended
        bool HasOpenStart(QThread* thread) const;
        int64_t Min() const;
        int64_t Max() const;
        int64_t Total() const;
        int64_t Last() const;

    private:
        u64 mOverlaps = 0;
        u64 mStarts = 0;
        QHash<QThread*, u64> mThreadStarts;
        QHash<QThread*, int64_t> mStartTimes;
        QList<QThread*> mOpenThreads;
        int64_t mMin = INT64_MAX;
        int64_t mMax = 0;
        int64_t mTotal = 0;
        int64_t mLast = 0;
        mutable QMutex mMutex;
    };

    // "1days 1hours 1min 1sec 1ms"; a negative duration is written as "-"
    // followed by the text of its magnitude.
    static QString FormatDuration(int64_t milliseconds);
    // "1min 1sec 1ms 1us 1ns"; negative as above.
    static QString FormatDurationNs(int64_t nanoseconds);

    // The registry, created on first use.
    static cHeavyProfile* Instance();
    // Deletes the registry; the next Instance creates a new one.
    static void Destroy();

    // Records the calling thread as the owner when none is recorded yet.
    void SetOwnerThread();
    bool IsOwnerThread() const;

private:
    cHeavyProfile() = default;
    ~cHeavyProfile() = default;

    mutable QMutex mMutex;
    QThread* mOwnerThread = nullptr;

    static std::atomic<cHeavyProfile*> sInstance;
};

// Block the calling thread; a negative time does not block.
void SleepMilliseconds(int milliseconds);
void SleepMicroseconds(int microseconds);
