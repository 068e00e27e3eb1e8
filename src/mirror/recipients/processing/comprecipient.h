// The compressor of every channel strip (DEST_COMP): validates, stores and
// announces each setting, gives every compressor type its defaults and tells
// drivers the range of each parameter.
#pragma once

#include "mirror/state/nvchannel.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cNVData;

// Parameters of DEST_COMP.
enum eCompParam : UBYTE
{
    PARAM_COMP_IN = 12,
    PARAM_COMP_TYPE = 13,
    PARAM_COMP_THRESHOLD = 14,
    PARAM_COMP_RATIO = 15,
    PARAM_COMP_MAKEUP_GAIN = 16,
    PARAM_COMP_ATTACK = 17,
    PARAM_COMP_RELEASE = 18,
    PARAM_COMP_SOFT_KNEE = 19,
    PARAM_COMP_OPTO_ATTACK = 20,
    PARAM_COMP_OPTO_RECOVERY = 21,
    PARAM_COMP_OPTO_BURN = 22,
    PARAM_COMP_OPTO_TRANSIENT = 23,
    PARAM_COMP_DUCKER_ATTACK = 24,
    PARAM_COMP_DUCKER_RELEASE = 25,
    PARAM_COMP_DUCKER_THRESHOLD = 26,
    PARAM_COMP_DUCKER_DEPTH = 27,
    PARAM_COMP_DUCKER_HOLD = 28,
    PARAM_COMP_76_RATIO = 29,
    PARAM_COMP_76_ATTACK = 30,
    PARAM_COMP_76_RELEASE = 31,
    PARAM_COMP_AB_STATE = 32,
    PARAM_COMP_IN_GAIN = 33,
    PARAM_COMP_OUT_GAIN = 34,
    PARAM_COMP_SIGNED_GAIN = 35,
    PARAM_COMP_DYNA_DETECTOR = 36,
    PARAM_COMP_DYNA_THRESHOLD = 37,
    PARAM_COMP_DYNA_RELEASE = 38,
    PARAM_COMP_R37 = 39,
    PARAM_COMP_LEVEL_AMP_LIMIT = 40,
    PARAM_COMP_LEVEL_AMP_PEAK = 41,
    PARAM_COMP_SC_SOURCE = 42,
    PARAM_COMP_SC_FILTER_FREQ = 43,
    PARAM_COMP_SC_FILTER_TYPE = 44,
    PARAM_COMP_SC_FILTER_IN = 45,
    PARAM_COMP_PARALLEL_IN = 46,
    PARAM_COMP_PARALLEL_DRY = 47,
    PARAM_COMP_PARALLEL_WET = 48,
    NUMBER_OF_COMP_PARAMS = 49,
};

// One capability word per compressor type: a gated parameter is stored only
// when its bit is set for the strip's current type.
extern const ULONG gCompTypeCaps[NUMBER_OF_COMP_TYPES];

// The capability bit of a gated parameter, 0 for parameters that are not gated.
ULONG CompParamCapBit(UBYTE param);

// Clamps a value into [lo, hi].
constexpr UWORD CompClamp(UWORD v, UWORD lo, UWORD hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Frequency band of a side-chain filter type; false for types without one.
bool SideChainFilterBand(UBYTE filterType, UWORD& lo, UWORD& hi);

// Packs a range for drivers: minimum low 32 bits, maximum high 32 bits.
constexpr u64 PackRange(ULONG lo, ULONG hi) { return (u64(hi) << 32) | lo; }

class cCompRecipient : public cCMNetRecipient
{
public:
    explicit cCompRecipient(cNVData* nvData);
    ~cCompRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const override;
    // False for the fields the strip's current model does not keep
    // (threshold and ratio outside the manual and bus models, soft knee
    // outside manual peak, manual RMS and 16T, signed gain outside opto, 16T,
    // 16VU and dyna) and for the side-chain source, which the router keeps.
    bool HoldsValueForParam(UBYTE param, UBYTE mix, UWORD channel) const override;
    // Whether the strip's make-up word holds a value that was given
    // (cNVData::MakeUpGiven): a make-up stored here, or a model's defaults,
    // note it.
    bool MakeUpGiven(UWORD channel) const;

    // Fills a record with the defaults of one type (0 to 7); other types
    // leave a cleared record and log.
    static void DefaultNVComp(UBYTE type, sNVComp& comp);

private:
    cCMNetMessage mSideChainMessage;  // announces an implied side-chain frequency change
};
