// The input preamps (DEST_PREAMP): gain, phantom power and pad of the input
// sockets, and trim, polarity and stereo width and mode of the strips; keeps
// linked input pairs' preamps in step when a pair is linked.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

enum ePreampParam : UBYTE
{
    PARAM_PREAMP_GAIN = 12,      // channel = socket index, mix = socket kind
    PARAM_PREAMP_PP_IN = 13,     // phantom power, addressed as the gain
    PARAM_PREAMP_PAD = 14,       // addressed as the gain
    PARAM_PREAMP_TRIM = 15,      // strip
    PARAM_PREAMP_POLARITY = 16,  // strip
    PARAM_PREAMP_STEREO_MODE = 17,
    PARAM_PREAMP_STEREO_WIDTH = 18,
    NUMBER_OF_PREAMP_PARAMS = 24,
};

constexpr UWORD kPreampMaxStereoWidth = 100;

class cPreampRecipient : public cCMNetRecipient
{
public:
    explicit cPreampRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cPreampRecipient"; }
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;

    // The link rule for the left input c of a pair that became linked
    // (linked true) or unlinked.
    void ApplyStereoLink(UBYTE channel, bool linked);

private:
    ULONG mStereoWords[8] = {};  // the mixer configuration's stereo words at the last init or show recall
};
