// The high-pass and low-pass filters of the strips (DEST_HPF_LPF).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum eHPFLPFParam : UBYTE
{
    PARAM_HPF_IN = 12,
    PARAM_HPF_FREQ = 13,
    PARAM_HPF_TYPE = 14,
    PARAM_LPF_IN = 15,
    PARAM_LPF_FREQ = 16,
    PARAM_LPF_TYPE = 17,
    NUMBER_OF_HPF_LPF_PARAMS = 18,
};

class cHighLowPassFilterRecipient : public cCMNetRecipient
{
public:
    explicit cHighLowPassFilterRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // On every whole-state update, filters of strips 0-71 with a type they
    // cannot have are put back to a working default.
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;

    // The repair itself, on the live state.
    void RepairFilters();
};
