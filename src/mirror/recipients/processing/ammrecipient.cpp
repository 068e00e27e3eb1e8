/*
 * Applies parameter messages for the automatic mic mixer to its block of the live state and reads
 * the values back. EntrypointMessage decodes a message, SetNVValueForParam stores it, and Inform
 * follows when that returns true. The assigned mask governs the per-channel data: activity and
 * priority can be set only while a channel's assigned bit is set, and assigning or unassigning
 * changes the assigned and active bits together. Changing the mixer count empties the upper 24
 * channels, so the count has to be set before those are assigned.
 */
#include "mirror/recipients/processing/ammrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UWORD kHPFMin = 0x29cb, kHPFMax = 0xb92e;  // 20 Hz to 5 kHz
constexpr UWORD kLPFMin = 0x5853, kLPFMax = 0xdd2e;  // 120 Hz to 20 kHz
constexpr int kFirstSecondMixerChannel = 24;

// The masks cover 48 channels, so the shift has to be done in 64 bits; a 32-bit one would fail
// from channel 32 up. Callers keep n below 48.
inline u64 Bit(int n) { return u64(1) << n; }

// Puts a channel back to its unassigned condition. The assigned bit is what marks it as free; the
// 0 in channels is not a marker that the setter or getter tests.
void ClearAMMChannel(sNVAMM& a, int n)
{
    a.gains[n] = kAMMDefaultPriority;
    a.masks[AMM_MASK_ASSIGNED] &= ~Bit(n);
    a.masks[AMM_MASK_ACTIVE] &= ~Bit(n);
    a.channels[n] = 0;
}
}  // namespace

cAMMRecipient::cAMMRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_AMM_PARAMS, 256) {}

bool cAMMRecipient::IsLongValueParam(UBYTE param) const
{
    // These four apply to the mixer as a whole: their setter cases use only value and ignore
    // channel and mix.
    return param == PARAM_AUTO_MIC_MIXER_COUNT || param == PARAM_AUTO_MIC_MIXER_HPF ||
           param == PARAM_AUTO_MIC_MIXER_LPF || param == PARAM_AUTO_MIC_MIXER_FOLLOW_FADER;
}

void cAMMRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// True lets EntrypointMessage call Inform, and it is also returned when a value is ignored or
// refused with a log. Only an unknown parameter gives false.
bool cAMMRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    sNVAMM& a = LiveState(mNVData).amm;
    const UWORD v = UWORD(value);

    switch (param)
    {
        case PARAM_AUTO_MIC_MIXER_BYPASS:
            if (channel > 1)
            {
                LOG_ERROR("%s PARAM_AUTO_MIC_MIXER_BYPASS AMMNumber out of range (%d)", "SetNVValueForParam",
                          int(channel));
                return true;
            }
            // With one mixer running, a bypass for mixer 1 is accepted but not stored. The index
            // sum relies on the two bypass switches being adjacent.
            if (channel < a.count)
            {
                const UBYTE bypass = v != 0 ? 1 : 0;
                if (a.switches[AMM_SWITCH_BYPASS0 + channel] != bypass)
                    a.switches[AMM_SWITCH_BYPASS0 + channel] = bypass;
            }
            return true;

        case PARAM_AUTO_MIC_MIXER_ASSIGN:
        {
            if (channel >= kAMMNumChannels)
            {
                LOG_ERROR("%s PARAM_AUTO_MIC_MIXER_ASSIGN AMMChannel out of range (%d)", "SetNVValueForParam",
                          int(channel));
                return true;
            }
            const UBYTE input = UBYTE(value);
            const eChannelType type = ChannelType(input);
            const bool stereo = ChannelIsStereo(input);
            // Only a mono input can be taken. On failure the channel keeps its earlier assignment.
            // On success it becomes active at once, and its priority is left as it was, which
            // after an unassign is the default 0x8000.
            if (type == CH_TYPE_INPUT && !stereo)
            {
                a.masks[AMM_MASK_ASSIGNED] |= Bit(channel);
                a.masks[AMM_MASK_ACTIVE] |= Bit(channel);
                a.channels[channel] = input;
            }
            else
            {
                LOG_ERROR("%s PARAM_AUTO_MIC_MIXER_ASSIGN Fail ChannelIndex:%d Type:%d Stereo:%d", "SetNVValueForParam",
                          int(input), int(type), stereo ? 1 : 0);
            }
            return true;
        }

        case PARAM_AUTO_MIC_MIXER_UNASSIGN:
            if (channel >= kAMMNumChannels)
            {
                LOG_ERROR("PARAM_AUTO_MIC_MIXER_UNASSIGN AMMChannel out of range (%d)", int(channel));
                return true;
            }
            // Resetting the priority here means the next input on this channel does not inherit
            // the old one.
            a.gains[channel] = kAMMDefaultPriority;
            a.masks[AMM_MASK_ASSIGNED] &= ~Bit(channel);
            a.masks[AMM_MASK_ACTIVE] &= ~Bit(channel);
            return true;

        case PARAM_AUTO_MIC_MIXER_COUNT:
        {
            const UBYTE oldCount = a.count;
            const UBYTE newCount = UBYTE(value);
            // An unchanged count must leave here, or repeating the current value would wipe
            // channels 24 to 47.
            if ((newCount != 1 && newCount != 2) || newCount == oldCount)
                return true;
            // Channels 24-47 change hands (to the added mixer, or away with the
            // removed one) and start empty.  A stored count other than 1 or 2
            // (only a state image can carry one) is treated as the other value.
            for (int n = kFirstSecondMixerChannel; n < kAMMNumChannels; ++n)
                ClearAMMChannel(a, n);
            // Going from 1 to 2 starts the second mixer with bypass off; going back to 1 leaves
            // its switch at 1. This is written directly, since the bypass case accepts mixer 1
            // only while the count includes it.
            a.switches[AMM_SWITCH_BYPASS1] = newCount == 2 ? 0 : 1;
            a.count = newCount;
            return true;
        }

        case PARAM_AUTO_MIC_MIXER_ACTIVE:
            // Requiring the assigned bit keeps the active mask a subset of the assigned one.
            if (channel < kAMMNumChannels && (a.masks[AMM_MASK_ASSIGNED] & Bit(channel)))
            {
                if (v != 0)
                    a.masks[AMM_MASK_ACTIVE] |= Bit(channel);
                else
                    a.masks[AMM_MASK_ACTIVE] &= ~Bit(channel);
            }
            return true;

        case PARAM_AUTO_MIC_MIXER_PRIORITY:
            if (channel < kAMMNumChannels && (a.masks[AMM_MASK_ASSIGNED] & Bit(channel)))
                a.gains[channel] = v;
            return true;

        case PARAM_AUTO_MIC_MIXER_HPF:
            // Compares the full value, not the 16-bit v: 0x129CB would be cut to 0x29CB and look
            // valid, but is refused here. Both limits are included, and a value outside them
            // leaves the old frequency.
            if (value >= kHPFMin && value <= kHPFMax)
                a.freqs[AMM_FREQ_HPF] = v;
            return true;

        case PARAM_AUTO_MIC_MIXER_LPF:
            if (value >= kLPFMin && value <= kLPFMax)
                a.freqs[AMM_FREQ_LPF] = v;
            return true;

        // Tests the full 32 bits, so 0x10000 counts as on although its low 16 bits are 0.
        case PARAM_AUTO_MIC_MIXER_FOLLOW_FADER: a.switches[AMM_SWITCH_FOLLOW_FADER] = value != 0 ? 1 : 0; return true;

        // Parameters 21 to 27 are accepted without touching the state, so their messages still
        // reach Inform; the getter answers 0 for them.
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27: return true;

        default: LOG_ERROR("cAMMRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param)); return false;
    }
}

ULONG cAMMRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    const sNVAMM& a = LiveState(mNVData).amm;
    switch (param)
    {
        case PARAM_AUTO_MIC_MIXER_BYPASS:
            // Only two mixers have a bypass byte.
            if (channel > 1)
            {
                LOG_ERROR("%s PARAM_AUTO_MIC_MIXER_BYPASS AMMNumber out of range (%d)", "GetNVValueForParam",
                          int(channel));
                return 0;
            }
            return a.switches[AMM_SWITCH_BYPASS0 + channel];
        case PARAM_AUTO_MIC_MIXER_ASSIGN:
        // Assignments cannot be read back through this call.
        case PARAM_AUTO_MIC_MIXER_UNASSIGN: return 0;
        case PARAM_AUTO_MIC_MIXER_COUNT: return a.count;
        case PARAM_AUTO_MIC_MIXER_ACTIVE:
            if (channel >= kAMMNumChannels)
                return 0;
            return (a.masks[AMM_MASK_ACTIVE] >> channel) & 1u;
        case PARAM_AUTO_MIC_MIXER_PRIORITY:
            // An unassigned or out-of-range channel reads as the default priority, whatever gains
            // holds.
            if (channel >= kAMMNumChannels || !(a.masks[AMM_MASK_ASSIGNED] & Bit(channel)))
                return kAMMDefaultPriority;
            return a.gains[channel];
        case PARAM_AUTO_MIC_MIXER_HPF: return a.freqs[AMM_FREQ_HPF];
        case PARAM_AUTO_MIC_MIXER_LPF: return a.freqs[AMM_FREQ_LPF];
        case PARAM_AUTO_MIC_MIXER_FOLLOW_FADER: return a.switches[AMM_SWITCH_FOLLOW_FADER];
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27: return 0;
        default: LOG_ERROR("cAMMRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}
