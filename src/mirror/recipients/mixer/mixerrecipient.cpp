/*
 * Stores single mixer parameters in the live state and keeps the two channels of an input pair
 * consistent when their stereo link changes. EntrypointMessage unpacks a parameter message for
 * SetNVValueForParam, whose result decides whether Inform is called. Setter and getter both go
 * through AddressInRange first, because channel and mix then serve as table indexes. A second
 * path, EntrypointBaseParamMessage, reacts to changes of the state as a whole: initialisation and
 * show recall save the stereo-link words, and a mixer-configuration update is compared with that
 * copy. Pairs whose link bit differs go to FixInputStereo, which writes the state directly.
 */
#include "mirror/recipients/mixer/mixerrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{

inline sNVData& Live(cNVData* nv) { return nv->Data(); }

// The bit argument is a mask, not a bit number, and the other bits keep their values: clearing
// 0x04 in 0x05 leaves 0x01.
inline void SetBit(UBYTE& byte, UBYTE bit, bool on) { byte = UBYTE(on ? (byte | bit) : (byte & ~bit)); }
inline void SetBit(ULONG& word, ULONG bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// The follow bit of each wide direct-out switch parameter.
UBYTE FollowBit(UBYTE param)
{
    // A table rather than a shift, since parameters and bits run in different orders: parameter 20
    // (mute) is bit 0x02, while 21 (fader) is 0x01. The 0 for other parameters makes a later set
    // or test have no effect.
    switch (param)
    {
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTE: return DIRECT_OUT_FOLLOW_MUTE;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_FADER: return DIRECT_OUT_FOLLOW_FADER;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_MUTE: return DIRECT_OUT_FOLLOW_DCA_MUTE;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_FADER: return DIRECT_OUT_FOLLOW_DCA_FADER;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTEGROUP: return DIRECT_OUT_FOLLOW_MUTEGROUP;
        default: return 0;
    }
}

// What a parameter addresses, for the range checks.
enum eAddress
{
    ADDR_NONE,
    ADDR_CHANNEL,        // strip 0-121
    ADDR_SEND,           // strip 0-121 and mix slot 0-49
    ADDR_DCA,            // DCA 0-31 in the channel byte
    ADDR_CHANNEL_GROUP,  // strip 0-121 and a DCA or mute group 0-31 in the mix byte
};

eAddress AddressOf(UBYTE param)
{
    switch (param)
    {
        case PARAM_MIXER_MUTE:
        case PARAM_MIXER_OUTPUT_BALANCE:
        case PARAM_MIXER_SEND_SOURCE:
        case PARAM_MIXER_DIRECT_OUT_LEVEL: return ADDR_CHANNEL;
        case PARAM_MIXER_SEND_ASSIGN:
        case PARAM_MIXER_SEND_LEVEL:
        case PARAM_MIXER_SEND_PREPOST:
        case PARAM_MIXER_SEND_PAN: return ADDR_SEND;
        case PARAM_MIXER_DCA_MUTE:
        case PARAM_MIXER_DCA_LEVEL: return ADDR_DCA;
        case PARAM_MIXER_MUTEGROUP_ASSIGN:
        case PARAM_MIXER_DCA_ASSIGN: return ADDR_CHANNEL_GROUP;
        // In the wide parameters the channel argument is really a value, so a direct-out source of
        // 200 must not be refused as a strip. Mute-group mutes also end up here and are checked in
        // their own cases of the setter and getter; unknown parameters are left to the default
        // cases there.
        default: return ADDR_NONE;
    }
}

// False (with a log) when a message names a strip, mix slot, DCA or group
// beyond the state's tables.
bool AddressInRange(UBYTE param, UWORD channel, UBYTE mix, const char* function)
{
    switch (AddressOf(param))
    {
        case ADDR_CHANNEL:
            if (channel >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("cMixerRecipient::%s Channel out of range (%d) Param:%d", function, int(channel), int(param));
                return false;
            }
            return true;
        case ADDR_SEND:
            if (channel >= NV_NUM_CHANNELS || mix >= NV_NUM_SEND_SLOTS)
            {
                LOG_ERROR("cMixerRecipient::%s Send out of range Channel:%d Mix:%d Param:%d", function, int(channel),
                          int(mix), int(param));
                return false;
            }
            return true;
        case ADDR_DCA:
            if (channel >= NV_NUM_DCAS)
            {
                LOG_ERROR("cMixerRecipient::%s DCA out of range (%d) Param:%d", function, int(channel), int(param));
                return false;
            }
            return true;
        case ADDR_CHANNEL_GROUP:
            // 32 is also the width of the assignment words. The setter and getter use mix as a
            // shift count, and shifting a 32-bit value by 32 or more is undefined.
            if (channel >= NV_NUM_CHANNELS || mix >= 32)
            {
                LOG_ERROR("cMixerRecipient::%s Assignment out of range Channel:%d Mix:%d Param:%d", function,
                          int(channel), int(mix), int(param));
                return false;
            }
            return true;
        case ADDR_NONE: return true;
    }
    return true;
}

}  // namespace

