/*
 * Stores two groups of input settings that share one parameter range. Gain, phantom power and pad
 * belong to a physical socket and are found through the socket mapper and GetPreampForSocket;
 * trim, polarity, stereo mode and stereo width belong to a strip and are found by channel index.
 * Accepted parameter messages go on to Inform. Base messages drive the stereo linking: an init or
 * show recall copies the configuration's stereo words, and a later mixer configuration update is
 * compared with that copy to find the pairs to pass to ApplyStereoLink.
 */
#include "mirror/recipients/processing/preamprecipient.h"

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/processing/processingstate.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// Null while there is no system, so callers have to test the result before asking about a socket.
const cSocketMapperObject* SocketMaps() { return gCMNetSystem ? gCMNetSystem->mSocketMapper : nullptr; }
}  // namespace

cPreampRecipient::cPreampRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_PREAMP_PARAMS, 256) {}

void cPreampRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

bool cPreampRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    sNVData& s = LiveState(mNVData);
    const UWORD v = UWORD(value);

    switch (param)
    {
        case PARAM_PREAMP_GAIN:
        case PARAM_PREAMP_PP_IN:
        case PARAM_PREAMP_PAD:
        {
            // Addressed by socket: the channel byte is the socket index, the mix
            // byte its kind.
            const cSocketMapperObject* maps = SocketMaps();
            const eRoutingType kind = eRoutingType(mix);
            // The checks run from general to specific: the socket must exist, then offer the
            // setting being written, then have a stored preamp. Only the last failure is logged;
            // the first two refuse the write silently.
            if (maps == nullptr || !maps->SourceSocketIsValid(kind, channel))
                return false;
            const bool offers = param == PARAM_PREAMP_GAIN    ? maps->SourceHasGain(kind, channel)
                                : param == PARAM_PREAMP_PP_IN ? maps->SourceHasPhantomPower(kind, channel)
                                                              : maps->SourceHasPad(kind, channel);
            if (!offers)
                return false;
            sNVPreamp* p = GetPreampForSocket(s, mix, channel);
            if (p == nullptr)
            {
                const char* name = param == PARAM_PREAMP_GAIN    ? "PARAM_PREAMP_GAIN"
                                   : param == PARAM_PREAMP_PP_IN ? "PARAM_PREAMP_PP_IN"
                                                                 : "PARAM_PREAMP_PAD";
                LOG_ERROR("%s - No preamp found for Type:%d Channel%d", name, int(mix), int(channel));
                return false;
            }
            // Gain keeps the low 16 bits as sent. Phantom power and pad are reduced to 0 or 1, so
            // a value of 5 is stored as 1.
            if (param == PARAM_PREAMP_GAIN)
                p->gain = v;
            else if (param == PARAM_PREAMP_PP_IN)
                p->phantom = v != 0 ? 1 : 0;
            else
                p->pad = v != 0 ? 1 : 0;
            return true;
        }

        case PARAM_PREAMP_TRIM:
        case PARAM_PREAMP_POLARITY:
        case PARAM_PREAMP_STEREO_MODE:
        case PARAM_PREAMP_STEREO_WIDTH:
        {
            if (channel >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("cPreampRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                          int(param));
                return false;
            }
            sNVChannel& ch = s.channels[channel];
            // Polarity is one bit in a shared flags byte, so the other bits are masked and kept.
            // Width is limited to kPreampMaxStereoWidth: 250 is stored as 100. Mode takes the low
            // byte without a range check.
            if (param == PARAM_PREAMP_TRIM)
                ch.trim = v;
            else if (param == PARAM_PREAMP_POLARITY)
                ch.flags = UBYTE((ch.flags & ~NV_CHANNEL_FLAG_POLARITY) | (v != 0 ? NV_CHANNEL_FLAG_POLARITY : 0));
            else if (param == PARAM_PREAMP_STEREO_MODE)
                ch.stereoMode = UBYTE(value);
            else
                ch.stereoWidth = v > kPreampMaxStereoWidth ? kPreampMaxStereoWidth : v;
            return true;
        }

        default: LOG_ERROR("cPreampRecipient::SetNVValueForParam - Unhandled Param:%d", int(param)); return false;
    }
}

