// Helpers of the library, drive, meter, analyser and GUI recipient tests:
// the shared hub fixture and listeners, and a message builder.
#pragma once

#include "support/hubfixture.h"

// A parameter message of `length` bytes (at least 3): bytes 0 and 1 the
// destination, byte 2 the parameter, the rest zero.
inline cCMNetMessage Message(UBYTE dest, UBYTE param, ULONG length = 7, bool typed = false)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    m.Clear();
    if (length > 0)
        m[0] = dest;
    if (length > 1)
        m[1] = dest;
    if (length > 2)
        m[2] = param;
    m.SetFramingFlag(typed ? 1 : 0);
    return m;
}
