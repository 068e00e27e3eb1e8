/*
 * Converts single records of the console state between their structs and fixed-offset byte images,
 * looks up entries in a state, and settles routes during a scene recall. Each
 * Serialise/Deserialise pair uses the same offsets, so a layout change has to be made on both
 * sides. The look-ups return pointers into the caller's sNVData, which stay valid just as long as
 * that state does. The recall functions share one sRecallScratch: it is cleared, sources are
 * marked in it, and ApplyRecalledRoute then reads the marks, so a mark set later has no effect on
 * routes already applied.
 */
#include "mirror/state/nvdata.h"

#include "mirror/state/nvio.h"
#include "protocol/wire/log.h"

#include <cstring>

using namespace nvio;

namespace
{

// Clears bit 63 of a channel word. It is applied on writing and on reading, so the bit stays 0
// whichever side the data came from.
constexpr u64 kChannelBitsMask = ~(u64(1) << 63);

}  // namespace

// Sentinel n gets 0xA5A5A500 + n, so sentinel3 becomes 0xA5A5A503. As every value is different, a
// sentinel found in the wrong place can be told from the right one.
void SetNVSentinels(sNVData& d)
{
    d.sentinel1 = NVSentinelValue(1);
    d.sentinel2 = NVSentinelValue(2);
    d.sentinel3 = NVSentinelValue(3);
    d.sentinel4 = NVSentinelValue(4);
    d.sentinel5 = NVSentinelValue(5);
    d.sentinel6 = NVSentinelValue(6);
    d.sentinel7 = NVSentinelValue(7);
    d.sentinel8 = NVSentinelValue(8);
    d.sentinel9 = NVSentinelValue(9);
    d.sentinel10 = NVSentinelValue(10);
    d.sentinel11 = NVSentinelValue(11);
    d.sentinel12 = NVSentinelValue(12);
    d.sentinel13 = NVSentinelValue(13);
    d.sentinel14 = NVSentinelValue(14);
}

// ---------------------------------------------------------------------------

bool SerialiseNVFileHeader(const sNVFileHeader& h, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_FILE_HEADER_SIZE, "SerialiseNVFileHeader"))
        return false;
    // kind and subKind are ULONG in memory but have one byte each in the image, so anything above
    // 255 is cut to its low byte here.
    Put8(out, 0, UBYTE(h.kind));
    Put8(out, 1, UBYTE(h.subKind));
    Put8(out, 2, h.byte2);
    Put8(out, 3, h.byte3);
    Put16(out, 4, h.word4);
    Put16(out, 6, h.word6);
    Put32(out, 8, h.long8);
    return true;
}

bool DeserialiseNVFileHeader(const UBYTE* in, size_t inLength, sNVFileHeader& h)
{
    if (!LengthOk(in, inLength, NV_FILE_HEADER_SIZE, "DeserialiseNVFileHeader"))
        return false;
    h.kind = Get8(in, 0);
    h.subKind = Get8(in, 1);
    h.byte2 = Get8(in, 2);
    h.byte3 = Get8(in, 3);
    h.word4 = Get16(in, 4);
    h.word6 = Get16(in, 6);
    h.long8 = Get32(in, 8);
    return true;
}

// The fields run without overlap: name fills 2-18, the 48 params fill 22-117 and carried118 fills
// 118-149. Byte 21 belongs to no field and is not written, so it keeps what the caller's buffer
// held; fill the buffer first if that byte matters.
bool SerialiseFX(const sNVFX& fx, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_FX_IMAGE_SIZE, "SerialiseFX"))
        return false;
    Put8(out, 0, fx.carried0);
    Put8(out, 1, fx.progType);
    // The length comes from the member, so resizing name would run into byte 19 unless the offsets
    // move too.
    std::memcpy(out + 2, fx.name, sizeof fx.name);
    Put8(out, 19, fx.carried19[0]);
    Put8(out, 20, fx.carried19[1]);
    for (int i = 0; i < NV_NUM_FX_PARAMS; ++i)
        Put16(out, 22 + 2 * size_t(i), fx.params[i]);
    std::memcpy(out + 118, fx.carried118, sizeof fx.carried118);
    Put16(out, 150, fx.level150);
    Put16(out, 152, fx.level152);
    return true;
}

