// Helpers of the processing, FX, AMM and mixer configuration recipient tests:
// the shared hub fixture and listeners, and the bytes of a 7-byte parameter
// message.
#pragma once

#include "support/hubfixture.h"

inline QByteArray Bytes7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    return Bytes(Param7(dest, param, channel, mix, value));
}