cMixerRecipient::cMixerRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_MIXER_PARAMS, 256) {}

cMixerRecipient::~cMixerRecipient() = default;

bool cMixerRecipient::IsLongValueParam(UBYTE param) const
{
    // Relies on the wide parameters being contiguous, 19 to 24. One added outside that run needs
    // its own test here.
    return param >= PARAM_MIXER_DIRECT_OUT_SOURCE && param <= PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTEGROUP;
}

void cMixerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.mType != TD_MT_PARAM)
        return;
    // Has to come before the reads of bytes 2 to 6 below.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cMixerRecipient::%s Unexpected Length:%u", "EntrypointMessage", msg.GetLength());
        return;
    }
    // The wide parameters carry their value in bytes 3-6; its low byte sits
    // where the channel would, and that is the value they use.
    if (SetNVValueForParam(ReadLE16(msg.GetData() + 5), msg[3], msg[4], msg[2], nullptr))
        Inform(msg, sender);
}

// True means the message may go on to Inform, not that something was stored: a refused send source
// or mute group is logged and still gives true. A missing state, an address out of range or an
// unknown parameter gives false. Switches and assignments take any nonzero value as on, and levels
// and send pans keep the low 16 bits.
bool cMixerRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void*)
{
    if (!mNVData)
        return false;
    if (!AddressInRange(param, channel, mix, "SetNVValueForParam"))
        return false;
    sNVData& s = Live(mNVData);

    switch (param)
    {
        case PARAM_MIXER_MUTE: SetBit(s.channels[channel].flags, NV_CHANNEL_FLAG_MUTE, value != 0); return true;
        case PARAM_MIXER_SEND_ASSIGN:
            SetBit(s.sends[channel][mix].flags, NV_SEND_FLAG_ASSIGNED, value != 0);
            return true;
        case PARAM_MIXER_SEND_LEVEL: s.sends[channel][mix].level = UWORD(value); return true;
        case PARAM_MIXER_SEND_PREPOST: SetBit(s.sends[channel][mix].flags, NV_SEND_FLAG_PRE, value != 0); return true;
        case PARAM_MIXER_SEND_PAN: s.sends[channel][mix].pan = UWORD(value); return true;
        case PARAM_MIXER_OUTPUT_BALANCE: s.channels[channel].outputBalance = UBYTE(value); return true;
        case PARAM_MIXER_SEND_SOURCE:
            // Both conditions must hold, a source of at most 4 and a strip with the capability;
            // otherwise the previous source stays.
            if (value <= kMixerMaxSendSource && ChannelHasCaps(channel, CH_CAP_SEND_SOURCE))
                s.channels[channel].sendSource = UBYTE(value);
            else
                LOG_ERROR("Channel:%d cannot set PARAM_MIXER_SEND_SOURCE", int(channel));
            return true;
        // The wide parameters take their value from channel and ignore value and mix, so a direct
        // caller has to pass it the same way. A message with 7 in byte 3 stores 7 here.
        case PARAM_MIXER_DIRECT_OUT_SOURCE: s.mixerSwitches.mixerParam19 = UBYTE(channel); return true;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTE:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_FADER:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_MUTE:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_FADER:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTEGROUP:
            SetBit(s.mixerSwitches.mixerSwitches, FollowBit(param), UBYTE(channel) != 0);
            return true;
        case PARAM_MIXER_DIRECT_OUT_LEVEL: s.channels[channel].directOutLevel = UWORD(value); return true;
        case PARAM_MIXER_MUTEGROUP_MUTE:
            // channel is a mute-group number here and AddressInRange has let it through, so this
            // test is what keeps the index inside muteGroups.
            if (channel < NV_NUM_MUTE_GROUPS)
                s.muteGroups[channel].mute = UBYTE(value);
            else
                LOG_ERROR("PARAM_MIXER_MUTEGROUP_MUTE Channel too big (%d)", int(channel));
            return true;
        case PARAM_MIXER_MUTEGROUP_ASSIGN:
            // mix picks one bit of the strip's word: group 5 changes 0x20 and leaves the other
            // groups alone.
            SetBit(s.channels[channel].muteGroupAssign, ULONG(1) << mix, value != 0);
            return true;
        case PARAM_MIXER_DCA_MUTE: s.dcas[channel].mute = UBYTE(value); return true;
        case PARAM_MIXER_DCA_ASSIGN: SetBit(s.channels[channel].dcaAssign, ULONG(1) << mix, value != 0); return true;
        case PARAM_MIXER_DCA_LEVEL: s.dcas[channel].level = UWORD(value); return true;
        // The two all-sends parameters store nothing; the result only decides whether the message
        // goes on. It is false just when the mix has the capability and value is above 1, so for
        // such a mix 0 and 1 pass and 2 is stopped.
        case PARAM_MIXER_ALL_SENDS_ON:
            return !ChannelHasCaps(unsigned(kFirstMixChannel) + mix, CH_CAP_SENDS_ALL_ON) || value <= 1;
        case PARAM_MIXER_ALL_SENDS_PREPOST:
            return !ChannelHasCaps(unsigned(kFirstMixChannel) + mix, CH_CAP_SENDS_ALL_PREPOST) || value <= 1;
        default: LOG_ERROR("cMixerRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param)); return false;
    }
}

ULONG cMixerRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    // Cleared ahead of the early returns, so that a caller finds null and not an old pointer when
    // the address is refused or the parameter offers no raw form.
    if (raw)
        *raw = nullptr;
    if (!mNVData)
        return 0;
    if (!AddressInRange(param, channel, mix, "GetNVValueForParam"))
        return 0;
    const sNVData& s = Live(mNVData);

    switch (param)
    {
        case PARAM_MIXER_MUTE: return (s.channels[channel].flags & NV_CHANNEL_FLAG_MUTE) ? 1 : 0;
        case PARAM_MIXER_SEND_ASSIGN: return (s.sends[channel][mix].flags & NV_SEND_FLAG_ASSIGNED) ? 1 : 0;
        case PARAM_MIXER_SEND_LEVEL: return s.sends[channel][mix].level;
        case PARAM_MIXER_SEND_PREPOST: return (s.sends[channel][mix].flags & NV_SEND_FLAG_PRE) ? 1 : 0;
        case PARAM_MIXER_SEND_PAN: return s.sends[channel][mix].pan;
        case PARAM_MIXER_OUTPUT_BALANCE: return s.channels[channel].outputBalance;
        case PARAM_MIXER_SEND_SOURCE: return s.channels[channel].sendSource;
        case PARAM_MIXER_DIRECT_OUT_SOURCE: return s.mixerSwitches.mixerParam19;
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTE:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_FADER:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_MUTE:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_DCA_FADER:
        case PARAM_MIXER_DIRECT_OUT_FOLLOW_MUTEGROUP: return (s.mixerSwitches.mixerSwitches & FollowBit(param)) ? 1 : 0;
        case PARAM_MIXER_DIRECT_OUT_LEVEL: return s.channels[channel].directOutLevel;
        case PARAM_MIXER_MUTEGROUP_MUTE:
            if (channel >= NV_NUM_MUTE_GROUPS)
            {
                LOG_ERROR("PARAM_MIXER_MUTEGROUP_MUTE Channel too big (%d)", int(channel));
                return 0;
            }
            return s.muteGroups[channel].mute;
        case PARAM_MIXER_MUTEGROUP_ASSIGN:
            // raw receives the whole assignment word while the return value is one group's bit:
            // word 0x21 with mix 5 returns 1. The pointer leads into the live state, so later
            // changes show through it.
            if (raw)
                *raw = &s.channels[channel].muteGroupAssign;
            return (s.channels[channel].muteGroupAssign >> mix) & 1u;
        case PARAM_MIXER_DCA_MUTE: return s.dcas[channel].mute;
        case PARAM_MIXER_DCA_ASSIGN:
            if (raw)
                *raw = &s.channels[channel].dcaAssign;
            return (s.channels[channel].dcaAssign >> mix) & 1u;
        case PARAM_MIXER_DCA_LEVEL: return s.dcas[channel].level;
        default: LOG_ERROR("cMixerRecipient %s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}

u64 cMixerRecipient::GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const
{
    // The maximum sits in the upper 32 bits and the minimum in the lower, so levels give
    // 0x00008A0000002600. Pan and balance start at 0, which leaves the lower half empty; their
    // centre, 37, is the middle of 0 to 74.
    switch (param)
    {
        case PARAM_MIXER_SEND_LEVEL:
        case PARAM_MIXER_DIRECT_OUT_LEVEL:
        case PARAM_MIXER_DCA_LEVEL: return (u64(kMixerLevelMax) << 32) | kMixerLevelMin;
        case PARAM_MIXER_SEND_PAN:
        case PARAM_MIXER_OUTPUT_BALANCE: return u64(kMixerPanMax) << 32;
        default: return cCMNetRecipient::GetNVValueRangeForParam(param, mix, channel);
    }
}

void cMixerRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    // msg[2] needs three bytes. The null test also covers SaveStereoWords and
    // ApplyInputStereoChanges, which use mNVData without a check of their own.
    if (msg.GetLength() < 3 || !mNVData)
        return;
    switch (msg[2])
    {
        case PARAM_BASE_INIT:
        case PARAM_BASE_SHOW_RECALL: SaveStereoWords(); break;
        case 1:
        {  // the whole state changed
            // A message too short to hold the update word counts as all bits set. The comparison
            // below is for equality, so a word with further bits set does not start the stereo
            // check.
            const ULONG update = msg.GetLength() >= 7 ? ReadLE32(msg.GetData() + 3) : ULONG(0xFFFFFFFF);
            if (update == NV_UPDATE_MIXERCONFIG)
                ApplyInputStereoChanges();
            // From here on the work is done for every update word, not just for mixer
            // configuration.
            sNVData& s = Live(mNVData);
            // Send source 1 is not offered by the editors: it becomes 2.
            for (unsigned c = kFirstMixChannel; c <= kLastStripChannel; ++c)
                if (ChannelType(c) != CH_TYPE_INVALID && s.channels[c].sendSource == 1)
                    s.channels[c].sendSource = 2;
            break;
        }
        default: break;
    }
}

void cMixerRecipient::SaveStereoWords()
{
    const sNVData& s = Live(mNVData);
    for (int i = 0; i < 4; ++i)
        mSavedStereo[i] = s.mixerConfig.stereo[i];
}

void cMixerRecipient::ApplyInputStereoChanges()
{
    const sNVData& s = Live(mNVData);
    // Copies: FixInputStereo writes the state while we walk the words.
    const ULONG word0 = s.mixerConfig.stereo[0];
    const ULONG word1 = s.mixerConfig.stereo[1];
    // Exclusive-or leaves a 1 for each pair whose link differs from the saved copy. With 0110 now
    // and 0011 saved the result is 0101: pair 0 is handled as unlinked and pair 2 as linked.
    const ULONG diff0 = word0 ^ mSavedStereo[0];
    const ULONG diff1 = word1 ^ mSavedStereo[1];
    for (ULONG i = 0; i < 32; ++i)
        if ((diff0 >> i) & 1u)
            FixInputStereo(i, ((word0 >> i) & 1u) != 0);
    // Bit 28 is pair 60, channels 120 and 121, where the strips end. FixInputStereo would refuse
    // higher pairs with a log.
    for (ULONG i = 0; i <= 28; ++i)
        if ((diff1 >> i) & 1u)
            FixInputStereo(i + 32, ((word1 >> i) & 1u) != 0);
}

void cMixerRecipient::FixInputStereo(ULONG pair, bool stereo)
{
    if (!mNVData)
        return;
    const ULONG left = 2 * pair;
    const ULONG right = left + 1;
    // Doubling can wrap: pair 0x80000000 would give left 0 and pass the second test, so the first
    // one catches it.
    if (pair > 0x7FFFFFFFu || right > kLastStripChannel)
    {
        LOG_ERROR("%s Channel %d too high!", "FixInputStereo", int(left));
        return;
    }
    sNVData& s = Live(mNVData);
    for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
    {
        sNVSend& l = s.sends[left][m];
        sNVSend& r = s.sends[right][m];
        // Must precede the branches: unlinking copies the left send as a whole, and the right
        // channel would otherwise take over the old pan.
        l.pan = kMixerPanCentre;
        if (stereo)
        {
            // When linked, the right channel's own sends are reset. Flag bits other than pre and
            // assigned survive.
            r.level = 0;
            r.pan = kMixerPanCentre;
            r.flags = UBYTE(r.flags & ~(NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED));
        }
        else
        {
            r = l;
        }
    }
    // Linking leaves the strip fields of both channels as they are; only unlinking brings them in
    // line, after the sends.
    if (!stereo)
    {
        const cChannelFieldMask& masks = cChannelFieldMask::Instance();
        cChannelFieldMask::CopyChannelFields(s.channels[left], s.channels[right],
                                             masks.MaskForCPRType(MASK_KIND_WHOLE_STRIP));
    }
}
