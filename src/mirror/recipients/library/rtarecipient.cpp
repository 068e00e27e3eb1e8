/*
 * Keeps the two analyser records in the shared state in step with incoming parameter messages. A
 * message is checked for type and length, split into value, channel, mix and parameter, stored by
 * the setter and then passed on to the listeners. Three display settings share one switches byte,
 * so the setter and the getter rely on the same masks for it.
 */
#include "mirror/recipients/library/rtarecipient.h"

#include "mirror/live/livestate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr size_t kRecipientChannels = 256;
constexpr UBYTE kFreqWeightBit = 0x04;
constexpr UBYTE kBarLineBit = 0x10;
constexpr UBYTE kPeakModeShift = 5;
// 0x03 << 5 is 0x60, which keeps the mode in bits 5 and 6, clear of the 0x04 and 0x10 switches.
constexpr UBYTE kPeakModeMask = 0x03 << kPeakModeShift;
}  // namespace

cRTARecipient::cRTARecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_RTA_PARAMS, kRecipientChannels) {}

cRTARecipient::~cRTARecipient() = default;

void cRTARecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cRTARecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    if (SetNVValueForParam(ReadLE16(m + 5), m[3], m[4], m[2], nullptr))
        Inform(msg, sender);
}

bool cRTARecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void*)
{
    // A bad index or missing state still counts as accepted, so the message reaches the listeners
    // although nothing is stored.
    if (channel >= kRTACount || !mNVData)
        return true;
    sNVRTA& rta = mNVData->Data().rta[channel];
    switch (param)
    {
        case PARAM_RTA_MODE_AND_CHANNEL:
        case PARAM_RTA_SET_MODE:
            rta.value[0] = UBYTE(value);
            // The channel travels in the mix byte, not in the value; GetRTAStatus reads both bytes
            // back.
            rta.value[1] = mix;
            break;
        case PARAM_RTA_FIXED_CHANNEL: rta.value[1] = mix; break;
        case PARAM_RTA_STEREO_MODE: rta.param13 = UBYTE(value); break;
        case PARAM_RTA_AVERAGE: rta.param19 = UWORD(value); break;
        case PARAM_RTA_MAX: rta.param20 = UWORD(value); break;
        case PARAM_RTA_OPACITY: rta.param21 = UBYTE(value); break;
        case PARAM_RTA_BIAS: rta.param22 = UWORD(value); break;
        case PARAM_RTA_FREQ_WEIGHT:
            rta.switches = UBYTE((rta.switches & ~kFreqWeightBit) | ((value & 1u) ? kFreqWeightBit : 0));
            break;
        case PARAM_RTA_BAR_LINE:
            rta.switches = UBYTE((rta.switches & ~kBarLineBit) | ((value & 1u) ? kBarLineBit : 0));
            break;
        case PARAM_RTA_PEAK_MODE:
            // With switches 0x14 and value 2 the result is 0x14 | 0x40 = 0x54. Bits of the value
            // above the lowest two are dropped.
            rta.switches = UBYTE((rta.switches & ~kPeakModeMask) | ((value & 0x03u) << kPeakModeShift));
            break;
        default: break;  // 14, 15, 16, 23, 27 and the rest: accepted, not stored
    }
    return true;
}

ULONG cRTARecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void**) const
{
    // A caller cannot tell this 0 from a stored zero.
    if (channel >= kRTACount || !mNVData)
        return 0;
    const sNVRTA& rta = mNVData->Data().rta[channel];
    switch (param)
    {
        case PARAM_RTA_STEREO_MODE: return rta.param13;
        case PARAM_RTA_AVERAGE: return rta.param19;
        case PARAM_RTA_MAX: return rta.param20;
        case PARAM_RTA_OPACITY: return rta.param21;
        case PARAM_RTA_BIAS: return rta.param22;
        case PARAM_RTA_FREQ_WEIGHT: return (rta.switches & kFreqWeightBit) ? 1 : 0;
        case PARAM_RTA_BAR_LINE: return (rta.switches & kBarLineBit) ? 1 : 0;
        case PARAM_RTA_PEAK_MODE: return (rta.switches & kPeakModeMask) >> kPeakModeShift;
        default: return 0;
    }
}

void cRTARecipient::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Only bytes 2 and 3 are read here, so 4 bytes are enough for a direct call.
    if (msg.GetLength() < 4)
    {
        LOG_ERROR("%s Unexpected Length:%u", "Inform", unsigned(msg.GetLength()));
        return;
    }
    InformListeners(msg[2], msg[3], msg, sender);
}

bool cRTARecipient::GetRTAStatus(UBYTE rtaIndex, UBYTE& followMode, UBYTE& channel) const
{
    if (rtaIndex >= kRTACount)
    {
        LOG_ERROR("cRTARecipient::%s() - Out of range: RTAIndex:%d ", "GetRTAStatus", int(rtaIndex));
        return false;
    }
    // On a false result both output arguments keep what the caller had in them.
    if (!mNVData)
        return false;
    const sNVRTA& rta = mNVData->Data().rta[rtaIndex];
    followMode = rta.value[0];
    channel = rta.value[1];
    return true;
}
