/*
 * Manages how the configurable mixes are divided into groups and auxes, and which mixes are
 * stereo. Direct parameter messages change the configuration or load a whole state image, while
 * base parameter messages react to state that has already changed. On those, the channel table is
 * rebuilt, and after a configuration update the group count is compared with a saved copy to find
 * the mixes to reset. The stereo mask methods depend on that table to know which channels are
 * valid mixes.
 */
#include "mirror/recipients/processing/mixerconfigrecipient.h"

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/processing/processingstate.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

// One shared instance, created on first use with both pointers null; the reference lets the owner
// of the defaults fill them in.
sMixResetHooks& MixResetHooks()
{
    static sMixResetHooks hooks;
    return hooks;
}

cMixerConfigRecipient::cMixerConfigRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_MIXER_CONFIG_PARAMS, 256)
{
}

void cMixerConfigRecipient::SaveConfig()
{
    std::memcpy(mSavedConfig, LiveState(mNVData).mixerConfig.config, sizeof(mSavedConfig));
}

void cMixerConfigRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    sNVMixerConfig& cfg = LiveState(mNVData).mixerConfig;

    switch (v.mParam)
    {
        case PARAM_BASE_SHOW_RECALL:
            // A show recall carrying a whole state image after byte 7.
            if (msg.GetLength() < kParamMessageLength + NV_IMAGE_SIZE)
            {
                LOG_ERROR("cMixerConfigRecipient::%s Show image too short:%u", "EntrypointMessage",
                          unsigned(msg.GetLength()));
                return;
            }
            mNVData->EntrypointMessage(msg);
            // Must follow the load: the recalled configuration becomes the new baseline, and later
            // group changes are not measured against the show before it.
            SaveConfig();
            Inform(msg, sender);
            break;

        case PARAM_MIXER_CONFIG_GROUPS:
            // Also keeps the subtraction below from wrapping round. With 12 configurable mixes, a
            // count of 8 leaves 4 auxes, and 12 leaves none.
            if (v.mValue > ULONG(kMixerConfigurableMixes))
            {
                LOG_ERROR("cMixerConfigRecipient::%s Group count out of range:%u", "EntrypointMessage",
                          unsigned(v.mValue));
                return;
            }
            cfg.config[MIXCFG_GROUPS] = UBYTE(v.mValue);
            // A change made here also gives the remaining mixes to the auxes; the
            // console sends both itself.
            if (sender != nullptr)
                cfg.config[MIXCFG_AUXES] = UBYTE(kMixerConfigurableMixes - v.mValue);
            break;

        case PARAM_MIXER_CONFIG_INPUT_STEREO:
            if (cfg.stereo[0] != v.mValue)
                cfg.stereo[0] = v.mValue;
            break;

        case PARAM_MIXER_CONFIG_MIX_STEREO:
            SetupMixStereo(v.mValue);
            Inform(msg, sender);
            break;

        default: break;
    }
}

ULONG cMixerConfigRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    const sNVMixerConfig& cfg = LiveState(mNVData).mixerConfig;
    switch (param)
    {
        case PARAM_MIXER_CONFIG_GROUPS: return cfg.config[MIXCFG_GROUPS];
        case PARAM_MIXER_CONFIG_INPUT_STEREO: return cfg.stereo[0];
        case PARAM_MIXER_CONFIG_MIX_STEREO: return MixStereoMask();
        default: return 0;
    }
}

void cMixerConfigRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    if (msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE param = msg[2];
    const ULONG value = ReadLE32(msg.GetData() + 3);
    switch (param)
    {
        case PARAM_BASE_INIT:
        // A fresh or recalled state only sets the baseline. No mixes are reset, as their contents
        // came with that state.
        case PARAM_BASE_SHOW_RECALL: SaveConfig(); break;
        case 1:
            // The table is derived from the state, so it is rebuilt before any mix is reset.
            RebuildChannelTable(LiveState(mNVData));
            if (value == NV_UPDATE_MIXERCONFIG)
                ResetRemovedMixes();
            break;
        default: break;
    }
}

// Packs the stereo bits by counting valid mixes rather than by channel number. If 72-79 are the
// only valid channels of the first range, they take bits 0-7 and a valid channel 88 takes bit 8.
ULONG cMixerConfigRecipient::MixStereoMask() const
{
    const ULONG* mixWords = &LiveState(mNVData).mixerConfig.stereo[4];
    ULONG mask = 0;
    int p = 0;
    auto walk = [&](int first, int last)
    {
        for (int i = first; i <= last; ++i)
        {
            if (gChannelTable[i].type == CH_TYPE_INVALID)
                continue;
            // The three ranges span 35 channels, and shifting a 32-bit value by 32 or more is
            // undefined, hence the limit on p.
            if (p < 32 && StateMixIsStereo(mixWords, unsigned(i)))
                mask |= ULONG(1) << p;
            ++p;
        }
    };
    walk(72, 87);
    walk(88, 103);
    walk(115, 117);
    return mask;
}