// Byte 21 is not read, so a caller that must preserve it has to keep the original image bytes.
bool DeserialiseFX(const UBYTE* in, size_t inLength, sNVFX& fx)
{
    if (!LengthOk(in, inLength, NV_FX_IMAGE_SIZE, "DeserialiseFX"))
        return false;
    fx.carried0 = Get8(in, 0);
    fx.progType = Get8(in, 1);
    std::memcpy(fx.name, in + 2, sizeof fx.name);
    fx.carried19[0] = Get8(in, 19);
    fx.carried19[1] = Get8(in, 20);
    for (int i = 0; i < NV_NUM_FX_PARAMS; ++i)
        fx.params[i] = Get16(in, 22 + 2 * size_t(i));
    std::memcpy(fx.carried118, in + 118, sizeof fx.carried118);
    fx.level150 = Get16(in, 150);
    fx.level152 = Get16(in, 152);
    return true;
}

// Every field is masked to its used bits before it goes out, so stray bits in memory do not reach
// the image. The offsets match the member offsets noted at sNVSceneFilter.
bool SerialiseSceneFilter(const sNVSceneFilter& f, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_SCENE_FILTER_SIZE, "SerialiseSceneFilter"))
        return false;
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        Put64(out, 8 * size_t(c), f.channelBits[c] & kChannelBitsMask);
    Put32(out, 976, f.globalBits & NV_FILTER_GLOBAL_MASK);
    for (int k = 0; k < 16; ++k)
        PutBits(out, 980 + 4 * size_t(k), UBYTE(f.fxUnitBits[k]), 0x0F);
    for (int k = 0; k < 32; ++k)
        Put32(out, 1044 + 4 * size_t(k), f.muteGroupBits[k] & 0x0FFFu);
    for (int k = 0; k < 32; ++k)
        Put32(out, 1172 + 4 * size_t(k), f.dcaBits[k] & 0x1FFFu);
    for (int k = 0; k < 32; ++k)
        PutBits(out, 1300 + size_t(k), f.softKeyBits[k], 0x01);
    for (int k = 0; k < 32; ++k)
        PutBits(out, 1332 + size_t(k), f.softRotaryBits[k], 0x07);
    for (int k = 0; k < 16; ++k)
        PutBits(out, 1364 + size_t(k), f.controlRecordBits[k], 0x01);
    PutBits(out, 1380, UBYTE(f.mixerSwitchBits), 0x3F);
    PutBits(out, 1384, UBYTE(f.spareBits4), 0x0F);
    PutBits(out, 1388, UBYTE(f.spareBits1), 0x01);
    Put8(out, 1392, UBYTE(f.recallBits));
    Put8(out, 1393, UBYTE(f.recallBits >> 8));
    // The upper half of the recall word is written as zero, which gives these two bytes a defined
    // value whatever the buffer held.
    Put8(out, 1394, 0);
    Put8(out, 1395, 0);
    return true;
}

