/*
 * Stores the program parameters and the dry and wet levels of the effect racks in the live state.
 * Here the channel of a message is the rack, and its mix is the index of a program parameter.
 * Messages are read byte by byte, stored, and passed on to listeners only when the store
 * succeeded.
 */
#include "mirror/recipients/processing/fxrecipient.h"

#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cFXRecipient::cFXRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_FX_PARAMS, 256) {}

void cFXRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // The bytes are read directly below, up to the value in bytes 5 and 6, so a short message must
    // be turned away first.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cFXRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE param = msg[2];
    if (param < PARAM_FX_PARAM_VALUE || param > PARAM_FX_WET_LEVEL)
        return;  // other parameters are dropped
    if (SetNVValueForParam(ReadLE16(msg.GetData() + 5), msg[3], msg[4], param, nullptr))
        Inform(msg, sender);
}

void cFXRecipient::SetNVDefaults()
{
    sNVData& s = LiveState(mNVData);
    // Also clears the names, which the copy below depends on. Racks beyond the default list stay
    // zeroed.
    std::memset(s.fx, 0, sizeof(s.fx));
    const auto& racks = FXDefaultRacks();
    for (int r = 0; r < FX_DEFAULT_RACK_COUNT && r < NV_NUM_FX_UNITS; ++r)
    {
        s.fx[r].progType = UBYTE(racks[r].mProgType);
        // Copies at most one byte less than the field, so the last byte keeps its 0 from the
        // memset and a long name is cut but still terminated.
        std::strncpy(s.fx[r].name, racks[r].mName, sizeof(s.fx[r].name) - 1);
    }
}

bool cFXRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    if (param < PARAM_FX_PARAM_VALUE || param > PARAM_FX_WET_LEVEL)
        return false;
    if (channel >= NV_NUM_FX_UNITS)
    {
        LOG_ERROR("cFXRecipient::%s Rack out of range:%d (Param:%d)", "SetNVValueForParam", int(channel), int(param));
        return false;
    }
    sNVFX& fx = LiveState(mNVData).fx[channel];
    const UWORD v = UWORD(value);
    switch (param)
    {
        case PARAM_FX_PARAM_VALUE:
            if (mix >= NV_NUM_FX_PARAMS)
            {
                LOG_ERROR("cFXRecipient::%s Parameter index out of range:%d (Rack:%d)", "SetNVValueForParam", int(mix),
                          int(channel));
                return false;
            }
            fx.params[mix] = v;
            break;
        case PARAM_FX_DRY_LEVEL: fx.level152 = v; break;
        // The wet level. The range check at the top keeps outside parameters from landing here,
        // but one added between the first and the last would.
        default: fx.level150 = v; break;
    }
    return true;
}

ULONG cFXRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param < PARAM_FX_PARAM_VALUE || param > PARAM_FX_WET_LEVEL)
        return 0;
    if (channel >= NV_NUM_FX_UNITS)
    {
        LOG_ERROR("cFXRecipient::%s Rack out of range:%d (Param:%d)", "GetNVValueForParam", int(channel), int(param));
        return 0;
    }
    const sNVFX& fx = LiveState(mNVData).fx[channel];
    switch (param)
    {
        case PARAM_FX_PARAM_VALUE:
            if (mix >= NV_NUM_FX_PARAMS)
            {
                LOG_ERROR("cFXRecipient::%s Parameter index out of range:%d (Rack:%d)", "GetNVValueForParam", int(mix),
                          int(channel));
                return 0;
            }
            return fx.params[mix];
        case PARAM_FX_DRY_LEVEL: return fx.level152;
        default: return fx.level150;
    }
}

// Same packing as the compressor's ranges, maximum in the high 32 bits. Program parameters get 0,
// meaning no range is given.
u64 cFXRecipient::GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const
{
    if (param == PARAM_FX_DRY_LEVEL || param == PARAM_FX_WET_LEVEL)
        return (u64(kFXLevelMax) << 32) | kFXLevelMin;
    return 0;
}

UBYTE cFXRecipient::GetParameterIndexFromProgType(UBYTE progType, eIFXDSPParamType paramType)
{
    // The leading :: is needed: without it the name would find this member instead of the free
    // function.
    return ::GetParameterIndexFromProgType(int(progType), int(paramType));
}
