// The control-setup slots of the KX Control screens: six tabs of 48 slots,
// kept in the state.
#pragma once

#include <map>

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

constexpr ULONG kNumControlSetupTabs = 6;
constexpr ULONG kNumControlSetupSlots = 48;

class cKXControlRecipient : public cCMNetRecipient
{
public:
    enum eParam : UBYTE
    {
        PARAM_KXCONTROL_SETUP_ASSIGN_TO_SLOT = 12,  // an 11-byte message
        PARAM_KXCONTROL_SETUP_13 = 13,              // informed, nothing stored
    };
    static constexpr ULONG kAssignMessageLength = 11;

    explicit cKXControlRecipient(cNVData* data);
    ~cKXControlRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cKXControlRecipient"; }
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void EntrypointBaseParamMessage(cCMNetMessage&) override {}

    // Control type to name: 0 "Unassigned" to 11 "DCA Mute".
    static const std::map<int, const char*>& ControlTypeNames();
    // The name of one control type, "" when it has none.
    static const char* ControlTypeName(int type);
};
