// A countdown in ticks of the tick thread: started with a count, it expires
// on the count-th Tick; started with 0 it expires on every Tick.
#pragma once

#include <cstdint>

struct sTickCountdown
{
    uint64_t period = 0;     // tick length, ms
    uint64_t remaining = 0;  // ticks
    uint64_t reload = 0;     // ticks

    void Init(uint64_t count, uint64_t tickPeriod)
    {
        period = tickPeriod;
        remaining = reload = count;
    }
    void Start(uint64_t count) { remaining = reload = count; }
    // True when the countdown has run out (at once while it stands at 0).
    bool Tick()
    {
        if (remaining == 0)
            return true;
        return --remaining == 0;
    }
    void Restart() { remaining = reload; }
};
