// The mixer (DEST_MIXER): mutes, the sends of every channel into every mix
// (a channel's fader and pan are its send into the main mix), mix balance and
// send source, direct outs, DCA and mute-group levels, mutes and
// assignments.  Keeps the sends of linked input pairs consistent when the
// mixer configuration changes.
//
// Dispatch thread, under the hub's global lock.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetObject;
class cNVData;

// Parameters of DEST_MIXER.
enum eMixerParam : UBYTE
{
    PARAM_MIXER_MUTE = 12,
    PARAM_MIXER_SEND_ASSIGN = 13,
    PARAM_MIXER_SEND_LEVEL = 14,
    PARAM_MIXER_SEND_PREPOST = 15,
    PARAM_MIXER_SEND_PAN = 16,
    PARAM_MIXER_OUTPUT_BALANCE = 17,
    PARAM_MIXER_SEND_SOURCE = 18,
    PARAM_MIXER_DIRECT_OUT_SOURCE = 19,            // wide
    PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTE = 20,       // wide
    PARAM_MIXER_DIRECT_OUT_FOLLOW_FADER = 21,      // wide
    PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_MUTE = 22,   // wide
    PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_FADER = 23,  // wide
    PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTEGROUP = 24,  // wide
    PARAM_MIXER_DIRECT_OUT_LEVEL = 25,
    PARAM_MIXER_MUTEGROUP_MUTE = 26,
    PARAM_MIXER_MUTEGROUP_ASSIGN = 27,
    PARAM_MIXER_DCA_MUTE = 28,
    PARAM_MIXER_DCA_ASSIGN = 29,
    PARAM_MIXER_DCA_LEVEL = 30,
    PARAM_MIXER_ALL_SENDS_ON = 31,
    PARAM_MIXER_ALL_SENDS_PREPOST = 32,
    NUMBER_OF_MIXER_PARAMS = 33,
};

// Bits of the direct-out follow switches (sNVMixerSwitches::mixerSwitches).
enum : UBYTE
{
    DIRECT_OUT_FOLLOW_FADER = 0x01,
    DIRECT_OUT_FOLLOW_MUTE = 0x02,
    DIRECT_OUT_FOLLOW_DCA_FADER = 0x04,
    DIRECT_OUT_FOLLOW_DCA_MUTE = 0x08,
    DIRECT_OUT_FOLLOW_MUTEGROUP = 0x10,
};

// Gain-code band of levels (-90 dB to +10 dB) and the pan and balance band.
constexpr ULONG kMixerLevelMin = 0x2600;
constexpr ULONG kMixerLevelMax = 0x8A00;
constexpr ULONG kMixerPanMax = 74;
constexpr UWORD kMixerPanCentre = 37;
constexpr UBYTE kMixerMaxSendSource = 4;

class cMixerRecipient : public cCMNetRecipient
{
public:
    explicit cMixerRecipient(cNVData* nvData);
    ~cMixerRecipient() override;

    const char* GetClassName() const override { return "cMixerRecipient"; }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;
    u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const override;
    bool IsLongValueParam(UBYTE param) const override;

    // Makes the sends (and, when unlinking, the strip fields) of input pair
    // `pair` (channels 2 x pair and 2 x pair + 1) consistent with its link.
    void FixInputStereo(ULONG pair, bool stereo);

    // The input stereo-link words the next configuration update is compared with.
    const ULONG* SavedStereoWords() const { return mSavedStereo; }

private:
    void SaveStereoWords();
    void ApplyInputStereoChanges();

    ULONG mSavedStereo[4] = {};
};