bool DeserialiseSceneFilter(const UBYTE* in, size_t inLength, sNVSceneFilter& f)
{
    if (!LengthOk(in, inLength, NV_SCENE_FILTER_SIZE, "DeserialiseSceneFilter"))
        return false;
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        f.channelBits[c] = Get64(in, 8 * size_t(c)) & kChannelBitsMask;
    f.globalBits = Get32(in, 976) & NV_FILTER_GLOBAL_MASK;
    for (int k = 0; k < 16; ++k)
        GetBits(in, 980 + 4 * size_t(k), f.fxUnitBits[k], 0x0F);
    for (int k = 0; k < 32; ++k)
    {
        // The 12-bit field is built from two bytes: the first gives bits 0-7, the low four bits of
        // the second give bits 8-11. Bytes 0x34 0xF2 give 0x234; the upper nibble and the two
        // bytes after it are ignored.
        size_t o = 1044 + 4 * size_t(k);
        f.muteGroupBits[k] = ULONG(in[o]) | (ULONG(in[o + 1] & 0x0F) << 8);
    }
    for (int k = 0; k < 32; ++k)
    {
        // Same scheme with 13 bits: five bits come from the second byte, so 0xFF 0xFF gives
        // 0x1FFF.
        size_t o = 1172 + 4 * size_t(k);
        f.dcaBits[k] = ULONG(in[o]) | (ULONG(in[o + 1] & 0x1F) << 8);
    }
    for (int k = 0; k < 32; ++k)
        GetBits(in, 1300 + size_t(k), f.softKeyBits[k], 0x01);
    for (int k = 0; k < 32; ++k)
        GetBits(in, 1332 + size_t(k), f.softRotaryBits[k], 0x07);
    for (int k = 0; k < 16; ++k)
        GetBits(in, 1364 + size_t(k), f.controlRecordBits[k], 0x01);
    // Members of a packed struct: go through locals for the bit merges.
    ULONG v = f.mixerSwitchBits;
    GetBits(in, 1380, v, 0x3F);
    f.mixerSwitchBits = v;
    v = f.spareBits4;
    GetBits(in, 1384, v, 0x0F);
    f.spareBits4 = v;
    v = f.spareBits1;
    GetBits(in, 1388, v, 0x01);
    f.spareBits1 = v;
    // Loads one byte, so recallBits is at most 255 after a read.
    f.recallBits = Get8(in, 1392);
    return true;
}

bool SerialiseControlSelection(const uControlSelection& s, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_CONTROL_SELECTION_IMAGE_SIZE, "SerialiseControlSelection"))
        return false;
    // Bits 20-31 are dropped here and again on reading, so 0xFFF00001 travels as 0x00000001.
    Put32(out, 0, s.value & 0x000FFFFFu);
    return true;
}

bool DeserialiseControlSelection(const UBYTE* in, size_t inLength, uControlSelection& s)
{
    if (!LengthOk(in, inLength, NV_CONTROL_SELECTION_IMAGE_SIZE, "DeserialiseControlSelection"))
        return false;
    s.value = Get32(in, 0) & 0x000FFFFFu;
    return true;
}

// 48 slots of 12 bytes fill 0-575, name fills 576-599, word600 follows, and the tail ends at 611.
// Together that is exactly NV_CONTROL_SETUP_SIZE, so every byte of the image is written.
bool SerialiseControlSetup(const sNVControlSetup& t, UBYTE* out, size_t outLength)
{
    if (!LengthOk(out, outLength, NV_CONTROL_SETUP_SIZE, "SerialiseControlSetup"))
        return false;
    for (int k = 0; k < NV_NUM_CONTROL_SLOTS; ++k)
    {
        size_t o = 12 * size_t(k);
        const sNVControlSlot& s = t.entries[k];
        Put8(out, o, s.control);
        Put8(out, o + 1, s.byte1);
        Put8(out, o + 2, s.type);
        Put8(out, o + 3, s.carried3);
        Put32(out, o + 4, s.value);
        Put32(out, o + 8, s.carried8);
    }
    std::memcpy(out + 576, t.name, sizeof t.name);
    Put32(out, 600, t.word600);
    std::memcpy(out + 604, t.tail, sizeof t.tail);
    return true;
}

// Slots are loaded as they stand, empty ones (type 255) included; no field is checked for range
// here.
bool DeserialiseControlSetup(const UBYTE* in, size_t inLength, sNVControlSetup& t)
{
    if (!LengthOk(in, inLength, NV_CONTROL_SETUP_SIZE, "DeserialiseControlSetup"))
        return false;
    for (int k = 0; k < NV_NUM_CONTROL_SLOTS; ++k)
    {
        size_t o = 12 * size_t(k);
        sNVControlSlot& s = t.entries[k];
        s.control = Get8(in, o);
        s.byte1 = Get8(in, o + 1);
        s.type = Get8(in, o + 2);
        s.carried3 = Get8(in, o + 3);
        s.value = Get32(in, o + 4);
        s.carried8 = Get32(in, o + 8);
    }
    std::memcpy(t.name, in + 576, sizeof t.name);
    t.word600 = Get32(in, 600);
    std::memcpy(t.tail, in + 604, sizeof t.tail);
    return true;
}

