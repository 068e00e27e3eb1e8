// DEST_RTA: the records of the console's two real-time analysers (display
// settings, follow mode and source channel) in the state.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

enum eRTAParam : UBYTE
{
    PARAM_RTA_MODE_AND_CHANNEL = 12,  // value: follow mode; mix byte: channel
    PARAM_RTA_STEREO_MODE = 13,
    PARAM_RTA_FOLLOW_REQUEST = 14,
    PARAM_RTA_15 = 15,
    PARAM_RTA_FOLLOW_SELECTION = 16,
    PARAM_RTA_FIXED_CHANNEL = 17,  // mix byte: channel
    PARAM_RTA_SET_MODE = 18,       // as 12
    PARAM_RTA_AVERAGE = 19,
    PARAM_RTA_MAX = 20,
    PARAM_RTA_OPACITY = 21,
    PARAM_RTA_BIAS = 22,
    PARAM_RTA_23 = 23,
    PARAM_RTA_FREQ_WEIGHT = 24,  // flags bit 2
    PARAM_RTA_BAR_LINE = 25,     // flags bit 4
    PARAM_RTA_PEAK_MODE = 26,    // flags bits 5-6
    PARAM_RTA_STATUS_REQUEST = 27,
    NUMBER_OF_RTA_PARAMS = 28,
};

// Follow modes (record byte 10).
enum eRTAFollowMode : UBYTE
{
    RTA_FOLLOW_PAFL = 0,
    RTA_FOLLOW_SELECTED = 1,
    RTA_FOLLOW_FIXED = 2,
};

class cRTARecipient : public cCMNetRecipient
{
public:
    static constexpr UBYTE kRTACount = 2;

    explicit cRTARecipient(cNVData* nvData);
    ~cRTARecipient() override;

    // Decodes a parameter message (channel = RTA index), stores it and, every
    // parameter being accepted, informs.  A message shorter than 7 bytes is
    // logged and dropped.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cRTARecipient"; }
    void SetNVDefaults() override {}
    // Stores into the record of RTA `channel` (0 or 1; any other stores
    // nothing); always accepts.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    // 13, 19-22 and the bits of 24-26; 0 for every other parameter and for
    // an RTA index above 1.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Listeners are keyed by parameter and RTA index (byte 3).
    void Inform(cCMNetMessage& msg, cCMNetObject* sender) override;

    // Follow mode and channel of RTA rtaIndex; false (logged) above 1.
    bool GetRTAStatus(UBYTE rtaIndex, UBYTE& followMode, UBYTE& channel) const;
};
