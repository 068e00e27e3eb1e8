// Surface options: passed through to the drivers that show them; nothing is
// stored here.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

class cSurfaceOptionsRecipient : public cCMNetRecipient
{
public:
    explicit cSurfaceOptionsRecipient(cNVData* data);
    ~cSurfaceOptionsRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cSurfaceOptionsRecipient"; }
    // Accepts everything, stores nothing.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
};
