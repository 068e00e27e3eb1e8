/*
 * Builds the 64-bit masks that say which fields a copy may move, and applies them to strip, preamp
 * and send records. A mask for the kind of copy can be intersected with the masks of the channels
 * involved, and the copy functions then touch only the fields whose bits remain. The masks held by
 * the single instance are set at construction and only read afterwards. The two send image
 * functions at the end use no mask; they fix the byte layout of one send.
 */
#include "mirror/recipients/mixer/channelfieldmask.h"

#include <cstring>

#include "mirror/channels/channeltable.h"

cChannelFieldMask& cChannelFieldMask::Instance()
{
    // The local static is built on the first call, and the language guarantees a single
    // construction even if several threads arrive together.
    static cChannelFieldMask instance;
    return instance;
}

// Both ranges follow the numeric order of eChannelField, so a field inserted or renumbered between
// 10 and 26 changes what these masks cover. Preamp, name and colour lie below the ranges and have
// to be added by flag.
cChannelFieldMask::cChannelFieldMask()
    : mBase(0), mChannel(FieldBits(FIELD_STEREO, FIELD_TRIM) | FieldBit(FIELD_POLARITY)),
      mWholeStrip(FieldBits(FIELD_STEREO, FIELD_DIRECT_OUT) | FieldBit(FIELD_POLARITY) | FieldBit(FIELD_SAFE))
{
}

u64 cChannelFieldMask::MaskForCPRType(UBYTE kind, bool preamp, bool name, bool colour, bool hpfWithPEQ) const
{
    switch (kind)
    {
        case MASK_KIND_PREAMP: return FieldBit(FIELD_PREAMP);
        case MASK_KIND_CHANNEL:
        {
            u64 m = mChannel;
            if (preamp)
                m |= FieldBit(FIELD_PREAMP);
            if (name)
                m |= FieldBit(FIELD_NAME);
            if (colour)
                m |= FieldBit(FIELD_COLOUR);
            return m;
        }
        case MASK_KIND_PREAMP_MODEL: return FieldBit(FIELD_PREAMP_MODEL);
        case MASK_KIND_HPF: return FieldBit(FIELD_HPF);
        case MASK_KIND_GATE: return FieldBit(FIELD_GATE);
        case MASK_KIND_GATE_SC_FILTER: return FieldBit(FIELD_GATE_SC_FILTER);
        // The gate bit alone already moves the filter, but the filter bit is needed when masks are
        // intersected: with the filter-only kind 6 the common part is then bit 14 instead of
        // nothing.
        case MASK_KIND_GATE_WITH_FILTER: return FieldBit(FIELD_GATE_SC_FILTER) | FieldBit(FIELD_GATE);
        case MASK_KIND_PEQ: return FieldBit(FIELD_PEQ) | (hpfWithPEQ ? FieldBit(FIELD_HPF) : 0);
        case 9:
        case 10:
        case 11:
        // Kind 11 gives 17 + (11 - 9) = bit 19, the third band.
        case 12: return FieldBit(FIELD_PEQ_BAND1 + (kind - MASK_KIND_PEQ_BAND1));
        case MASK_KIND_GEQ: return FieldBit(FIELD_GEQ);
        case MASK_KIND_COMP: return FieldBit(FIELD_COMP);
        case MASK_KIND_COMP_SC_FILTER: return FieldBit(FIELD_COMP_SC_FILTER);
        case MASK_KIND_COMP_WITH_FILTER: return FieldBit(FIELD_COMP_SC_FILTER) | FieldBit(FIELD_COMP);
        case MASK_KIND_WHOLE_STRIP: return mWholeStrip;
        default: return 0;
    }
}