void CopyCueEntry(const sNVCueEntry& from, sNVCueEntry& to)
{
    to.hundredths = from.hundredths;
    to.tenths = from.tenths;
    to.cueNumber = from.cueNumber;
    to.scene = from.scene;
}

// Both buffers must hold 13 bytes, as the full field is copied whatever the length of the text. A
// name of seven or more characters is cut to six, while bytes 7-12 travel unchanged behind the
// terminator. A null on either side makes the call do nothing.
void CopyShortName(const char* source, char* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    // memmove allows the fields to overlap, or to be the same one, in which case just the
    // terminator is set.
    std::memmove(destination, source, 13);
    destination[6] = 0;
}

// ---------------------------------------------------------------------------

sNVPreamp* GetPreampForSocket(sNVData& data, ULONG kind, ULONG index)
{
    // Each kind has its own array and limit. The index is unsigned, so a negative number converted
    // by a caller becomes huge and ends in null as well.
    switch (kind)
    {
        case 1: return index < ULONG(NV_NUM_LOCAL_PREAMPS) ? &data.localPreamps[index] : nullptr;
        case 2: return index < ULONG(NV_NUM_LINK_PREAMPS) ? &data.linkPreamps[index] : nullptr;
        case 4: return index < ULONG(NV_NUM_IO_PREAMPS) ? &data.ioPreamps[index] : nullptr;
        default: return nullptr;
    }
}

// Splits the code into kind (high 16 bits) and index (low 16 bits): 0x0002000A is link preamp 10.
// The result is null for an unknown kind or an index out of range, so test it before use.
sNVPreamp* GetPreampForSocketId(sNVData& data, ULONG socketId)
{
    return GetPreampForSocket(data, socketId >> 16, socketId & 0xFFFFu);
}

UBYTE* GetDigitalSocketSourceByte(sNVData& data, ULONG kind, ULONG index)
{
    if (index >= ULONG(NV_NUM_DIGITAL_SOCKETS))
        return nullptr;
    if (kind == 2)
        return &data.linkSourceDigital[index];
    if (kind == 4)
        return &data.ioSourceDigital[index];
    return nullptr;
}

// Sinks are numbered by sink type, 28 and 30, not by the source kinds 2 and 4; passing a source
// kind here gives null.
UBYTE* GetDigitalSocketSinkByte(sNVData& data, ULONG kind, ULONG index)
{
    if (index >= ULONG(NV_NUM_DIGITAL_SOCKETS))
        return nullptr;
    if (kind == 28)
        return &data.linkSinkDigital[index];
    if (kind == 30)
        return &data.ioSinkDigital[index];
    return nullptr;
}

// Inputs are linked in pairs with one bit per pair, asked for by the even channel; an odd channel
// gives false even if its pair is linked. Each word covers 64 channels: channel 70 is pair 35,
// hence word 1, bit 3.
bool NVInputIsStereo(const sNVData& data, int channel)
{
    if (channel < 0 || channel >= 256 || (channel & 1) != 0)
        return false;
    return (data.mixerConfig.stereo[channel / 64] >> ((channel / 2) % 32)) & 1u;
}

// Mixes have one bit per channel, not per pair, starting at channel 72 in word 4. Channel 110
// gives j = 38, hence word 5, bit 6. Channels outside 72-199 give false.
bool NVMixIsStereo(const sNVData& data, int channel)
{
    int j = channel - 72;
    if (j < 0 || j >= 128)
        return false;
    return (data.mixerConfig.stereo[4 + j / 32] >> (j % 32)) & 1u;
}

// ---------------------------------------------------------------------------

void sRecallScratch::Clear()
{
    // The struct has no initialisers, so a local one holds indeterminate bits and counts until
    // this has run.
    std::memset(takenSources, 0, sizeof takenSources);
    std::memset(insertSendCounts, 0, sizeof insertSendCounts);
}

