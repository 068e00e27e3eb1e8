// DEST_CHANNEL_METERS_MANAGER: the five channel-meter thresholds of the
// state (level, colour and intensity of each) and the reset to the factory
// thresholds.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetObject;
class cNVData;
struct sNVMeterThreshold;

enum eChannelMetersManagerParam : UBYTE
{
    PARAM_CHANNEL_METERS_LEVEL = 12,  // channel = threshold 0-4
    PARAM_CHANNEL_METERS_COLOUR = 13,
    PARAM_CHANNEL_METERS_INTENSITY = 14,
    PARAM_CHANNEL_METERS_RESET = 15,  // all five back to the factory table
    NUMBER_OF_CHANNEL_METERS_PARAMS = 16,
};

constexpr UWORD kMeterLevelMin = 0x4E00;  // -50 dB
constexpr UWORD kMeterLevelMax = 0xBC00;  // +60 dB
constexpr UWORD kMeterColourMax = 9;
constexpr UWORD kMeterIntensityMax = 2;

class cChannelMetersManagerRecipient : public cCMNetRecipient
{
public:
    explicit cChannelMetersManagerRecipient(cNVData* nvData);
    ~cChannelMetersManagerRecipient() override;

    // 12-14 store one field of threshold bytes 3-4 (0-4; others store
    // nothing) and inform; 15 resets, announces the fifteen reset values and
    // then passes the message on.  Everything else is ignored.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cChannelMetersManagerRecipient"; }
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const override;
    // Listeners are keyed by parameter and threshold (byte 3).
    void Inform(cCMNetMessage& msg, cCMNetObject* sender) override;

    // The factory thresholds.
    static const sNVMeterThreshold (&FactoryThresholds())[5];

private:
    void ResetToFactory();

    cCMNetMessage mResetMessage;  // 7 bytes, destination 40, reused for the reset announcements
};
