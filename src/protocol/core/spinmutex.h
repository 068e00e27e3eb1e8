// A short-hold mutex for the hub's ring: the ring is locked only to copy a
// message in or a pointer out, far shorter than a sleep and wake-up, so a
// waiter spins (then yields) instead of sleeping in the kernel.
#pragma once

#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

class cSpinMutex
{
public:
    void lock()
    {
        for (int spins = 0;; ++spins)
        {
            if (!mLocked.exchange(true, std::memory_order_acquire))
                return;
            while (mLocked.load(std::memory_order_relaxed))
            {
                if (spins++ < 64)
                    Pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    bool try_lock()
    {
        return !mLocked.load(std::memory_order_relaxed) && !mLocked.exchange(true, std::memory_order_acquire);
    }
    void unlock() { mLocked.store(false, std::memory_order_release); }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

private:
    std::atomic<bool> mLocked{false};
};