// Reads the mask in the same packed order as MixStereoMask, with p running on through the three
// passes. With 72-79 and 88-91 valid, mask 0x101 makes 72 and 88 stereo and the others mono.
void cMixerConfigRecipient::SetupMixStereo(ULONG mask)
{
    sNVData& s = LiveState(mNVData);
    ULONG* mixWords = &s.mixerConfig.stereo[4];
    int p = 0;
    auto pass = [&](int first, int last, int limit, bool resetPans)
    {
        for (int i = first; i <= last; ++i)
        {
            if (gChannelTable[i].type == CH_TYPE_INVALID)
                continue;
            // A mix beyond the limit is logged and keeps its setting, and p stays put, so the
            // matrices still start at bit 12 at the latest.
            if (p >= limit)
            {
                LOG_ERROR("SetupMixStereo: Too many Valid Mix Group/Auxes/Matrix %ld", long(limit));
                continue;
            }
            // The old setting is taken from the channel table, which this method doesn't update;
            // only mixes whose bit differs from it are touched.
            const bool tableStereo = gChannelTable[i].flags & kChannelFlagStereo;
            const bool bit = (mask >> p) & 1u;
            if (tableStereo && !bit)
            {
                // An aux or matrix going mono: every send into it is centred.
                if (resetPans)
                {
                    const int slot = i - kFirstMixChannel;
                    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                        s.sends[c][slot].pan = 37;
                }
                SetStateMixStereo(mixWords, unsigned(i), false);
            }
            else if (!tableStereo && bit)
            {
                SetStateMixStereo(mixWords, unsigned(i), true);
            }
            ++p;
        }
    };
    pass(72, 87, kMixStereoMaskLimit, false);
    pass(88, 103, kMixStereoMaskLimit, true);
    pass(115, kLastStripChannel, kMixStereoMaskLimitMatrix, true);
}

void cMixerConfigRecipient::ResetRemovedMixes()
{
    const UBYTE* cfg = LiveState(mNVData).mixerConfig.config;
    const int newGroups = cfg[MIXCFG_GROUPS];
    const int oldGroups = mSavedConfig[MIXCFG_GROUPS];
    const int d = newGroups - oldGroups;
    // More groups mean fewer auxes. Going from 4 groups and 8 auxes to 6 and 6 gives d = 2, and
    // the seventh and eighth auxes are reset. This needs the new aux count to be in the
    // configuration already.
    if (d > 0)
    {
        // The auxes that no longer exist.
        const int first = kFirstAuxChannel + cfg[MIXCFG_AUXES];
        for (int i = first; i < first + d; ++i)
            if (i <= kLastStripChannel)
                ResetMix(UBYTE(i), CH_TYPE_AUX);
    }
    else if (d < 0)
    {
        for (int i = kFirstGroupChannel + newGroups; i < kFirstGroupChannel + oldGroups; ++i)
            if (i <= kLastStripChannel)
                ResetMix(UBYTE(i), CH_TYPE_GROUP);
    }
}

// Works in three steps: copy the strip from the initial scene, clear its input source and routing
// switches, then apply the default mix and send rules. Without a hub the strip keeps its other
// contents, and without both hooks the last step is skipped. The range test also protects the
// table lookups by type.
void cMixerConfigRecipient::ResetMix(UBYTE i, UBYTE k)
{
    if (i < kFirstMixChannel || i > kLastStripChannel || k >= kNumChannelTypes)
        return;
    sNVData& s = LiveState(mNVData);
    const sMixResetHooks& hooks = MixResetHooks();
    const cCMNetLiveSystem* hub = LiveSystem();
    const sNVData* initial = hub != nullptr ? &hub->InitialScene().Data() : nullptr;
    if (initial != nullptr)
        s.channels[i] = initial->channels[i];
    else
        LOG_TODO("cMixerConfigRecipient::%s No initial state for channel %d", "ResetMix", int(i));
    sNVChannel& strip = s.channels[i];
    // Cleared after the copy, as the copy would otherwise bring back the source and routing of the
    // initial scene.
    strip.inputSource.index = 0;
    strip.inputSource.type = 0;
    strip.routingSwitch14 = 0;
    strip.routingSwitch15 = 0;

    if (hooks.setDefaultMix == nullptr || hooks.setDefaultSend == nullptr)
    {
        LOG_TODO("cMixerConfigRecipient::%s No default mix and send rules for channel %d", "ResetMix", int(i));
        return;
    }
    hooks.setDefaultMix(s, 0, UBYTE(i - kFirstMixChannel), k);
    for (int j = 0; j < kNumMixSlots; ++j)
    {
        const eChannelType t = ChannelType(unsigned(kFirstMixChannel + j));
        // Only sends that can exist from this mix type to the type of the slot get defaults.
        if (gSendCompatibility[k][t] & SEND_EXISTS)
            hooks.setDefaultSend(s, 0, i, UBYTE(j), UBYTE(t), true);
    }
}
