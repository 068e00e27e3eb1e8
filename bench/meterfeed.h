// What the page benchmarks share: the process CPU time, and the synthetic
// meter streams (moving levels in type-6 and type-7 messages, a falling
// spectrum with a drifting hump in type-22 analyser messages).
#pragma once

#include <cmath>
#include <sys/resource.h>

#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

namespace meterfeed
{

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline UWORD Code(double db) { return UWORD(0x8000 + int(std::lround(db * 256.0))); }

// Moving levels for every meter type, step n.
inline void Fill(cCMNetMessage& msg, int n)
{
    const ULONG length = msg.GetLength();
    if (msg.mType == 22)
    {
        msg.Clear();
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 33; ++j)
            {
                const double band = double(2 * j + (k % 2));
                const double db = -8.0 - 0.35 * band +
                                  14.0 * std::exp(-std::pow((band - 30.0 - 20.0 * std::sin(0.05 * n)) / 6.0, 2.0));
                WriteLE16(msg.GetData() + 640 + 66 * k + 2 * j, Code(db));
                WriteLE16(msg.GetData() + 904 + 66 * k + 2 * j, Code(db + 4.0));
            }
        for (ULONG o : {702, 768, 704, 834, 836})
            msg[o] = UBYTE(n % 61);
        return;
    }
    for (ULONG o = 0; o + 1 < length; o += 2)
        WriteLE16(msg.GetData() + o, Code(-30.0 + 24.0 * std::sin(0.07 * double(o / 20) + 0.3 * n)));
}

}  // namespace meterfeed
