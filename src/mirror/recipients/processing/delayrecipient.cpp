/*
 * Stores the on state and time of each channel's delay, and one PAFL delay that belongs to no
 * channel, in the live state. A message is decoded, stored by SetNVValueForParam and passed on to
 * listeners only if the store succeeded. The getter follows the same split between channel
 * parameters and the PAFL one.
 */
#include "mirror/recipients/processing/delayrecipient.h"

#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cDelayRecipient::cDelayRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_DELAY_PARAMS, 256) {}

void cDelayRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

void cDelayRecipient::SetNVDefaults()
{
    sNVData& s = LiveState(mNVData);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        s.channels[c].delay.in = 0;
        s.channels[c].delay.time = 0;
    }
}

// The channel is checked inside the two channel cases and not up front, because the PAFL time has
// no channel and must not be refused for one. Values are cut to the width of their field and not
// clamped.
bool cDelayRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    sNVData& s = LiveState(mNVData);
    switch (param)
    {
        case PARAM_DELAY_PAFL_TIME: s.mixerSwitches.paflDelay = UWORD(value); return true;
        case PARAM_DELAY_IN:
        case PARAM_DELAY_TIME:
            if (channel >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("cDelayRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                          int(param));
                return false;
            }
            if (param == PARAM_DELAY_IN)
                s.channels[channel].delay.in = UBYTE(value);
            else
                s.channels[channel].delay.time = UWORD(value);
            return true;
        default: LOG_ERROR("cDelayRecipient::EntrypointMessage Unknown Param:%d", int(param)); return false;
    }
}

// A bad channel returns 0, which is also a valid reading, while an unknown parameter returns
// 0xFFFFFFFF. Both are logged.
ULONG cDelayRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    const sNVData& s = LiveState(mNVData);
    switch (param)
    {
        case PARAM_DELAY_PAFL_TIME: return s.mixerSwitches.paflDelay;
        case PARAM_DELAY_IN:
        case PARAM_DELAY_TIME:
            if (channel >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("cDelayRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                          int(param));
                return 0;
            }
            return param == PARAM_DELAY_IN ? s.channels[channel].delay.in : s.channels[channel].delay.time;
        default:
            LOG_ERROR("cDelayRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
            return 0xFFFFFFFFu;
    }
}
