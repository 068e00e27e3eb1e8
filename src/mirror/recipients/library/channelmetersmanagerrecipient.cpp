/*
 * Keeps the channel-meter thresholds in the mirrored state in step with parameter messages and
 * tells listeners about each change. A message is checked for type, length and parameter, then
 * either writes one field of one threshold or restores the whole factory table. In both cases the
 * incoming message is passed on last, after the state has changed, so a listener that reads back
 * sees the new values. Without state data nothing is stored or announced field by field, but the
 * message still goes out.
 */
#include "mirror/recipients/library/channelmetersmanagerrecipient.h"

#include "mirror/live/livestate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr size_t kRecipientChannels = 256;

// Levels are 0x8000 for 0 dB plus 256 per dB: 0x6C00 is 0x8000 - 20 * 256, so -20 dB. The row
// number is the threshold index used in messages.
constexpr sNVMeterThreshold kFactoryThresholds[NV_NUM_METER_THRESHOLDS] = {
    {0x8C00, 2, 2},  // +12 dB, orange
    {0x8300, 3, 2},  // +3 dB, orange/yellow
    {0x6C00, 5, 2},  // -20 dB, green
    {0x5800, 6, 2},  // -40 dB, green/blue
    {0x4E00, 7, 2},  // -50 dB, blue
};

// Minimum in the low 32 bits, maximum in the high 32: 0 to 9 packs as 0x900000000.
constexpr u64 Range(ULONG min, ULONG max) { return u64(min) | (u64(max) << 32); }

// Null for a parameter other than the three fields; callers dereference the result unchecked, so
// they must limit the parameter first.
UWORD* Field(sNVMeterThreshold& t, UBYTE param)
{
    switch (param)
    {
        case PARAM_CHANNEL_METERS_LEVEL: return &t.level;
        case PARAM_CHANNEL_METERS_COLOUR: return &t.colour;
        case PARAM_CHANNEL_METERS_INTENSITY: return &t.intensity;
        default: return nullptr;
    }
}
}  // namespace

cChannelMetersManagerRecipient::cChannelMetersManagerRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_CHANNEL_METERS_PARAMS, kRecipientChannels),
      mResetMessage(kParamMessageLength, TD_MT_PARAM)
{
    mResetMessage[0] = DEST_CHANNEL_METERS_MANAGER;
    mResetMessage[1] = DEST_CHANNEL_METERS_MANAGER;
}

cChannelMetersManagerRecipient::~cChannelMetersManagerRecipient() = default;

const sNVMeterThreshold (&cChannelMetersManagerRecipient::FactoryThresholds())[5] { return kFactoryThresholds; }

void cChannelMetersManagerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cChannelMetersManagerRecipient::%s Unexpected Length:%u", "EntrypointMessage",
                  unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    const UBYTE param = m[2];
    if (param < PARAM_CHANNEL_METERS_LEVEL || param > PARAM_CHANNEL_METERS_RESET)
        return;

    if (param == PARAM_CHANNEL_METERS_RESET)
    {
        // Must come before the loop, which reads the announced values back from the state.
        ResetToFactory();
        if (mNVData)
        {
            const sNVMeterThreshold* t = mNVData->Data().meterThresholds;
            for (UWORD index = 0; index < NV_NUM_METER_THRESHOLDS; ++index)
            {
                for (UBYTE p = PARAM_CHANNEL_METERS_LEVEL; p <= PARAM_CHANNEL_METERS_INTENSITY; ++p)
                {
                    // Field needs a mutable threshold, and the state is only read here.
                    sNVMeterThreshold copy = t[index];
                    mResetMessage[2] = p;
                    WriteLE16(mResetMessage.GetData() + 3, index);
                    // The colour of threshold 1 after a reset gives bytes 2 to 6 as 13, 1, 0, 3,
                    // 0.
                    WriteLE16(mResetMessage.GetData() + 5, *Field(copy, p));
                    InformListeners(p, index, mResetMessage, sender);
                }
            }
        }
        Inform(msg, sender);
        return;
    }

    const UWORD index = ReadLE16(m + 3);
    const UWORD value = ReadLE16(m + 5);
    // The reset has already returned, so the parameter is 12 to 14 and Field is not null.
    if (index < NV_NUM_METER_THRESHOLDS && mNVData)
        *Field(mNVData->Data().meterThresholds[index], param) = value;
    Inform(msg, sender);
}

void cChannelMetersManagerRecipient::ResetToFactory()
{
    if (!mNVData)
        return;
    for (int i = 0; i < NV_NUM_METER_THRESHOLDS; ++i)
        mNVData->Data().meterThresholds[i] = kFactoryThresholds[i];
}

void cChannelMetersManagerRecipient::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Bytes 2 and 3 are read below, so four bytes are enough here.
    if (msg.GetLength() < 4)
    {
        LOG_ERROR("%s Unexpected Length:%u", "Inform", unsigned(msg.GetLength()));
        return;
    }
    InformListeners(msg[2], msg[3], msg, sender);
}

ULONG cChannelMetersManagerRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void**) const
{
    if (param < PARAM_CHANNEL_METERS_LEVEL || param > PARAM_CHANNEL_METERS_INTENSITY || !mNVData)
        return 0;
    if (channel >= NV_NUM_METER_THRESHOLDS)
    {
        LOG_ERROR("cChannelMetersManagerRecipient::%s Threshold out of range:%d", "GetNVValueForParam", int(channel));
        return 0;
    }
    sNVMeterThreshold copy = mNVData->Data().meterThresholds[channel];
    return *Field(copy, param);
}

u64 cChannelMetersManagerRecipient::GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const
{
    switch (param)
    {
        case PARAM_CHANNEL_METERS_LEVEL: return Range(kMeterLevelMin, kMeterLevelMax);
        case PARAM_CHANNEL_METERS_COLOUR: return Range(0, kMeterColourMax);
        case PARAM_CHANNEL_METERS_INTENSITY: return Range(0, kMeterIntensityMax);
        default: return cCMNetRecipient::GetNVValueRangeForParam(param, mix, channel);
    }
}
