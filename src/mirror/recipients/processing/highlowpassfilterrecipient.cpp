/*
 * Stores the high-pass and low-pass settings of each strip and mends impossible filter types after
 * a whole-state update. Single changes arrive in EntrypointMessage, go through SetNVValueForParam
 * and are forwarded only if accepted. Whole-state updates arrive in EntrypointBaseParamMessage
 * instead, which runs RepairFilters over the live state.
 */
#include "mirror/recipients/processing/highlowpassfilterrecipient.h"

#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UWORD kHPFDefaultFreq = 0x5396;  // 100 Hz
constexpr UWORD kLPFDefaultFreq = 0xb92e;  // 5 kHz
constexpr int kLastRepairedStrip = 71;     // inputs and FX returns
}  // namespace

cHighLowPassFilterRecipient::cHighLowPassFilterRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_HPF_LPF_PARAMS, 256)
{
}

void cHighLowPassFilterRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// Checks the parameter and the channel but not the value: any type byte is stored as it comes, and
// an impossible one stays until the next repair. The mix byte is ignored.
bool cHighLowPassFilterRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param,
                                                     const void* raw)
{
    if (param < PARAM_HPF_IN || param > PARAM_LPF_TYPE)
    {
        LOG_ERROR("cHighLowPassFilterRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param));
        return false;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cHighLowPassFilterRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam",
                  int(channel), int(param));
        return false;
    }
    sNVChannel& ch = LiveState(mNVData).channels[channel];
    const UBYTE b = UBYTE(value);
    switch (param)
    {
        case PARAM_HPF_IN: ch.hpf.in = b; break;
        case PARAM_HPF_FREQ: ch.hpf.freq = UWORD(value); break;
        case PARAM_HPF_TYPE: ch.hpf.type = b; break;
        case PARAM_LPF_IN: ch.lpf.in = b; break;
        case PARAM_LPF_FREQ: ch.lpf.freq = UWORD(value); break;
        case PARAM_LPF_TYPE: ch.lpf.type = b; break;
    }
    return true;
}

ULONG cHighLowPassFilterRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param < PARAM_HPF_IN || param > PARAM_LPF_TYPE)
    {
        LOG_ERROR("cHighLowPassFilterRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
        return 0;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cHighLowPassFilterRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam",
                  int(channel), int(param));
        return 0;
    }
    const sNVChannel& ch = LiveState(mNVData).channels[channel];
    switch (param)
    {
        case PARAM_HPF_IN: return ch.hpf.in;
        case PARAM_HPF_FREQ: return ch.hpf.freq;
        case PARAM_HPF_TYPE: return ch.hpf.type;
        case PARAM_LPF_IN: return ch.lpf.in;
        case PARAM_LPF_FREQ: return ch.lpf.freq;
        // Only the low-pass type can reach this case, because the range test above has refused
        // anything outside the six parameters.
        default: return ch.lpf.type;
    }
}

void cHighLowPassFilterRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    // The length test has to come first, since byte 2 exists only in a message of at least three
    // bytes. Parameter 1 marks the whole-state update; other base parameters leave the filters
    // alone.
    if (msg.GetLength() < 3 || msg[2] != 1)
        return;
    RepairFilters();
}

// Judges the two filters of a strip separately, so a bad high-pass doesn't disturb a good
// low-pass. The changes go straight into the state and no message is sent.
void cHighLowPassFilterRecipient::RepairFilters()
{
    sNVData& s = LiveState(mNVData);
    for (int c = 0; c <= kLastRepairedStrip; ++c)
    {
        sNVChannel& ch = s.channels[c];
        // Types 1 to 3 are kept with their frequency and switch. Type 0 or 4 becomes type 1 at the
        // default frequency, switched off so that the repair doesn't put an unrequested filter
        // into the signal.
        if (ch.hpf.type < 1 || ch.hpf.type > 3)
        {
            ch.hpf.freq = kHPFDefaultFreq;
            ch.hpf.type = 1;
            ch.hpf.in = 0;
        }
        // The low-pass has a single valid type, so any value but 1 brings the defaults back.
        if (ch.lpf.type != 1)
        {
            ch.lpf.freq = kLPFDefaultFreq;
            ch.lpf.type = 1;
            ch.lpf.in = 0;
        }
    }
}
