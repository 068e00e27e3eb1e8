// The mutex of a driver's or a cache's own state.
//
// Lock order: the global lock (LockCMNet), then the tick lists, then a driver
// mutex.  Holding a driver mutex, a thread takes no global lock, sends nothing,
// asks for no scan, makes no registration and emits no signal.  Each held
// cDriverMutex is counted for its thread, so that the Debug tree stops at the
// first LockCMNet, CMNetRequestScan or cCMNetObject::Send made while one is
// held, instead of deadlocking some day under load.
#pragma once

#include <mutex>

#include "protocol/core/endpoint.h"

// A plain (not recursive) mutex, usable with std::lock_guard and
// std::unique_lock.
class cDriverMutex
{
public:
    cDriverMutex() = default;
    cDriverMutex(const cDriverMutex&) = delete;
    cDriverMutex& operator=(const cDriverMutex&) = delete;

    void lock()
    {
        mMutex.lock();
        CMNetDriverMutexAcquired();
    }
    bool try_lock()
    {
        if (!mMutex.try_lock())
            return false;
        CMNetDriverMutexAcquired();
        return true;
    }
    void unlock()
    {
        CMNetDriverMutexReleased();
        mMutex.unlock();
    }

private:
    std::mutex mMutex;
};

using cDriverMutexLocker = std::lock_guard<cDriverMutex>;
