// The channel delays and the PAFL delay (DEST_DELAY).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

// The last entry is one past the highest parameter and is handed to the base class as the count,
// so a new parameter goes before it.
enum eDelayParam : UBYTE
{
    PARAM_DELAY_IN = 12,
    PARAM_DELAY_TIME = 13,
    PARAM_DELAY_PAFL_TIME = 14,  // 32-bit parameter, no channel
    NUMBER_OF_DELAY_PARAMS = 15,
};

class cDelayRecipient : public cCMNetRecipient
{
public:
    explicit cDelayRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Has to agree with the 32-bit parameter in eDelayParam; a further long parameter must be
    // added here too.
    bool IsLongValueParam(UBYTE param) const override { return param == PARAM_DELAY_PAFL_TIME; }
};
