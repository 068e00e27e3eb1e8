// The mixer configuration (DEST_MIXER_CONFIG): the group count, the input
// stereo links and the mix stereo mask.  Rebuilds the channel table on every
// whole-state update and resets the mixes a new group count removes.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;
struct sNVData;

enum eMixerConfigParam : UBYTE
{
    PARAM_MIXER_CONFIG_GROUPS = 12,        // the group count
    PARAM_MIXER_CONFIG_INPUT_STEREO = 13,  // stereo links of input pairs 0-31
    PARAM_MIXER_CONFIG_MIX_STEREO = 14,    // mix stereo mask
    NUMBER_OF_MIXER_CONFIG_PARAMS = 15,
};

constexpr int kMixerConfigurableMixes = 12;    // groups plus auxes
constexpr int kMixStereoMaskLimit = 12;        // groups and auxes
constexpr int kMixStereoMaskLimitMatrix = 18;  // counting on with the matrices

// What resetting a removed mix needs from the factory defaults: the
// default-mix and default-send rules.  Installed once at start-up by the
// owner of the defaults; while they are missing that part of a reset is
// skipped with a log.  The strip itself comes from the initial scene of the
// mirror-side hub.
struct sMixResetHooks
{
    void (*setDefaultMix)(sNVData& state, UBYTE role, UBYTE mixSlot, UBYTE mixType) = nullptr;
    void (*setDefaultSend)(sNVData& state, UBYTE role, UBYTE source, UBYTE mixSlot, UBYTE mixType,
                           bool clear) = nullptr;
};
sMixResetHooks& MixResetHooks();

class cMixerConfigRecipient : public cCMNetRecipient
{
public:
    explicit cMixerConfigRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;
    bool IsLongValueParam(UBYTE param) const override { return true; }

    // The mix stereo mask as parameter 14 reads it.
    ULONG MixStereoMask() const;
    // Applies a mix stereo mask to the state's stereo bits (parameter 14).
    void SetupMixStereo(ULONG mask);
    // Resets the mixes that the change of group count since the saved copy
    // removed (after a mixer-configuration update).
    void ResetRemovedMixes();
    // Resets channel (72-121) as a mix of the given type.
    void ResetMix(UBYTE channel, UBYTE mixType);

    // The configuration bytes the next group-count change is measured against.
    void SaveConfig();
    const UBYTE* SavedConfig() const { return mSavedConfig; }

private:
    UBYTE mSavedConfig[10] = {};
};
