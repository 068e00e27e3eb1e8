/*
 * Translates monitor parameters to and from fields of the shared state. A message is unpacked by
 * DeserialiseParamChMixVal and handed to SetNVValueForParam, and listeners are informed only when
 * that returns true. The setter, the getter and the range lookup each try MonitorSwitchBit before
 * their own switch, so an on/off parameter added there is handled by all three. Channel and mix
 * play no part in these three.
 */
#include "mirror/recipients/surface/monitorrecipient.h"

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 35;
constexpr ULONG kRecipientChannels = 256;

// The bit of the monitor switch byte (byte 24 of the mixer switch block)
// that a switch parameter owns; 0 for none.
UBYTE MonitorSwitchBit(UBYTE param)
{
    // The bits do not follow the parameter numbers (17 owns bit 6, 18 bit 5, 19 bit 4), so they
    // cannot be computed with a shift.
    switch (param)
    {
        case cMonitorRecipient::PARAM_MONITOR_PAFL_ADDITIVE: return 1u << 1;
        case cMonitorRecipient::PARAM_MONITOR_SELECTION_FOLLOWS_PAFL: return 1u << 2;
        case cMonitorRecipient::PARAM_MONITOR_LR_TO_PAFL: return 1u << 3;
        case cMonitorRecipient::PARAM_MONITOR_INPUT_AFL: return 1u << 4;
        case cMonitorRecipient::PARAM_MONITOR_OUTPUT_AFL: return 1u << 5;
        case cMonitorRecipient::PARAM_MONITOR_PAFL_FOLLOWS_MIX: return 1u << 6;
        case cMonitorRecipient::PARAM_MONITOR_INPUT_OVERRIDES_MIX: return 1u << 7;
        default: return 0;
    }
}
// Switch bit 8: bit 0 of the byte after the monitor switch byte.
constexpr UBYTE kExtInputMuteBit = 0x01;

// The operators promote to int, so the casts bring the result back to a byte. Clearing 0x02 in
// 0x0A leaves 0x08 and the other switches as they were.
void SetBit(UBYTE& byte, UBYTE bit, bool on) { byte = on ? UBYTE(byte | bit) : UBYTE(byte & ~bit); }

// Minimum in the low half, maximum in the high half: Range(0, 1) is 0x100000000. The maximum is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
constexpr u64 Range(ULONG minimum, ULONG maximum) { return u64(minimum) | (u64(maximum) << 32); }
}  // namespace

cMonitorRecipient::cMonitorRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels) {}

cMonitorRecipient::~cMonitorRecipient() = default;

bool cMonitorRecipient::IsLongValueParam(UBYTE param) const
{
    // Unlisted parameters count as long, so a new 16-bit one must be added here.
    switch (param)
    {
        case PARAM_MONITOR_PAFL_SELECT_CHANNEL:
        case PARAM_MONITOR_PAFL_SELECT_DCA:
        case PARAM_MONITOR_SIGGEN_TYPE:
        case PARAM_MONITOR_SIGGEN_FREQUENCY:
        case PARAM_MONITOR_SIGGEN_LEVEL:
        case PARAM_MONITOR_SIGGEN_MUTE: return false;
        default: return true;
    }
}

void cMonitorRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, message))
        return;
    // No parameter here uses trailing data, hence the null raw pointer.
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(message, sender);
}

