/*
 * Converts a channel strip and its processing blocks between the memory structs and a fixed byte
 * layout of 336 bytes. The work is done by Put and Get pairs in the anonymous namespace; the two
 * members of a pair must name the same offsets, or a value written will come back in another
 * field. The whole-strip converters chain these pairs, while the block converters run a single
 * pair on the same strip-relative offsets, so a block can be exchanged without disturbing its
 * neighbours. Public entry points check the length first and then call the unchecked code. No
 * state is kept between calls.
 */
#include "mirror/state/nvchannel.h"

#include "mirror/state/nvio.h"
#include "protocol/wire/log.h"

#include <cstring>

using namespace nvio;

namespace
{

// Union bytes a compressor type carries in the image form.
struct sCompUnionSelection
{
    // Offsets into the 48-byte union, not the data itself; the same offset is used on the record
    // side and the image side.
    const UBYTE* bytes;
    int count;
};
constexpr UBYTE kAllUnionBytes[48] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                      32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
// Seen as the little-endian words of sNVCompArea, this is the low byte of W1, the low byte of W2,
// the whole of W3 and the low byte of W4. The high bytes at 1, 3 and 7 are left alone.
constexpr UBYTE kLevelAmpUnionBytes[5] = {0, 2, 4, 5, 6};
// The whole of W1, W2 and W3; the union from byte 6 on is not transferred for this type.
constexpr UBYTE kBusUnionBytes[6] = {0, 1, 2, 3, 4, 5};

// Shared by PutComp and GetComp, so both directions move the same bytes for a given type. A new
// compressor type needs a case here, otherwise its union part is dropped in both directions.
sCompUnionSelection UnionBytesForType(UBYTE type)
{
    // Relies on the enum order: the types 0 to 7 are contiguous and all use the full union.
    if (type <= COMP_TYPE_DYNA_COMP)
        return {kAllUnionBytes, 48};
    if (type == COMP_TYPE_LEVEL_AMP)
        return {kLevelAmpUnionBytes, 5};
    if (type == COMP_TYPE_BUS)
        return {kBusUnionBytes, 6};
    // With a count of 0 the callers' loops do not run, so the null pointer is not read. The fixed
    // fields from byte 48 on are still transferred.
    return {nullptr, 0};
}

void PutRouting(UBYTE* out, size_t offset, const sNVRouting& r)
{
    Put16(out, offset, r.index);
    Put8(out, offset + 2, r.type);
    Put8(out, offset + 3, r.flags);
}
void GetRouting(const UBYTE* in, size_t offset, sNVRouting& r)
{
    r.index = Get16(in, offset);
    r.type = Get8(in, offset + 2);
    r.flags = Get8(in, offset + 3);
}

// Compressor block at block start p (59 bytes).
void PutComp(UBYTE* p, const sNVComp& c)
{
    sCompUnionSelection sel = UnionBytesForType(c.type);
    // Union bytes outside the selection are not written, so the output keeps what the caller had
    // there. For type 8, for instance, byte 1 and bytes 7 to 47 stay as they were.
    for (int i = 0; i < sel.count; ++i)
        p[sel.bytes[i]] = c.u.bytes[sel.bytes[i]];
    Put16(p, 48, c.scFreq);
    Put8(p, 50, c.scType);
    Put8(p, 51, c.scIn);
    Put16(p, 52, c.wetLevel);
    Put16(p, 54, c.dryLevel);
    Put8(p, 56, c.parallelIn);
    Put8(p, 57, c.type);
    Put8(p, 58, c.in);
}
void GetComp(const UBYTE* p, sNVComp& c)
{
    // The type comes from the image because c.type still holds the previous one until it is
    // assigned further down. If the record is type 0 and the image type 9, bytes 0-5 are read;
    // selecting by c.type would copy all 48.
    sCompUnionSelection sel = UnionBytesForType(p[57]);
    // Union bytes not selected keep the record's earlier values, even when the type changes. A
    // caller that needs them reset has to do so itself.
    for (int i = 0; i < sel.count; ++i)
        c.u.bytes[sel.bytes[i]] = p[sel.bytes[i]];
    c.scFreq = Get16(p, 48);
    c.scType = Get8(p, 50);
    c.scIn = Get8(p, 51);
    c.wetLevel = Get16(p, 52);
    c.dryLevel = Get16(p, 54);
    c.parallelIn = Get8(p, 56);
    c.type = Get8(p, 57);
    c.in = Get8(p, 58);
}

// The offsets are strip-relative, and the fields do not follow parameter order: 18 comes before
// 17. The block is split, with bytes 69-79 between its two parts left untouched.
void PutPreampModel(UBYTE* out, const sNVPreampModel& m)
{
    Put16(out, 56, m.param16);
    Put16(out, 58, m.param19);
    Put16(out, 60, m.trim);
    Put8(out, 62, m.carried);
    Put8(out, 63, m.param14);
    Put8(out, 64, m.param15);
    Put8(out, 65, m.param18);
    Put8(out, 66, m.param17);
    Put8(out, 67, m.type);
    Put8(out, 68, m.drive);
    // The tail of the block; byte 81 is its last, which is why the block converters ask for 82
    // bytes.
    Put8(out, 80, m.mode);
    Put8(out, 81, m.in);
}
void GetPreampModel(const UBYTE* in, sNVPreampModel& m)
{
    m.param16 = Get16(in, 56);
    m.param19 = Get16(in, 58);
    m.trim = Get16(in, 60);
    m.carried = Get8(in, 62);
    m.param14 = Get8(in, 63);
    m.param15 = Get8(in, 64);
    m.param18 = Get8(in, 65);
    m.param17 = Get8(in, 66);
    m.type = Get8(in, 67);
    m.drive = Get8(in, 68);
    m.mode = Get8(in, 80);
    m.in = Get8(in, 81);
}

void PutFilter(UBYTE* out, size_t offset, const sNVFilter& f)
{
    Put16(out, offset, f.freq);
    Put8(out, offset + 2, f.type);
    Put8(out, offset + 3, f.in);
}
void GetFilter(const UBYTE* in, size_t offset, sNVFilter& f)
{
    f.freq = Get16(in, offset);
    f.type = Get8(in, offset + 2);
    f.in = Get8(in, offset + 3);
}

// Levels and times sit at 92-101, the side-chain filter and switches at 116-121; bytes 102-115 are
// not touched.
void PutGate(UBYTE* out, const sNVGate& g)
{
    Put16(out, 92, g.attack);
    Put16(out, 94, g.release);
    Put16(out, 96, g.hold);
    Put16(out, 98, g.threshold);
    Put16(out, 100, g.depth);
    Put16(out, 116, g.scFreq);
    Put8(out, 118, g.scType);
    Put8(out, 119, g.scIn);
    Put8(out, 120, g.carried);
    Put8(out, 121, g.in);
}
void GetGate(const UBYTE* in, sNVGate& g)
{
    g.attack = Get16(in, 92);
    g.release = Get16(in, 94);
    g.hold = Get16(in, 96);
    g.threshold = Get16(in, 98);
    g.depth = Get16(in, 100);
    g.scFreq = Get16(in, 116);
    g.scType = Get8(in, 118);
    g.scIn = Get8(in, 119);
    g.carried = Get8(in, 120);
    g.in = Get8(in, 121);
}

void PutPEQ(UBYTE* out, const sNVPEQ& q)
{
    for (int b = 0; b < 4; ++b)
    {
        // Six bytes per band: band 0 starts at 124 and band 3 at 124 + 18 = 142, ending at 147.
        // The tail starts at 172, and bytes 148-171 in between are not touched.
        size_t o = NV_CH_OFS_PEQ + 6 * size_t(b);
        Put16(out, o, q.bands[b].gain);
        Put16(out, o + 2, q.bands[b].freq);
        Put8(out, o + 4, q.bands[b].width);
        Put8(out, o + 5, q.bands[b].type);
    }
    Put8(out, 172, q.carried);
    Put8(out, 173, q.in);
}
void GetPEQ(const UBYTE* in, sNVPEQ& q)
{
    for (int b = 0; b < 4; ++b)
    {
        size_t o = NV_CH_OFS_PEQ + 6 * size_t(b);
        q.bands[b].gain = Get16(in, o);
        q.bands[b].freq = Get16(in, o + 2);
        q.bands[b].width = Get8(in, o + 4);
        q.bands[b].type = Get8(in, o + 5);
    }
    q.carried = Get8(in, 172);
    q.in = Get8(in, 173);
}

void PutGEQ(UBYTE* out, const sNVGEQ& q)
{
    // Two bytes per gain, so the last one, i = 30, lands at 176 + 60 = 236 and ends at 237, right
    // before the carried byte.
    for (int i = 0; i < 31; ++i)
        Put16(out, NV_CH_OFS_GEQ + 2 * size_t(i), q.gains[i]);
    Put8(out, 238, q.carried);
    // Byte 239 is skipped, so the type is not adjacent to the carried byte at 238.
    Put8(out, 240, q.type);
    Put8(out, 241, q.in);
}
void GetGEQ(const UBYTE* in, sNVGEQ& q)
{
    for (int i = 0; i < 31; ++i)
        q.gains[i] = Get16(in, NV_CH_OFS_GEQ + 2 * size_t(i));
    q.carried = Get8(in, 238);
    q.type = Get8(in, 240);
    q.in = Get8(in, 241);
}

}  // namespace