ULONG cPreampRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    sNVData& s = LiveState(mNVData);
    switch (param)
    {
        case PARAM_PREAMP_GAIN:
        case PARAM_PREAMP_PP_IN:
        case PARAM_PREAMP_PAD:
        {
            const sNVPreamp* p = GetPreampForSocket(s, mix, channel);
            // A socket with no stored preamp reads as 1 for each of the three settings, and
            // nothing is logged.
            if (p == nullptr)
                return 1;
            return param == PARAM_PREAMP_GAIN ? p->gain : (param == PARAM_PREAMP_PP_IN ? p->phantom : p->pad);
        }
        case PARAM_PREAMP_TRIM:
        case PARAM_PREAMP_POLARITY:
        case PARAM_PREAMP_STEREO_MODE:
        case PARAM_PREAMP_STEREO_WIDTH:
        {
            if (channel >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("cPreampRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                          int(param));
                return 0;
            }
            const sNVChannel& ch = s.channels[channel];
            if (param == PARAM_PREAMP_TRIM)
                return ch.trim;
            // Returns the masked bit itself, not a 0 or 1, so test it for nonzero.
            if (param == PARAM_PREAMP_POLARITY)
                return ch.flags & NV_CHANNEL_FLAG_POLARITY;
            if (param == PARAM_PREAMP_STEREO_MODE)
                return ch.stereoMode;
            return ch.stereoWidth;
        }
        // Parameter 19 reads as 0 without a log entry; the setter has no case for it and refuses
        // it.
        case 19: return 0;
        default: LOG_ERROR("cPreampRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}

void cPreampRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    // Covers the parameter byte at offset 2 and the four value bytes from offset 3 read below.
    if (msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE param = msg[2];
    const ULONG value = ReadLE32(msg.GetData() + 3);
    const sNVMixerConfig& cfg = LiveState(mNVData).mixerConfig;

    if (param == PARAM_BASE_INIT || param == PARAM_BASE_SHOW_RECALL)
    {
        // Only takes the new reference copy. No link rule runs here, so the preamp settings that
        // came with an init or recall are left as they are.
        std::memcpy(mStereoWords, cfg.stereo, sizeof(mStereoWords));
        return;
    }
    if (param == 1 && value == NV_UPDATE_MIXERCONFIG)
    {
        const ULONG now = cfg.stereo[0];
        const ULONG before = mStereoWords[0];
        // Bit i of the first stereo word stands for the pair whose left channel is 2 * i: a change
        // in bit 3 calls the rule for channel 6. The loop covers left channels 0 to 60.
        for (int i = 0; i <= 30; ++i)
        {
            const ULONG bit = ULONG(1) << i;
            if ((now & bit) != (before & bit))
                ApplyStereoLink(UBYTE(2 * i), (now & bit) != 0);
        }
    }
}

void cPreampRecipient::ApplyStereoLink(UBYTE c, bool linked)
{
    sNVData& s = LiveState(mNVData);
    if (c >= NV_NUM_CHANNELS)
        return;
    const ULONG caps = ChannelCaps(c);
    sNVChannel& strip = s.channels[c];

    // Preamps are matched only when a pair becomes linked; unlinking leaves both sockets as they
    // are.
    if (linked && ChannelType(c) != CH_TYPE_INVALID && (caps & CH_CAP_SOURCE_ROUTE))
    {
        const cSocketMapperObject* maps = SocketMaps();
        const eRoutingType kind = eRoutingType(strip.inputSource.type);
        const UWORD index = strip.inputSource.index;
        // The left strip must be fed by an even socket that is not mono and whose type has
        // preamps, because the partner is taken as the next index: socket 4 pairs with 5, while a
        // strip fed by socket 5 is left alone.
        if (maps != nullptr && maps->SourceSocketIsValid(kind, index) && !maps->SourceIsMono(kind, index) &&
            cSocketMapperObject::TypeHasPreamps(kind) && (index & 1) == 0)
        {
            sNVPreamp* left = GetPreampForSocket(s, kind, index);
            sNVPreamp* right = GetPreampForSocket(s, kind, ULONG(index) + 1);
            if (left != nullptr && right != nullptr)
            {
                // The left socket's gain and pad win. Phantom power stays on only if both sockets
                // had it, so linking never switches it on for a socket where it was off: left on
                // and right off gives both off.
                right->gain = left->gain;
                right->pad = left->pad;
                const UBYTE both = (left->phantom && right->phantom) ? 1 : 0;
                left->phantom = both;
                right->phantom = both;
            }
        }
    }
    // Outside the linked test on purpose of the rule: width returns to its maximum and mode to 0
    // on linking and on unlinking alike.
    if (caps & CH_CAP_STEREO_WIDTH)
    {
        strip.stereoWidth = kPreampMaxStereoWidth;
        strip.stereoMode = 0;
    }
}