// A source's bit sits in row type, byte index / 8, bit index % 8: type 2, index 21 is byte 2, bit
// 5. The range test guards the table against route values from outside and treats them as
// unmarked.
bool sRecallScratch::IsMarked(const sNVRouting& route) const
{
    if (route.type >= NV_NUM_ROUTING_TYPES || route.index >= 256)
        return false;
    return (takenSources[route.type][route.index / 8] >> (route.index % 8)) & 1u;
}

bool RoutesDiffer(const sNVRouting& a, const sNVRouting& b) { return a.type != b.type || a.index != b.index; }

// Marks protect sources in both directions. A sink whose live source is marked keeps it, and that
// test comes first, so it wins even if the recalled source is marked too. Otherwise a marked
// recalled source is refused: live (1,5) with recalled (2,3) marked ends as (0,0). With neither
// marked, the recalled route is taken over.
void ApplyRecalledRoute(const sRecallScratch& scratch, sNVRouting& live, const sNVRouting& recalled)
{
    if (!RoutesDiffer(live, recalled) || scratch.IsMarked(live))
        return;
    if (scratch.IsMarked(recalled))
    {
        live.index = 0;
        live.type = 0;
        return;
    }
    live = recalled;
}

// Starts at entry 2, so a source used in entries 0 or 1 does not count.
bool IsMonitorSourceRoute(const sNVData& data, const sNVRouting& route)
{
    for (int i = 2; i < NV_NUM_MONITOR_ROUTES; ++i)
        if (!RoutesDiffer(data.monitorBlock.routes[i], route))
            return true;
    return false;
}

// A strip uses a source through its input or its insert return; one match in any channel is
// enough.
bool IsSourceUsedByStrip(const sNVData& data, const sNVRouting& route)
{
    for (const sNVChannel& ch : data.channels)
        if (!RoutesDiffer(ch.inputSource, route) || !RoutesDiffer(ch.insertReturn, route))
            return true;
    return false;
}

// Marks without asking who uses the source. Types outside 1-4 are silently ignored, so the (0,0)
// written by ApplyRecalledRoute can never become a marked source.
void MarkSource(sRecallScratch& scratch, const sNVRouting& route)
{
    if (route.type < 1 || route.type > 4 || route.index >= 256)
        return;
    scratch.takenSources[route.type][route.index / 8] |= UBYTE(1u << (route.index % 8));
}

// The answer depends on the routes in data at the time of the call, so calling it before or after
// strips or monitor routes change can give different marks. The type test comes first to spare the
// scan over all channels.
void MarkSourceIfFree(sRecallScratch& scratch, const sNVData& data, const sNVRouting& route)
{
    if (route.type < 1 || route.type > 4)
        return;
    if (IsSourceUsedByStrip(data, route) || IsMonitorSourceRoute(data, route))
        return;
    MarkSource(scratch, route);
}

// Writes the route straight into the state and counts the change, with no look at the marks. The
// code holds kind 5 (left) or 6 (right) above the strip number: 0x00060003 sets the right insert
// send of strip 3 and raises insertSendCounts[3][1]. Other kinds are ignored without a log entry.
void NoteInsertSendChange(sRecallScratch& scratch, sNVData& data, ULONG code, UBYTE kind, UBYTE index)
{
    ULONG sourceKind = code >> 16;
    ULONG strip = code & 0xFFFFu;
    if (sourceKind != 5 && sourceKind != 6)
        return;
    if (strip >= ULONG(NV_NUM_CHANNELS))
    {
        LOG_ERROR("NoteInsertSendChange: strip out of range (%u)", unsigned(strip));
        return;
    }
    sNVChannel& ch = data.channels[strip];
    sNVRouting& route = sourceKind == 6 ? ch.insertSendRight : ch.insertSendLeft;
    route.type = kind;
    route.index = index;
    // Counts calls, not differences: writing the same route again raises the count as well.
    ++scratch.insertSendCounts[strip][sourceKind == 6 ? 1 : 0];
}