// The caller must provide the full strip image. The fields occupy separate bytes, so the order of
// the writes does not matter, but gaps such as 13-15, 21-23 and 333-335 keep their old content; a
// caller that wants defined bytes there must fill the buffer first.
void SerialiseChannelUnchecked(const sNVChannel& ch, UBYTE* out)
{
    std::memcpy(out, ch.name, sizeof ch.name);
    Put32(out, 16, ch.colour.colour);
    Put8(out, 20, ch.colour.flags);
    PutRouting(out, 24, ch.inputSource);
    PutRouting(out, 28, ch.insertReturn);
    PutRouting(out, 32, ch.gateSideChain);
    PutRouting(out, 36, ch.compSideChain);
    PutRouting(out, 40, ch.insertSendLeft);
    PutRouting(out, 44, ch.insertSendRight);
    Put8(out, 48, ch.insertSetting);
    Put8(out, 49, ch.insertIn);
    // Only the low byte fits the image: 0x1234 is stored as 0x34 and reads back as 0x34.
    Put8(out, 50, UBYTE(ch.insertSetting2));
    Put16(out, 52, ch.stereoWidth);
    Put8(out, 54, ch.stereoMode);
    PutPreampModel(out, ch.preampModel);
    PutFilter(out, NV_CH_OFS_HPF, ch.hpf);
    PutFilter(out, NV_CH_OFS_LPF, ch.lpf);
    PutGate(out, ch.gate);
    PutPEQ(out, ch.peq);
    PutGEQ(out, ch.geq);
    // PutComp counts from its own block start, so the pointer is moved to 244; its type byte 57
    // becomes strip byte 301. The other block writers take the strip start instead.
    PutComp(out + NV_CH_OFS_COMP, ch.comp);
    Put16(out, 304, ch.delay.time);
    Put8(out, 306, ch.delay.in);
    Put8(out, 308, ch.gangIndex);
    // The carried bytes and the carried word after them have no meaning here; they are transferred
    // so that a read followed by a write reproduces them.
    Put8(out, 309, ch.carried309[0]);
    Put8(out, 310, ch.carried309[1]);
    Put8(out, 311, ch.carried309[2]);
    Put32(out, 312, ch.carried312);
    Put32(out, 316, ch.dcaAssign);
    Put32(out, 320, ch.muteGroupAssign);
    Put16(out, 324, ch.trim);
    Put16(out, 326, ch.directOutLevel);
    Put8(out, 328, ch.sendSource);
    Put8(out, 329, ch.outputBalance);
    Put8(out, 330, ch.routingSwitch14);
    Put8(out, 331, ch.routingSwitch15);
    // The mask limits the transfer to bits 0-2, the polarity, mute and safe flags.
    PutBits(out, 332, ch.flags, NV_CHANNEL_FLAG_MASK);
}

