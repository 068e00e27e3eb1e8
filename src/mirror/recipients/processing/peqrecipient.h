// The parametric EQ of the strips (DEST_PEQ): four bands, of which bands 1
// and 4 have a settable type.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum ePEQParam : UBYTE
{
    PARAM_PEQ_BAND1_GAIN = 12,
    PARAM_PEQ_BAND1_FREQ = 13,
    PARAM_PEQ_BAND1_WIDTH = 14,
    PARAM_PEQ_BAND1_TYPE = 15,
    PARAM_PEQ_BAND2_GAIN = 16,
    PARAM_PEQ_BAND2_FREQ = 17,
    PARAM_PEQ_BAND2_WIDTH = 18,
    PARAM_PEQ_BAND3_GAIN = 19,
    PARAM_PEQ_BAND3_FREQ = 20,
    PARAM_PEQ_BAND3_WIDTH = 21,
    PARAM_PEQ_BAND4_GAIN = 22,
    PARAM_PEQ_BAND4_FREQ = 23,
    PARAM_PEQ_BAND4_WIDTH = 24,
    PARAM_PEQ_BAND4_TYPE = 25,
    PARAM_PEQ_IN = 26,
    NUMBER_OF_PEQ_PARAMS = 27,
};

// Band types that imply a fixed gain of 0 dB.
constexpr UBYTE kPEQBand1FixedGainType = 11;
constexpr UBYTE kPEQBand4FixedGainType = 10;

class cPEQRecipient : public cCMNetRecipient
{
public:
    explicit cPEQRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // On every whole-state update an EQ with a band type it cannot have is
    // reset (and switched on).
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;

    void RepairEQs();
};
