/*
 * Holds the graphic EQ of each strip: a switch, a type and one gain for each band. A message is
 * unpacked, checked and stored by SetNVValueForParam, then forwarded through Inform only if it was
 * accepted. The mix byte selects the band and matters for the gain parameter alone.
 */
#include "mirror/recipients/processing/geqrecipient.h"

#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cGEQRecipient::cGEQRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_GEQ_PARAMS, 256) {}

void cGEQRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// Fills the state directly without informing listeners; the EQ ends up switched off with the same
// gain in each band.
void cGEQRecipient::SetNVDefaults()
{
    sNVData& s = LiveState(mNVData);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        sNVGEQ& g = s.channels[c].geq;
        for (int b = 0; b < kGEQNumBands; ++b)
            g.gains[b] = 0x8000;
        g.in = 0;
        g.type = 0;
    }
}

bool cGEQRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    if (param < PARAM_GEQ_IN || param > PARAM_GEQ_BAND_GAIN)
    {
        LOG_ERROR("cGEQRecipient::EntrypointMessage PARAM_GEQ_TYPE Unknown Param:%d", int(param));
        return false;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cGEQRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                  int(param));
        return false;
    }
    sNVGEQ& g = LiveState(mNVData).channels[channel].geq;
    switch (param)
    {
        // Stored as exactly 0 or 1, judged on the low 16 bits: 0x0100 counts as on, though its low
        // byte is 0, and 0x10000 counts as off.
        case PARAM_GEQ_IN: g.in = UWORD(value) != 0 ? 1 : 0; break;
        case PARAM_GEQ_TYPE: g.type = UBYTE(value); break;
        // The range test at the top leaves only the band gain for this case. The band comes from
        // the message, so it is checked before it indexes the gains; band 30 is the last one
        // accepted, and 31 is logged and refused.
        default:
            if (mix >= kGEQNumBands)
            {
                LOG_ERROR("cGEQRecipient::%s Band out of range:%d", "SetNVValueForParam", int(mix));
                return false;
            }
            g.gains[mix] = UWORD(value);
            break;
    }
    return true;
}

// An unknown parameter gives 0xFFFFFFFF, which no stored 16-bit gain can equal, but a bad channel
// or band gives 0, which can also be a real value.
ULONG cGEQRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param < PARAM_GEQ_IN || param > PARAM_GEQ_BAND_GAIN)
    {
        LOG_ERROR("cGEQRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
        return 0xFFFFFFFFu;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cGEQRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                  int(param));
        return 0;
    }
    const sNVGEQ& g = LiveState(mNVData).channels[channel].geq;
    switch (param)
    {
        case PARAM_GEQ_IN: return g.in;
        case PARAM_GEQ_TYPE: return g.type;
        default:
            if (mix >= kGEQNumBands)
            {
                LOG_ERROR("cGEQRecipient::%s Band out of range:%d", "GetNVValueForParam", int(mix));
                return 0;
            }
            return g.gains[mix];
    }
}