// Mirror of the writer, reading into an existing strip. Compressor union bytes that the image's
// type does not select survive from before, so the result can depend on the strip's earlier
// content.
void DeserialiseChannelUnchecked(const UBYTE* in, sNVChannel& ch)
{
    std::memcpy(ch.name, in, sizeof ch.name);
    ch.colour.colour = Get32(in, 16);
    ch.colour.flags = Get8(in, 20);
    GetRouting(in, 24, ch.inputSource);
    GetRouting(in, 28, ch.insertReturn);
    GetRouting(in, 32, ch.gateSideChain);
    GetRouting(in, 36, ch.compSideChain);
    GetRouting(in, 40, ch.insertSendLeft);
    GetRouting(in, 44, ch.insertSendRight);
    ch.insertSetting = Get8(in, 48);
    // Any non-zero byte becomes 1, so an image holding 5 here is written back as 1.
    ch.insertIn = Get8(in, 49) != 0 ? 1 : 0;
    // Replaces the whole 32-bit value, which clears its upper 24 bits.
    ch.insertSetting2 = Get8(in, 50);
    ch.stereoWidth = Get16(in, 52);
    ch.stereoMode = Get8(in, 54);
    GetPreampModel(in, ch.preampModel);
    GetFilter(in, NV_CH_OFS_HPF, ch.hpf);
    GetFilter(in, NV_CH_OFS_LPF, ch.lpf);
    GetGate(in, ch.gate);
    GetPEQ(in, ch.peq);
    GetGEQ(in, ch.geq);
    GetComp(in + NV_CH_OFS_COMP, ch.comp);
    ch.delay.time = Get16(in, 304);
    ch.delay.in = Get8(in, 306);
    ch.gangIndex = Get8(in, 308);
    ch.carried309[0] = Get8(in, 309);
    ch.carried309[1] = Get8(in, 310);
    ch.carried309[2] = Get8(in, 311);
    ch.carried312 = Get32(in, 312);
    ch.dcaAssign = Get32(in, 316);
    ch.muteGroupAssign = Get32(in, 320);
    ch.trim = Get16(in, 324);
    ch.directOutLevel = Get16(in, 326);
    ch.sendSource = Get8(in, 328);
    ch.outputBalance = Get8(in, 329);
    ch.routingSwitch14 = Get8(in, 330);
    ch.routingSwitch15 = Get8(in, 331);
    GetBits(in, 332, ch.flags, NV_CHANNEL_FLAG_MASK);
}

