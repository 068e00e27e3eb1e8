// The automatic mic mixer (DEST_AMM): one or two mixers sharing 48 AMM
// channels, each of which can take one mono input.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum eAMMParam : UBYTE
{
    PARAM_AUTO_MIC_MIXER_BYPASS = 12,    // channel = AMM number
    PARAM_AUTO_MIC_MIXER_ASSIGN = 13,    // channel = AMM channel, value = input
    PARAM_AUTO_MIC_MIXER_UNASSIGN = 14,  // channel = AMM channel
    PARAM_AUTO_MIC_MIXER_COUNT = 15,     // 32-bit
    PARAM_AUTO_MIC_MIXER_ACTIVE = 16,
    PARAM_AUTO_MIC_MIXER_PRIORITY = 17,
    PARAM_AUTO_MIC_MIXER_HPF = 18,           // 32-bit
    PARAM_AUTO_MIC_MIXER_LPF = 19,           // 32-bit
    PARAM_AUTO_MIC_MIXER_FOLLOW_FADER = 20,  // 32-bit
    NUMBER_OF_AMM_PARAMS = 28,
};

// Indexes of sNVAMM's masks, frequencies and switches.
enum : int
{
    AMM_MASK_ASSIGNED = 0,
    AMM_MASK_ACTIVE = 1,
    AMM_FREQ_HPF = 0,
    AMM_FREQ_LPF = 1,
    AMM_SWITCH_BYPASS0 = 0,
    AMM_SWITCH_BYPASS1 = 1,
    AMM_SWITCH_FOLLOW_FADER = 2,
};

constexpr int kAMMNumChannels = 48;
constexpr UWORD kAMMDefaultPriority = 0x8000;

class cAMMRecipient : public cCMNetRecipient
{
public:
    explicit cAMMRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    bool IsLongValueParam(UBYTE param) const override;
};
