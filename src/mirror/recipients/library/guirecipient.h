// DEST_GUI: a pass-through destination through which user-interface objects
// register for and exchange parameter messages; it keeps no data.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

class cGUIRecipient : public cCMNetRecipient
{
public:
    explicit cGUIRecipient(cNVData* nvData);
    ~cGUIRecipient() override;

    // Every parameter message goes straight to the listeners; other types
    // are ignored.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cGUIRecipient"; }
    // Accepts everything, stores nothing.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    bool IsLongValueParam(UBYTE) const override { return false; }
};