bool SerialiseChannel(const sNVChannel& channel, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_CHANNEL_IMAGE_SIZE, "SerialiseChannel"))
        return false;
    SerialiseChannelUnchecked(channel, out);
    return true;
}

bool DeserialiseChannel(const UBYTE* in, size_t inLength, sNVChannel& channel)
{
    if (!LengthOk(in, inLength, NV_CHANNEL_IMAGE_SIZE, "DeserialiseChannel"))
        return false;
    DeserialiseChannelUnchecked(in, channel);
    return true;
}

// The buffer starts at the compressor block itself, unlike SerialiseCompBlock, which expects the
// start of the strip image.
bool SerialiseComp(const sNVComp& comp, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_COMP_IMAGE_SIZE, "SerialiseComp"))
        return false;
    PutComp(out, comp);
    return true;
}

bool DeserialiseComp(const UBYTE* in, size_t inLength, sNVComp& comp)
{
    if (!LengthOk(in, inLength, NV_COMP_IMAGE_SIZE, "DeserialiseComp"))
        return false;
    GetComp(in, comp);
    return true;
}

bool SerialisePreampModelBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    if (!LengthOk(channelImage, length, 82, "SerialisePreampModelBlock"))
        return false;
    PutPreampModel(channelImage, channel.preampModel);
    return true;
}
bool DeserialisePreampModelBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, 82, "DeserialisePreampModelBlock"))
        return false;
    GetPreampModel(channelImage, channel.preampModel);
    return true;
}

