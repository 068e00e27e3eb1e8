/*
 * Keeps the preamp model settings of the strips in the live state and reads them back by parameter
 * number. A parameter message is parsed and given to SetNVValueForParam, and goes on to Inform
 * only if that call stored something, so a refused write is not announced. The power-on defaults
 * take the same path through the setter but call no Inform. Writes need a channel with the preamp
 * model capability, while reads need only an index inside the table.
 */
#include "mirror/recipients/processing/preampmodelrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cPreampModelRecipient::cPreampModelRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_PREMODEL_PARAMS, 256)
{
}

void cPreampModelRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

void cPreampModelRecipient::SetNVDefaults()
{
    // Offers the defaults to 64 indices without sorting them first: the setter refuses those that
    // have no preamp model, and its result is ignored here.
    for (UWORD ch = 0; ch < 64; ++ch)
    {
        SetNVValueForParam(0, ch, 0, PARAM_PREMODEL_IN, nullptr);
        SetNVValueForParam(0, ch, 0, PARAM_PREMODEL_DRIVE, nullptr);
        SetNVValueForParam(0x6800, ch, 0, PARAM_PREMODEL_TRIM, nullptr);
        SetNVValueForParam(0, ch, 0, PARAM_PREMODEL_TYPE, nullptr);
        SetNVValueForParam(ch == 14 ? 2 : 0, ch, 0, PARAM_PREMODEL_MODE, nullptr);
    }
}

bool cPreampModelRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    // Only channels whose type has a preamp model (the inputs); the type of
    // any index outside the table reads as none.
    if (!ChannelHasCaps(channel, CH_CAP_PREAMP_MODEL) || channel >= NV_NUM_CHANNELS)
        return false;
    sNVPreampModel& m = LiveState(mNVData).channels[channel].preampModel;
    // Values are cut to the width of the field, not clamped: 0x0123 is stored as 0x23 in a byte
    // field and stays 0x0123 in param16 and trim, the two word fields.
    const UBYTE b = UBYTE(value);
    const UWORD w = UWORD(value);
    switch (param)
    {
        case PARAM_PREMODEL_IN: m.in = b; return true;
        case PARAM_PREMODEL_MODE: m.mode = b; return true;
        case PARAM_PREMODEL_14: m.param14 = b; return true;
        case PARAM_PREMODEL_15: m.param15 = b; return true;
        case PARAM_PREMODEL_16: m.param16 = w; return true;
        case PARAM_PREMODEL_17: m.param17 = b; return true;
        case PARAM_PREMODEL_18: m.param18 = b; return true;
        case PARAM_PREMODEL_TRIM: m.trim = w; return true;
        case PARAM_PREMODEL_TYPE: m.type = b; return true;
        case PARAM_PREMODEL_DRIVE: m.drive = b; return true;
        // PARAM_PREMODEL_19 ends up here too, so writing it is logged and refused although the
        // getter returns it.
        default:
            LOG_ERROR("cPreampModelRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param));
            return false;
    }
}

ULONG cPreampModelRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    // Must come before the table access below. A returned 0 can also be a stored value, so a
    // caller cannot tell a bad channel from it.
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cPreampModelRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                  int(param));
        return 0;
    }
    const sNVPreampModel& m = LiveState(mNVData).channels[channel].preampModel;
    switch (param)
    {
        case PARAM_PREMODEL_IN: return m.in;
        case PARAM_PREMODEL_MODE: return m.mode;
        case PARAM_PREMODEL_14: return m.param14;
        case PARAM_PREMODEL_15: return m.param15;
        case PARAM_PREMODEL_16: return m.param16;
        case PARAM_PREMODEL_17: return m.param17;
        case PARAM_PREMODEL_18: return m.param18;
        case PARAM_PREMODEL_19: return m.param19;
        case PARAM_PREMODEL_TRIM: return m.trim;
        case PARAM_PREMODEL_TYPE: return m.type;
        case PARAM_PREMODEL_DRIVE: return m.drive;
        default: LOG_ERROR("cPreampModelRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}
