// cShowManagerRecipient: the recipient of DEST_SHOWMANAGER.  It keeps
// nothing: every message only informs its listeners (the editor sync), key 0.
// In the restricted (editor sync) receive filter it asks for the sync replies.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

class cShowManagerRecipient : public cCMNetRecipient
{
public:
    static constexpr size_t kNumParams = 34;
    static constexpr size_t kNumChannels = 256;

    explicit cShowManagerRecipient(cNVData* nvData);

    const char* GetClassName() const override { return "cShowManagerRecipient"; }
    // Full form: every bit.  Restricted: parameters 13, 20, 22, 24, 26, 28,
    // 30 and 32 (the rest of the block stays as the caller cleared it).
    void FillParamFilterMask(UBYTE* block, ULONG length, bool restricted) override;
};
