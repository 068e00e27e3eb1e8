// The preamp model of the input strips (DEST_PREMODEL).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum ePreampModelParam : UBYTE
{
    PARAM_PREMODEL_IN = 12,
    PARAM_PREMODEL_MODE = 13,
    PARAM_PREMODEL_14 = 14,
    PARAM_PREMODEL_15 = 15,
    PARAM_PREMODEL_16 = 16,
    PARAM_PREMODEL_17 = 17,
    PARAM_PREMODEL_18 = 18,
    PARAM_PREMODEL_19 = 19,  // readable; not settable
    PARAM_PREMODEL_TRIM = 20,
    PARAM_PREMODEL_TYPE = 21,
    PARAM_PREMODEL_DRIVE = 22,
    NUMBER_OF_PREMODEL_PARAMS = 23,
};

class cPreampModelRecipient : public cCMNetRecipient
{
public:
    explicit cPreampModelRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Power-on settings of every channel that has a preamp model.
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
};