// Fields without a test here, such as the low-pass filter, the direct out, mute and safe, drop out
// of any mask intersected with this one.
u64 cChannelFieldMask::MaskForChannel(unsigned channel) const
{
    const ULONG caps = ChannelCaps(channel);
    u64 m = FieldBit(FIELD_NAME) | FieldBit(FIELD_COLOUR);
    if (caps & CH_CAP_SOURCE_ROUTE)
        m |= FieldBit(FIELD_PREAMP);
    if (caps & CH_CAP_GEQ)
        m |= FieldBit(FIELD_GEQ);
    // Sets bits 16-20, so that a whole-PEQ copy and a single-band copy both survive the
    // intersection.
    if (caps & CH_CAP_PEQ)
        m |= FieldBits(FIELD_PEQ, FIELD_PEQ_BAND4);
    if (caps & CH_CAP_STEREO_WIDTH)
        m |= FieldBit(FIELD_STEREO);
    if (caps & CH_CAP_TRIM)
        m |= FieldBit(FIELD_TRIM) | FieldBit(FIELD_POLARITY);
    if (caps & CH_CAP_PREAMP_MODEL)
        m |= FieldBit(FIELD_PREAMP_MODEL);
    if (caps & CH_CAP_HPF)
        m |= FieldBit(FIELD_HPF);
    if (caps & CH_CAP_GATE)
        m |= FieldBit(FIELD_GATE_SC_FILTER) | FieldBit(FIELD_GATE);
    if (caps & CH_CAP_COMP)
        m |= FieldBit(FIELD_COMP_SC_FILTER) | FieldBit(FIELD_COMP);
    if (caps & CH_CAP_DELAY)
        m |= FieldBit(FIELD_DELAY);
    return m;
}

namespace
{
inline bool Has(u64 mask, unsigned bit) { return (mask & FieldBit(bit)) != 0; }

inline void CopyFlagBit(const sNVChannel& source, sNVChannel& target, UBYTE bit)
{
    // Target 0x05 and source 0x02 with bit 0x02 give 0x07; the other bits of the target stay.
    target.flags = UBYTE((target.flags & ~bit) | (source.flags & bit));
}
}  // namespace

