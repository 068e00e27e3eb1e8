// The 16 FX units of the state (DEST_FX): each rack's parameter values and
// its dry and wet levels.  A rack's program type and preset name change only
// with whole-record writes; the program type is read through DEST_REGISTRY.
#pragma once

#include "mirror/fx/fxenums.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum eFXParam : UBYTE
{
    PARAM_FX_PARAM_VALUE = 12,  // channel = rack, mix = parameter index 0-47
    PARAM_FX_DRY_LEVEL = 13,    // channel = rack
    PARAM_FX_WET_LEVEL = 14,    // channel = rack
    NUMBER_OF_FX_PARAMS = 16,
};

constexpr UWORD kFXLevelMin = 0x2600;  // -90 dB
constexpr UWORD kFXLevelMax = 0x8000;  // 0 dB

class cFXRecipient : public cCMNetRecipient
{
public:
    explicit cFXRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Clears every rack; racks 0-7 get their default program and name.
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const override;

    // The index (0-23) of the first parameter of the program with that type;
    // logs and gives 0 when there is none (or the program is out of range).
    static UBYTE GetParameterIndexFromProgType(UBYTE progType, eIFXDSPParamType paramType);
};
