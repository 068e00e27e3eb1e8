// Helpers of the processing, FX, AMM and mixer configuration recipient
// tests: a live state with the hub around it, a recording listener and
// message builders (under the names these tests use).
#pragma once

#include "support/hubfixture.h"

using ProcState = LiveFixture;
using Recorder = MessageRecorder;

// A 7-byte parameter message with a 16-bit value.
inline cCMNetMessage PMsg(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    return Param7(dest, param, channel, mix, value);
}

// A 7-byte parameter message with a 32-bit value in bytes 3-6.
inline constexpr auto& PMsgLong = ParamLong;

// A base-parameter broadcast as the hub builds it (type 0).
inline constexpr auto& BaseMsg = BaseParam;

inline QByteArray Bytes7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    return Bytes(PMsg(dest, param, channel, mix, value));
}
