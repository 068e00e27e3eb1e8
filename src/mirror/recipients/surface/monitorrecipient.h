// PAFL and monitor settings, the signal generator and the external input of
// the monitor bus (global fields of the state's mixer switch block and the
// monitor word).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

class cMonitorRecipient : public cCMNetRecipient
{
public:
    enum eParam : UBYTE
    {
        PARAM_MONITOR_PAFL_SELECT_CHANNEL = 12,  // not stored; reads all bits set
        PARAM_MONITOR_PAFL_SELECT_DCA = 13,      // not stored; reads all bits set
        PARAM_MONITOR_PAFL_ADDITIVE = 14,
        PARAM_MONITOR_SELECTION_FOLLOWS_PAFL = 15,
        PARAM_MONITOR_LR_TO_PAFL = 16,
        PARAM_MONITOR_PAFL_FOLLOWS_MIX = 17,
        PARAM_MONITOR_OUTPUT_AFL = 18,
        PARAM_MONITOR_INPUT_AFL = 19,
        PARAM_MONITOR_INPUT_OVERRIDES_MIX = 20,
        PARAM_MONITOR_EXT_INPUT_TRIM = 22,
        PARAM_MONITOR_EXT_INPUT_MUTE = 23,
        PARAM_MONITOR_PAFL_OUTPUT_TRIM = 24,
        PARAM_MONITOR_PAFL_TRIM = 25,
        PARAM_MONITOR_SIGGEN_TYPE = 27,
        PARAM_MONITOR_SIGGEN_FREQUENCY = 28,
        PARAM_MONITOR_SIGGEN_LEVEL = 29,
        PARAM_MONITOR_SIGGEN_MUTE = 30,
        PARAM_MONITOR_GLOBAL_TAP_TEMPO = 34,
    };

    explicit cMonitorRecipient(cNVData* data);
    ~cMonitorRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cMonitorRecipient"; }
    void SetNVDefaults() override {}
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const override;
    // 12, 13 and 27-30 are 16-bit (channel byte 3, value bytes 5-6); all
    // others carry a 32-bit value in bytes 3-6.
    bool IsLongValueParam(UBYTE param) const override;
};
