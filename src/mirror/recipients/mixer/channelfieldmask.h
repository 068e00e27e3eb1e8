// Channel field masks: 64-bit words whose bits select fields of a channel
// strip (sNVChannel) or of a send (sNVSend).  Copy, paste and reset, the gang
// copy, the recall's gang check and the offline library recall all say with
// one of these which fields they move.
//
// Used under the hub's global lock only.
#pragma once

#include "mirror/state/nvchannel.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

#include <cstddef>

// Bits of a channel field mask.
enum eChannelField : UBYTE
{
    FIELD_PREAMP = 0,            // preamp of the socket patched to the channel (CopyRoutingFields)
    FIELD_NAME = 1,              // 13-byte name
    FIELD_COLOUR = 2,            // colour record
    FIELD_DCA_ASSIGN = 3,        // DCA assignment word
    FIELD_MUTEGROUP_ASSIGN = 4,  // mute-group assignment word
    FIELD_INPUT_SOURCE = 5,      // input source route
    FIELD_INSERT_RETURN = 6,     // insert return route
    FIELD_GATE_SC_ROUTE = 8,     // gate side-chain route
    FIELD_COMP_SC_ROUTE = 9,     // compressor side-chain route
    FIELD_STEREO = 10,           // stereo width and stereo mode
    FIELD_PREAMP_MODEL = 11,     // preamp-model block
    FIELD_HPF = 12,              // high-pass filter
    FIELD_LPF = 13,              // low-pass filter
    FIELD_GATE_SC_FILTER = 14,   // gate side-chain filter
    FIELD_GATE = 15,             // whole gate block, side-chain filter included
    FIELD_PEQ = 16,              // whole PEQ block
    FIELD_PEQ_BAND1 = 17,        // single PEQ bands 1-4 (17-20), used when bit 16 is clear
    FIELD_PEQ_BAND4 = 20,
    FIELD_GEQ = 21,               // GEQ block: band gains, carried byte, type, in switch
    FIELD_COMP_SC_FILTER = 22,    // compressor side-chain filter
    FIELD_COMP = 23,              // whole compressor block, side-chain filter included
    FIELD_DELAY = 24,             // delay time and in switch
    FIELD_TRIM = 25,              // trim
    FIELD_DIRECT_OUT = 26,        // direct-out level
    FIELD_ROUTING_SWITCH14 = 27,  // routing switch byte of DEST_ROUTER parameter 14
    FIELD_ROUTING_SWITCH15 = 28,  // routing switch byte of DEST_ROUTER parameter 15
    FIELD_POLARITY = 29,          // bit 0 of the flag byte
    FIELD_MUTE = 30,              // bit 1 of the flag byte
    FIELD_MIX_TYPE = 31,          // mix-type byte (send source, DEST_MIXER parameter 18)
    FIELD_BALANCE = 32,           // the byte of DEST_MIXER parameter 17
    FIELD_SAFE = 33,              // bit 2 of the flag byte (channel safe)
    FIELD_SEND_LEVEL = 34,
    FIELD_SEND_PAN = 35,
    FIELD_SEND_PRE = 36,
    FIELD_SEND_ASSIGN = 37,
};

constexpr u64 FieldBit(unsigned bit) { return u64(1) << bit; }
// Bits first..last.
constexpr u64 FieldBits(unsigned first, unsigned last)
{
    u64 m = 0;
    for (unsigned b = first; b <= last; ++b)
        m |= FieldBit(b);
    return m;
}

// Mask kinds of MaskForCPRType.
enum eFieldMaskKind : UBYTE
{
    MASK_KIND_NONE = 0,
    MASK_KIND_PREAMP = 1,
    MASK_KIND_CHANNEL = 2,
    MASK_KIND_PREAMP_MODEL = 3,
    MASK_KIND_HPF = 4,
    MASK_KIND_GATE = 5,
    MASK_KIND_GATE_SC_FILTER = 6,
    MASK_KIND_GATE_WITH_FILTER = 7,
    MASK_KIND_PEQ = 8,
    MASK_KIND_PEQ_BAND1 = 9,  // 9-12: bands 1-4
    MASK_KIND_PEQ_BAND4 = 12,
    MASK_KIND_GEQ = 13,
    MASK_KIND_COMP = 14,
    MASK_KIND_COMP_SC_FILTER = 15,
    MASK_KIND_COMP_WITH_FILTER = 16,
    MASK_KIND_WHOLE_STRIP = 17,  // also the stereo-link copy of the mixer
};

class cChannelFieldMask
{
public:
    // The process-wide instance, created on first use.
    static cChannelFieldMask& Instance();

    u64 BaseMask() const { return mBase; }
    // Bits 10-25 and 29.
    u64 ChannelMask() const { return mChannel; }
    // Bits 10-26, 29 and 33.
    u64 WholeStripMask() const { return mWholeStrip; }

    // The fields one kind of copy covers; the four flags add the preamp, name
    // and colour to kind 2 and the high-pass filter to kind 8.  0 for an
    // unknown kind.
    u64 MaskForCPRType(UBYTE kind, bool preamp, bool name, bool colour, bool hpfWithPEQ) const;
    u64 MaskForCPRType(UBYTE kind) const { return MaskForCPRType(kind, false, false, false, false); }
    // The fields a channel has, from the capability word of its type.
    u64 MaskForChannel(unsigned channel) const;

    // Copies the selected strip fields from source to target (bits 0, 7 and
    // 34-37 copy nothing here).
    static void CopyChannelFields(const sNVChannel& source, sNVChannel& target, u64 mask);
    // Copies a whole preamp record when bit 0 is set.
    static void CopyRoutingFields(const sNVPreamp& source, sNVPreamp& target, u64 mask);
    // Level (bit 34), pan (35), the pre bit (36) and the assign bit (37).
    static void CopySendFields(const sNVSend& source, sNVSend& target, u64 mask);

private:
    cChannelFieldMask();

    u64 mBase;
    u64 mChannel;
    u64 mWholeStrip;
};

// One send in its 6-byte image form (level, pan, flags, further byte).
void SerialiseSendImage(const sNVSend& send, UBYTE* out);
void DeserialiseSendImage(const UBYTE* in, sNVSend& send);