bool SerialiseGateBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    if (!LengthOk(channelImage, length, 122, "SerialiseGateBlock"))
        return false;
    PutGate(channelImage, channel.gate);
    return true;
}
bool DeserialiseGateBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, 122, "DeserialiseGateBlock"))
        return false;
    GetGate(channelImage, channel.gate);
    return true;
}

bool SerialiseHighPassBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    // 88 is the end of the high-pass filter, 84 + 4; the low-pass filter that starts there is not
    // part of this block.
    if (!LengthOk(channelImage, length, 88, "SerialiseHighPassBlock"))
        return false;
    PutFilter(channelImage, NV_CH_OFS_HPF, channel.hpf);
    return true;
}
bool DeserialiseHighPassBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, 88, "DeserialiseHighPassBlock"))
        return false;
    GetFilter(channelImage, NV_CH_OFS_HPF, channel.hpf);
    return true;
}

bool SerialisePEQBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    if (!LengthOk(channelImage, length, 174, "SerialisePEQBlock"))
        return false;
    PutPEQ(channelImage, channel.peq);
    return true;
}
bool DeserialisePEQBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, 174, "DeserialisePEQBlock"))
        return false;
    GetPEQ(channelImage, channel.peq);
    return true;
}

bool SerialiseGEQBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    if (!LengthOk(channelImage, length, 242, "SerialiseGEQBlock"))
        return false;
    PutGEQ(channelImage, channel.geq);
    return true;
}
bool DeserialiseGEQBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, 242, "DeserialiseGEQBlock"))
        return false;
    GetGEQ(channelImage, channel.geq);
    return true;
}

bool SerialiseCompBlock(const sNVChannel& channel, UBYTE* channelImage, size_t length)
{
    // The strip image must reach the end of the block: 244 + 59 = 303 bytes.
    if (!LengthOk(channelImage, length, NV_CH_OFS_COMP + NV_COMP_IMAGE_SIZE, "SerialiseCompBlock"))
        return false;
    PutComp(channelImage + NV_CH_OFS_COMP, channel.comp);
    return true;
}
bool DeserialiseCompBlock(const UBYTE* channelImage, size_t length, sNVChannel& channel)
{
    if (!LengthOk(channelImage, length, NV_CH_OFS_COMP + NV_COMP_IMAGE_SIZE, "DeserialiseCompBlock"))
        return false;
    GetComp(channelImage + NV_CH_OFS_COMP, channel.comp);
    return true;
}

bool SerialiseNVRouting(const sNVRouting& route, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, 4, "SerialiseNVRouting"))
        return false;
    PutRouting(out, 0, route);
    return true;
}

bool DeserialiseNVRouting(const UBYTE* in, size_t inLength, sNVRouting& route)
{
    if (!LengthOk(in, inLength, 4, "DeserialiseNVRouting"))
        return false;
    GetRouting(in, 0, route);
    return true;
}

bool SerialiseInsertSettings(const sNVChannel& channel, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_INSERT_SETTINGS_SIZE, "SerialiseInsertSettings"))
        return false;
    out[0] = channel.insertSetting;
    out[1] = channel.insertIn;
    out[2] = UBYTE(channel.insertSetting2);
    return true;
}

bool DeserialiseInsertSettings(const UBYTE* in, size_t inLength, sNVChannel& channel)
{
    if (!LengthOk(in, inLength, NV_INSERT_SETTINGS_SIZE, "DeserialiseInsertSettings"))
        return false;
    channel.insertSetting = in[0];
    // Same normalising to 0 or 1 as in the strip reader, so both routes leave the same value in
    // the record.
    channel.insertIn = in[1] != 0 ? 1 : 0;
    channel.insertSetting2 = in[2];
    return true;
}