// Fields that are not selected keep the target's values, so the target has to be filled
// beforehand.
void cChannelFieldMask::CopyChannelFields(const sNVChannel& s, sNVChannel& t, u64 mask)
{
    if (mask == 0)
        return;
    if (Has(mask, FIELD_NAME))
        std::memcpy(t.name, s.name, sizeof t.name);
    if (Has(mask, FIELD_COLOUR))
        t.colour = s.colour;
    if (Has(mask, FIELD_DCA_ASSIGN))
        t.dcaAssign = s.dcaAssign;
    if (Has(mask, FIELD_MUTEGROUP_ASSIGN))
        t.muteGroupAssign = s.muteGroupAssign;
    if (Has(mask, FIELD_INPUT_SOURCE))
        t.inputSource = s.inputSource;
    if (Has(mask, FIELD_INSERT_RETURN))
        t.insertReturn = s.insertReturn;
    if (Has(mask, FIELD_GATE_SC_ROUTE))
        t.gateSideChain = s.gateSideChain;
    if (Has(mask, FIELD_COMP_SC_ROUTE))
        t.compSideChain = s.compSideChain;
    if (Has(mask, FIELD_STEREO))
    {
        t.stereoWidth = s.stereoWidth;
        t.stereoMode = s.stereoMode;
    }
    if (Has(mask, FIELD_PREAMP_MODEL))
        t.preampModel = s.preampModel;
    if (Has(mask, FIELD_HPF))
        t.hpf = s.hpf;
    if (Has(mask, FIELD_LPF))
        t.lpf = s.lpf;
    // The whole block wins over its filter bit; with only the filter bit set, the three side-chain
    // filter members move and the rest of the gate stays.
    if (Has(mask, FIELD_GATE))
    {
        t.gate = s.gate;
    }
    else if (Has(mask, FIELD_GATE_SC_FILTER))
    {
        t.gate.scFreq = s.gate.scFreq;
        t.gate.scType = s.gate.scType;
        t.gate.scIn = s.gate.scIn;
    }
    if (Has(mask, FIELD_PEQ))
    {
        t.peq = s.peq;
    }
    else
    {
        // Bit 17 + b selects bands[b], so bit 18 alone copies bands[1] and leaves the rest of the
        // PEQ block as it was.
        for (unsigned b = 0; b < 4; ++b)
            if (Has(mask, FIELD_PEQ_BAND1 + b))
                t.peq.bands[b] = s.peq.bands[b];
    }
    if (Has(mask, FIELD_GEQ))
        t.geq = s.geq;
    if (Has(mask, FIELD_COMP))
    {
        t.comp = s.comp;
    }
    else if (Has(mask, FIELD_COMP_SC_FILTER))
    {
        t.comp.scFreq = s.comp.scFreq;
        t.comp.scType = s.comp.scType;
        t.comp.scIn = s.comp.scIn;
    }
    if (Has(mask, FIELD_DELAY))
        t.delay = s.delay;
    if (Has(mask, FIELD_TRIM))
        t.trim = s.trim;
    if (Has(mask, FIELD_DIRECT_OUT))
        t.directOutLevel = s.directOutLevel;
    if (Has(mask, FIELD_ROUTING_SWITCH14))
        t.routingSwitch14 = s.routingSwitch14;
    if (Has(mask, FIELD_ROUTING_SWITCH15))
        t.routingSwitch15 = s.routingSwitch15;
    // Polarity, mute and safe share one byte. Assigning the whole byte would carry the unselected
    // ones along.
    if (Has(mask, FIELD_POLARITY))
        CopyFlagBit(s, t, NV_CHANNEL_FLAG_POLARITY);
    if (Has(mask, FIELD_MUTE))
        CopyFlagBit(s, t, NV_CHANNEL_FLAG_MUTE);
    if (Has(mask, FIELD_SAFE))
        CopyFlagBit(s, t, NV_CHANNEL_FLAG_SAFE);
    if (Has(mask, FIELD_MIX_TYPE))
        t.sendSource = s.sendSource;
    if (Has(mask, FIELD_BALANCE))
        t.outputBalance = s.outputBalance;
}

// The preamp is a record of its own, so a mask with bit 0 set needs this call in addition to
// CopyChannelFields.
void cChannelFieldMask::CopyRoutingFields(const sNVPreamp& source, sNVPreamp& target, u64 mask)
{
    if (Has(mask, FIELD_PREAMP))
        target = source;
}

// The extra byte of a send has no mask bit and is not copied.
void cChannelFieldMask::CopySendFields(const sNVSend& source, sNVSend& target, u64 mask)
{
    if (Has(mask, FIELD_SEND_LEVEL))
        target.level = source.level;
    if (Has(mask, FIELD_SEND_PAN))
        target.pan = source.pan;
    if (Has(mask, FIELD_SEND_PRE))
        target.flags = UBYTE((target.flags & ~NV_SEND_FLAG_PRE) | (source.flags & NV_SEND_FLAG_PRE));
    if (Has(mask, FIELD_SEND_ASSIGN))
        target.flags = UBYTE((target.flags & ~NV_SEND_FLAG_ASSIGNED) | (source.flags & NV_SEND_FLAG_ASSIGNED));
}

// The caller provides 6 writable bytes. Words go low byte first, so a level of 0x1234 is written
// as 0x34, 0x12.
void SerialiseSendImage(const sNVSend& send, UBYTE* out)
{
    WriteLE16(out, send.level);
    WriteLE16(out + 2, send.pan);
    out[4] = send.flags;
    out[5] = send.extra;
}

// Must keep the same offsets as SerialiseSendImage, or a send no longer survives the round trip.
void DeserialiseSendImage(const UBYTE* in, sNVSend& send)
{
    send.level = ReadLE16(in);
    send.pan = ReadLE16(in + 2);
    send.flags = in[4];
    send.extra = in[5];
}
