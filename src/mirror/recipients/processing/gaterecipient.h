// The gates of the strips (DEST_GATE).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cNVData;

enum eGateParam : UBYTE
{
    PARAM_GATE_IN = 12,
    PARAM_GATE_13 = 13,  // accepted, nothing stored
    PARAM_GATE_THRESHOLD = 14,
    PARAM_GATE_DEPTH = 15,
    PARAM_GATE_ATTACK = 16,
    PARAM_GATE_RELEASE = 17,
    PARAM_GATE_HOLD = 18,
    PARAM_GATE_SC_SOURCE = 19,  // accepted, the router keeps the route
    PARAM_GATE_SC_FILTER_FREQ = 20,
    PARAM_GATE_SC_FILTER_TYPE = 21,
    PARAM_GATE_SC_FILTER_IN = 22,
    NUMBER_OF_GATE_PARAMS = 23,
};

class cGateRecipient : public cCMNetRecipient
{
public:
    explicit cGateRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

private:
    cCMNetMessage mSideChainMessage;  // announces an implied side-chain frequency change
};
