// What the meter driver tests share: meter payloads whose every 16-bit word
// holds 0x8000 plus its own byte offset (so a driver's gain is the offset it
// read), a probe that records SetGain, and the mixer configuration of the
// live state.
#pragma once

#include <QList>

#include "metering/drivers/meteringdriverbase.h"
#include "mirror/state/nvdata.h"
#include "support/driverfixture.h"

namespace meter
{

// Payload sizes that hold every place a driver may read.
constexpr ULONG kType6Length = 1056;
constexpr ULONG kType7Length = 1300;
constexpr ULONG kOtherLength = 700;

inline ULONG LengthOfType(UBYTE type) { return type == 6 ? kType6Length : type == 7 ? kType7Length : kOtherLength; }

// Every word at byte o holds 0x8000 + o.
inline cCMNetMessage OffsetPayload(UBYTE type, ULONG length = 0)
{
    cCMNetMessage msg(length ? length : LengthOfType(type), type);
    msg.SetFramingFlag(1);
    for (ULONG o = 0; o + 1 < msg.GetLength(); o += 2)
        WriteLE16(msg.GetData() + o, UWORD(0x8000 + o));
    return msg;
}

// A payload with code `left` at one offset and `right` at another.
inline cCMNetMessage TwoCodes(UBYTE type, UWORD leftOffset, UWORD left, UWORD rightOffset, UWORD right)
{
    cCMNetMessage msg(LengthOfType(type), type);
    msg.SetFramingFlag(1);
    msg.Clear();
    WriteLE16(msg.GetData() + leftOffset, left);
    WriteLE16(msg.GetData() + rightOffset, right);
    return msg;
}

// A full analyser (type-22) payload: every band code `valueCode`, every peak
// `peakCode`, every dominant-band byte `dominant`.
inline cCMNetMessage UniformAnalyserPayload(UWORD valueCode, UWORD peakCode, UBYTE dominant = 7)
{
    constexpr ULONG kLength = 1168;
    cCMNetMessage msg(kLength, 22);
    msg.SetFramingFlag(1);
    msg.Clear();
    for (ULONG o = 640; o < 904; o += 2)
        WriteLE16(msg.GetData() + o, valueCode);
    for (ULONG o = 904; o + 1 < kLength; o += 2)
        WriteLE16(msg.GetData() + o, peakCode);
    for (ULONG o : {702, 704, 768, 834, 836})
        msg[o] = dominant;
    return msg;
}

// A 7-byte parameter message.
inline cCMNetMessage Param(UBYTE dest, UBYTE param, UBYTE ch = 0)
{
    const UBYTE bytes[7] = {dest, dest, param, ch, 0, 0, 0};
    return cCMNetMessage(bytes, 7, 8);
}

class cProbe : public cMeteringDriverBase
{
public:
    using cMeteringDriverBase::cMeteringDriverBase;
    void SetGain(GAIN value) override { gains.append(value); }
    int Last() const { return gains.isEmpty() ? 0x7FFFFFFF : gains.last(); }
    QList<int> gains;
};

// The group count (auxes: 12 minus it) and the stereo flags of matrices 0
// to 2 in the live state.
inline void SetMixLayout(DriverFixture& f, int groups, bool matrix0Stereo = false, bool matrix1Stereo = false,
                         bool matrix2Stereo = false)
{
    cCMNetLocker lock;
    sNVMixerConfig& config = f.Live().mixerConfig;
    config.config[1] = UBYTE(groups);
    config.config[5] = UBYTE(12 - groups);
    ULONG& word = config.stereo[5];  // mix stereo word 1: channels 104 to 135
    const bool flags[3] = {matrix0Stereo, matrix1Stereo, matrix2Stereo};
    for (int m = 0; m < 3; ++m)
    {
        const ULONG bit = 1u << (11 + m);
        word = flags[m] ? (word | bit) : (word & ~bit);
    }
}

}  // namespace meter
