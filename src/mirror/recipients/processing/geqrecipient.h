// The graphic EQ of the strips (DEST_GEQ): 31 bands, the band in the mix byte.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum eGEQParam : UBYTE
{
    PARAM_GEQ_IN = 12,
    PARAM_GEQ_TYPE = 13,
    PARAM_GEQ_BAND_GAIN = 14,  // mix = band 0-30
    NUMBER_OF_GEQ_PARAMS = 15,
};

constexpr int kGEQNumBands = 31;

class cGEQRecipient : public cCMNetRecipient
{
public:
    explicit cGEQRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
};