bool cMonitorRecipient::SetNVValueForParam(ULONG value, UWORD, UBYTE, UBYTE param, const void*)
{
    // Without a state even the parameters that store nothing return false, so listeners are not
    // informed.
    if (mNVData == nullptr)
        return false;
    sNVData& nv = mNVData->Data();
    sNVMixerSwitches& sw = nv.mixerSwitches;
    // Zero means the parameter owns no bit in the switch byte and falls through to the switch
    // below.
    if (const UBYTE bit = MonitorSwitchBit(param))
    {
        // Bit 0 of the value decides: 3 switches on, 2 switches off.
        SetBit(sw.monitorSwitches, bit, value & 1u);
        return true;
    }
    switch (param)
    {
        case PARAM_MONITOR_PAFL_SELECT_CHANNEL:
        // Nothing is stored, but true lets the selection reach the listeners.
        case PARAM_MONITOR_PAFL_SELECT_DCA: return true;
        // Values are narrowed to the field, not clamped to the range reported below: 0x19800 would
        // be stored as 0x9800.
        case PARAM_MONITOR_EXT_INPUT_TRIM: sw.monitorParam22 = UWORD(value); return true;
        // The ninth switch does not fit in the first byte, so it is handled apart from
        // MonitorSwitchBit here and in the getter.
        case PARAM_MONITOR_EXT_INPUT_MUTE: SetBit(sw.monitorSwitches2, kExtInputMuteBit, value & 1u); return true;
        case PARAM_MONITOR_PAFL_OUTPUT_TRIM: sw.monitorParam24 = UWORD(value); return true;
        case PARAM_MONITOR_PAFL_TRIM: sw.monitorParam25 = UWORD(value); return true;
        case PARAM_MONITOR_SIGGEN_TYPE: sw.monitorParam27 = UBYTE(value); return true;
        case PARAM_MONITOR_SIGGEN_FREQUENCY: sw.monitorParam28 = UWORD(value); return true;
        case PARAM_MONITOR_SIGGEN_LEVEL: sw.monitorParam29 = UWORD(value); return true;
        case PARAM_MONITOR_SIGGEN_MUTE: sw.monitorParam30 = UBYTE(value); return true;
        case PARAM_MONITOR_GLOBAL_TAP_TEMPO: nv.monitorWord = UWORD(value); return true;
        default: LOG_ERROR("%s Unhandled Param:%d", "SetNVValueForParam", int(param)); return false;
    }
}

ULONG cMonitorRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void**) const
{
    // A missing state reads as 0, the same as a stored zero.
    if (mNVData == nullptr)
        return 0;
    const sNVData& nv = mNVData->Data();
    const sNVMixerSwitches& sw = nv.mixerSwitches;
    if (const UBYTE bit = MonitorSwitchBit(param))
        return (sw.monitorSwitches & bit) != 0 ? 1 : 0;
    switch (param)
    {
        case PARAM_MONITOR_PAFL_SELECT_CHANNEL:
        // The setter stores at most 16 bits, so all bits set cannot be mistaken for a stored
        // value.
        case PARAM_MONITOR_PAFL_SELECT_DCA: return 0xFFFFFFFFu;
        case PARAM_MONITOR_EXT_INPUT_TRIM: return sw.monitorParam22;
        case PARAM_MONITOR_EXT_INPUT_MUTE: return (sw.monitorSwitches2 & kExtInputMuteBit) != 0 ? 1 : 0;
        case PARAM_MONITOR_PAFL_OUTPUT_TRIM: return sw.monitorParam24;
        case PARAM_MONITOR_PAFL_TRIM: return sw.monitorParam25;
        case PARAM_MONITOR_SIGGEN_TYPE: return sw.monitorParam27;
        case PARAM_MONITOR_SIGGEN_FREQUENCY: return sw.monitorParam28;
        case PARAM_MONITOR_SIGGEN_LEVEL: return sw.monitorParam29;
        case PARAM_MONITOR_SIGGEN_MUTE: return sw.monitorParam30;
        case PARAM_MONITOR_GLOBAL_TAP_TEMPO: return nv.monitorWord;
        default: LOG_ERROR("%s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}

u64 cMonitorRecipient::GetNVValueRangeForParam(UBYTE param, UBYTE, UWORD) const
{
    if (MonitorSwitchBit(param) != 0)
        return Range(0, 1);
    switch (param)
    {
        // The limits lie 0x1800 either side of 0x8000, packed as 0x0000980000006800.
        case PARAM_MONITOR_EXT_INPUT_TRIM: return Range(0x6800, 0x9800);
        case PARAM_MONITOR_PAFL_OUTPUT_TRIM: return Range(0, 0x8A00);
        case PARAM_MONITOR_PAFL_TRIM: return Range(0x6800, 0x8000);
        default:  // 23 (0-0) and everything outside 14-25
            // Zero is also what Range(0, 0) packs to, so a caller cannot tell a missing range from
            // an empty one.
            return 0;
    }
}
