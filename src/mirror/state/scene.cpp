/*
 * Converts one console state between its packed little-endian image and the sNVData struct, and
 * holds both forms in cScene. Loading runs through LoadImage, which has the bytes tested for
 * length, sentinels, checksum and version on the way into mData and then keeps a copy in mImage.
 * Saving runs the other way: UpdateImage calls WriteImage, which fills the gaps, writes the fields
 * and header and ends with the checksum. SerialiseFields and DeserialiseFields mirror each other
 * offset by offset, so a change to one needs the same change in the other. Edits to mData reach
 * mImage only through UpdateImage, or through Rename for the name.
 */
#include "mirror/state/scene.h"

#include "mirror/state/nvio.h"
#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace nvio;

namespace
{

// A routing takes four bytes: index as a little-endian word, then type and flags. An index of
// 0x0123 with type 2 and flags 1 is stored as 23 01 02 01. Callers step by 4 for plain routing
// tables.
void PutRouting(UBYTE* out, size_t o, const sNVRouting& r)
{
    Put16(out, o, r.index);
    Put8(out, o + 2, r.type);
    Put8(out, o + 3, r.flags);
}
// Reads the four bytes in the order PutRouting writes them; the two must change together.
void GetRouting(const UBYTE* in, size_t o, sNVRouting& r)
{
    r.index = Get16(in, o);
    r.type = Get8(in, o + 2);
    r.flags = Get8(in, o + 3);
}

// Same four-byte shape as a routing: a word at o, then single bytes at o + 2 and o + 3. The three
// preamp tables in the image all use it with a step of 4.
void PutPreamp(UBYTE* out, size_t o, const sNVPreamp& p)
{
    Put16(out, o, p.gain);
    Put8(out, o + 2, p.phantom);
    Put8(out, o + 3, p.pad);
}
// Counterpart of PutPreamp. The values are taken as they stand, without any range check.
void GetPreamp(const UBYTE* in, size_t o, sNVPreamp& p)
{
    p.gain = Get16(in, o);
    p.phantom = Get8(in, o + 2);
    p.pad = Get8(in, o + 3);
}

// Bits of the twelve switch bytes before the analysers that the image carries
// (0 = fill byte).
constexpr UBYTE kSwitchByteMasks[NV_NUM_SWITCH_BYTES] = {0xFF, 0xFF, 0x03, 0x00, 0x0F, 0x00,
                                                         0x00, 0x00, 0x0F, 0x00, 0x00, 0x00};

// Writes every field of the state from byte 12 to the end of the control
// setup; nothing else.  out holds a whole image.
void SerialiseFields(const sNVData& d, UBYTE* out)
{
    // Bytes 0 to 11 are not touched here; WriteImage has them written by SerialiseNVFileHeader
    // afterwards.
    Put8(out, 12, d.version.major);
    Put8(out, 13, d.version.minor);
    Put8(out, 14, d.version.patch);
    Put8(out, 15, d.version.fourth);
    Put32(out, 16, d.format);
    std::memcpy(out + NV_OFS_NAME, d.name, sizeof d.name);
    Put8(out, NV_OFS_RESERVED, d.reserved);
    // The sentinels are written as the data holds them, not as constants, so data with wrong
    // sentinels produces an image that CheckSentinels refuses. Their offsets are literals here and
    // in DeserialiseFields, while CheckSentinels takes them from NV_SENTINEL_OFFSETS; all three
    // have to agree.
    Put32(out, 56, d.sentinel1);

    std::memcpy(out + NV_OFS_MIXER_CONFIG, d.mixerConfig.config, sizeof d.mixerConfig.config);
    for (int w = 0; w < 8; ++w)
        Put32(out, NV_OFS_STEREO_WORDS + 4 * size_t(w), d.mixerConfig.stereo[w]);
    for (int b = 0; b < NV_NUM_LAYER_BANKS; ++b)
    {
        // A bank is one flag byte followed by three bytes for each strip. Strip 2 therefore lies
        // at o + 7, o + 8 and o + 9.
        size_t o = NV_OFS_LAYERS + NV_LAYER_BANK_IMAGE_SIZE * size_t(b);
        const sNVLayerBank& bank = d.layers[b];
        Put8(out, o, bank.flag);
        for (int k = 0; k < NV_NUM_LAYER_STRIPS; ++k)
        {
            Put8(out, o + 1 + 3 * size_t(k), UBYTE(bank.strips[k].type));
            Put8(out, o + 2 + 3 * size_t(k), bank.strips[k].index);
            Put8(out, o + 3 + 3 * size_t(k), bank.strips[k].flag);
        }
    }
    Put32(out, 880, d.sentinel2);

    // The unchecked form takes no length, so this relies on the caller having made sure that out
    // holds a whole image.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        SerialiseChannelUnchecked(d.channels[c], out + NV_OFS_CHANNELS + NV_CHANNEL_IMAGE_SIZE * size_t(c));
    Put32(out, 41876, d.sentinel3);

    for (int i = 0; i < NV_NUM_DCAS; ++i)
    {
        // Bytes o + 5 to o + 7 belong to no field and are not written, so they keep whatever fill
        // the caller put there. The name follows the mute byte directly, at the odd offset o + 11.
        size_t o = NV_OFS_DCA + NV_DCA_IMAGE_SIZE * size_t(i);
        const sNVDCA& r = d.dcas[i];
        Put32(out, o, r.colour.colour);
        Put8(out, o + 4, r.colour.flags);
        Put16(out, o + 8, r.level);
        Put8(out, o + 10, r.mute);
        std::memcpy(out + o + 11, r.name, sizeof r.name);
    }
    Put32(out, 42648, d.sentinel4);

    for (int i = 0; i < NV_NUM_MUTE_GROUPS; ++i)
    {
        // Like a DCA record but without the level word, which moves mute to o + 8 and the name to
        // o + 9.
        size_t o = NV_OFS_MUTE_GROUPS + NV_MUTE_GROUP_IMAGE_SIZE * size_t(i);
        const sNVMuteGroup& r = d.muteGroups[i];
        Put32(out, o, r.colour.colour);
        Put8(out, o + 4, r.colour.flags);
        Put8(out, o + 8, r.mute);
        std::memcpy(out + o + 9, r.name, sizeof r.name);
    }
    Put32(out, 43420, d.sentinel5);

    {
        // The offset runs on through both loops, so the slots of one channel lie side by side.
        // Slot i of channel s starts at NV_OFS_SENDS + NV_SEND_IMAGE_SIZE * (s * NV_NUM_SEND_SLOTS
        // + i); swapping the loops would change the layout.
        size_t o = NV_OFS_SENDS;
        for (int s = 0; s < NV_NUM_CHANNELS; ++s)
            for (int i = 0; i < NV_NUM_SEND_SLOTS; ++i, o += NV_SEND_IMAGE_SIZE)
            {
                const sNVSend& r = d.sends[s][i];
                Put16(out, o, r.level);
                Put16(out, o + 2, r.pan);
                Put8(out, o + 4, r.flags);
                Put8(out, o + 5, r.extra);
            }
    }
    Put32(out, 80024, d.sentinel6);

    for (int i = 0; i < NV_NUM_LOCAL_PREAMPS; ++i)
        PutPreamp(out, NV_OFS_LOCAL_PREAMPS + 4 * size_t(i), d.localPreamps[i]);
    for (int i = 0; i < NV_NUM_LINK_PREAMPS; ++i)
        PutPreamp(out, NV_OFS_LINK_PREAMPS + 4 * size_t(i), d.linkPreamps[i]);
    for (int i = 0; i < NV_NUM_IO_PREAMPS; ++i)
        PutPreamp(out, NV_OFS_IO_PREAMPS + 4 * size_t(i), d.ioPreamps[i]);
    Put32(out, 81288, d.sentinel7);

    for (int i = 0; i < NV_NUM_LOCAL_SINKS; ++i)
        PutRouting(out, NV_OFS_LOCAL_SINKS + 4 * size_t(i), d.localSinks[i]);
    for (int i = 0; i < NV_NUM_PM_SINKS; ++i)
        PutRouting(out, NV_OFS_PM_SINKS + 4 * size_t(i), d.pmSinks[i]);
    for (int i = 0; i < NV_NUM_LINK_SINKS; ++i)
        PutRouting(out, NV_OFS_LINK_SINKS + 4 * size_t(i), d.linkSinks[i]);
    for (int i = 0; i < NV_NUM_USB_SINKS; ++i)
        PutRouting(out, NV_OFS_USB_SINKS + 4 * size_t(i), d.usbSinks[i]);
    for (int i = 0; i < NV_NUM_IO_SINKS; ++i)
        PutRouting(out, NV_OFS_IO_SINKS + 4 * size_t(i), d.ioSinks[i]);
    for (int i = 0; i < NV_NUM_FX_INPUTS; ++i)
    {
        // A routing as in the sink tables, with two extra bytes behind it, hence the separate
        // record size instead of a step of 4.
        size_t o = NV_OFS_FX_INPUTS + NV_FX_INPUT_IMAGE_SIZE * size_t(i);
        PutRouting(out, o, d.fxInputs[i].route);
        Put8(out, o + 4, d.fxInputs[i].carried[0]);
        Put8(out, o + 5, d.fxInputs[i].carried[1]);
    }
    Put32(out, 83036, d.sentinel8);

    for (int i = 0; i < NV_NUM_MONITOR_ROUTES; ++i)
        PutRouting(out, NV_OFS_MONITOR_BLOCK + 4 * size_t(i), d.monitorBlock.routes[i]);
    Put32(out, 83060, d.sentinel9);

    {
        // Offsets in this block count from p, not from the start of the image. The fields cover
        // bytes 0 to 29 without a gap.
        UBYTE* p = out + NV_OFS_MIXER_SWITCHES;
        const sNVMixerSwitches& m = d.mixerSwitches;
        Put8(p, 0, m.mixerParam19);
        Put8(p, 1, m.mixerSwitches);
        Put16(p, 2, m.monitorParam28);
        Put16(p, 4, m.monitorParam29);
        Put8(p, 6, m.monitorParam30);
        Put8(p, 7, m.monitorParam27);
        Put16(p, 8, m.carried8);
        Put16(p, 10, m.carried10);
        Put8(p, 12, m.carried12[0]);
        Put8(p, 13, m.carried12[1]);
        Put16(p, 14, m.monitorParam22);
        Put16(p, 16, m.monitorParam24);
        Put16(p, 18, m.monitorParam25);
        Put16(p, 20, m.carried20);
        Put16(p, 22, m.paflDelay);
        Put8(p, 24, m.monitorSwitches);
        Put8(p, 25, m.monitorSwitches2);
        std::memcpy(p + 26, m.carried26, 4);
    }
    Put32(out, 83096, d.sentinel10);

    for (int i = 0; i < NV_NUM_SOFT_KEYS; ++i)
    {
        size_t o = NV_OFS_SOFT_KEYS + NV_SOFT_KEY_IMAGE_SIZE * size_t(i);
        const sNVSoftKey& k = d.softKeys[i];
        Put16(out, o, k.index);
        Put8(out, o + 2, k.type);
        Put8(out, o + 3, k.subtype);
        Put32(out, o + 4, k.value);
    }
    for (int i = 0; i < NV_NUM_SOFT_ROTARIES; ++i)
    {
        // The name has 16 bytes before value16 begins at o + 16, so it cannot grow without moving
        // the fields behind it. Bytes o + 21 to o + 23 are left as fill.
        size_t o = NV_OFS_SOFT_ROTARIES + NV_SOFT_ROTARY_IMAGE_SIZE * size_t(i);
        const sNVSoftRotary& r = d.softRotaries[i];
        std::memcpy(out + o, r.name, sizeof r.name);
        Put32(out, o + 16, r.value16);
        Put8(out, o + 20, r.byte20);
        std::memcpy(out + o + 24, r.assignment, 4);
        Put32(out, o + 28, r.value28);
    }
    for (int i = 0; i < NV_NUM_SURFACE_RECORDS; ++i)
    {
        size_t o = NV_OFS_SURFACE_RECORDS + NV_SURFACE_RECORD_IMAGE_SIZE * size_t(i);
        const sNVSurfaceRecord& r = d.surfaceRecords[i];
        Put16(out, o, r.word0);
        Put8(out, o + 2, r.byte2);
        Put8(out, o + 3, r.byte3);
        Put32(out, o + 4, r.long4);
        Put8(out, o + 8, r.byte8);
        Put8(out, o + 9, r.flag9);
    }
    Put32(out, 84572, d.sentinel11);

    {
        // Offsets count from the start of the block. Bytes 5 to 7 are not written and keep the
        // fill.
        UBYTE* p = out + NV_OFS_OPTION_FLAGS;
        const sNVOptionFlags& f = d.optionFlags;
        Put8(p, 0, f.carried[0]);
        Put8(p, 1, f.carried[1]);
        Put8(p, 2, f.carried[2]);
        Put8(p, 3, f.usbFlags);
        // Only the low four bits are a field; the high four keep what is already in the buffer.
        // With libraryFlags 0x05 over a fill byte of 0xFF the result is 0xF5, which is why the
        // fill has to come before this function.
        PutBits(p, 4, f.libraryFlags, 0x0F);
        for (int i = 0; i < 5; ++i)
            Put16(p, 8 + 2 * size_t(i), f.words.carried[i]);
        Put16(p, 18, f.words.sceneManagerFlags);
        // The low 17 bits of flags17 go out in three bytes, low byte first, and anything above bit
        // 16 is dropped. 0x1ABCD becomes CD AB 01. The fourth byte is written as zero rather than
        // left as fill, and is not read back.
        Put8(p, 20, UBYTE(f.flags17));
        Put8(p, 21, UBYTE(f.flags17 >> 8));
        Put8(p, 22, UBYTE((f.flags17 >> 16) & 1u));
        Put8(p, 23, 0);
    }
    Put32(out, 84600, d.sentinel12);

    SerialiseSceneFilter(d.globalFilter, out + NV_OFS_GLOBAL_FILTER, NV_SCENE_FILTER_SIZE);
    SerialiseSceneFilter(d.sceneFilter, out + NV_OFS_SCENE_FILTER, NV_SCENE_FILTER_SIZE);
    Put8(out, NV_OFS_AFTER_FILTERS, d.afterFilters);
    Put32(out, 87400, d.sentinel13);

    for (int j = 0; j < NV_NUM_FX_UNITS; ++j)
        SerialiseFX(d.fx[j], out + NV_OFS_FX + NV_FX_IMAGE_SIZE * size_t(j), NV_FX_IMAGE_SIZE);
    Put16(out, NV_OFS_MONITOR_WORD, d.monitorWord);
    for (int t = 0; t < NV_NUM_METER_THRESHOLDS; ++t)
    {
        size_t o = NV_OFS_METER_THRESHOLDS + NV_METER_THRESHOLD_IMAGE_SIZE * size_t(t);
        Put16(out, o, d.meterThresholds[t].level);
        Put16(out, o + 2, d.meterThresholds[t].colour);
        Put16(out, o + 4, d.meterThresholds[t].intensity);
    }
    Put32(out, 89900, d.sentinel14);

    {
        // The block has fixed offsets that fit 48 channels: the gains end at 16 + 2 * 48 = 112,
        // where freqs begins, and the channel bytes end at 116 + 48 = 164, where count begins. A
        // larger NV_NUM_AMM_CHANNELS would overwrite those fields.
        UBYTE* p = out + NV_OFS_AMM;
        const sNVAMM& a = d.amm;
        Put64(p, 0, a.masks[0]);
        Put64(p, 8, a.masks[1]);
        for (int i = 0; i < NV_NUM_AMM_CHANNELS; ++i)
            Put16(p, 16 + 2 * size_t(i), a.gains[i]);
        Put16(p, 112, a.freqs[0]);
        Put16(p, 114, a.freqs[1]);
        std::memcpy(p + 116, a.channels, NV_NUM_AMM_CHANNELS);
        Put8(p, 164, a.count);
        Put8(p, 165, a.switches[0]);
        Put8(p, 166, a.switches[1]);
        Put8(p, 167, a.switches[2]);
        Put32(p, 168, a.carried);
        // These two bytes lie within reach of the same base pointer but are kept in sNVData
        // itself, not in sNVAMM. Bytes 172 to 175 before them stay as fill.
        Put8(p, 176, d.ammWord[0]);
        Put8(p, 177, d.ammWord[1]);
    }
    // Only the low 20 bits are a value and the upper 12 go out as zero: 0xFFF12345 is stored as
    // 0x00012345. DeserialiseFields applies the same mask, so stray upper bits never survive a
    // round trip.
    for (int g = 0; g < NV_NUM_CONTROL_SELECTIONS; ++g)
        Put32(out, NV_OFS_CONTROL_SELECTIONS + 4 * size_t(g), d.controlSelections[g].value & 0x000FFFFFu);

    // Four byte tables placed 128 bytes apart whatever their length, so NV_NUM_DIGITAL_SOCKETS may
    // not exceed 128 or one table would run into the next.
    std::memcpy(out + NV_OFS_DIGITAL_SOCKETS, d.linkSourceDigital, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(out + NV_OFS_DIGITAL_SOCKETS + 128, d.linkSinkDigital, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(out + NV_OFS_DIGITAL_SOCKETS + 256, d.ioSourceDigital, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(out + NV_OFS_DIGITAL_SOCKETS + 384, d.ioSinkDigital, NV_NUM_DIGITAL_SOCKETS);

    // Bytes with a zero mask are skipped, and partly used ones are merged so that the unused bits
    // keep the fill. With mask 0x03, a value of 0x02 over 0xFF gives 0xFE.
    for (int i = 0; i < NV_NUM_SWITCH_BYTES; ++i)
        if (kSwitchByteMasks[i] != 0)
            PutBits(out, NV_OFS_SWITCH_BYTES + size_t(i), d.switchBytes[i], kSwitchByteMasks[i]);
    for (int a = 0; a < NV_NUM_RTAS; ++a)
    {
        // Each analyser record is packed into 12 bytes: two single bytes, three words from o + 2,
        // then four single bytes.
        size_t o = NV_OFS_RTA + NV_RTA_IMAGE_SIZE * size_t(a);
        const sNVRTA& r = d.rta[a];
        Put8(out, o, r.switches);
        Put8(out, o + 1, r.carried1);
        Put16(out, o + 2, r.param20);
        Put16(out, o + 4, r.param19);
        Put16(out, o + 6, r.param22);
        Put8(out, o + 8, r.param21);
        Put8(out, o + 9, r.param13);
        Put8(out, o + 10, r.value[0]);
        Put8(out, o + 11, r.value[1]);
    }
    Put16(out, NV_OFS_WORD_BEFORE_CUES, d.wordBeforeCues);

    for (int k = 0; k < NV_NUM_CUES; ++k)
    {
        // An entry has two single bytes followed by two words, with hundredths stored ahead of
        // tenths.
        size_t o = NV_OFS_CUES + NV_CUE_ENTRY_IMAGE_SIZE * size_t(k);
        const sNVCueEntry& e = d.cues[k];
        Put8(out, o, e.hundredths);
        Put8(out, o + 1, e.tenths);
        Put16(out, o + 2, e.cueNumber);
        Put16(out, o + 4, e.scene);
    }
    for (int s = 0; s < NV_NUM_SCENES; ++s)
        Put16(out, NV_OFS_CROSSFADE_TIMES + 2 * size_t(s), d.crossfadeTimes[s]);
    // The control setups come last; NV_CONTROL_SETUP_SIZE serves both as the step between them and
    // as the length handed to the converter.
    for (int t = 0; t < NV_NUM_CONTROL_SETUPS; ++t)
        SerialiseControlSetup(d.controlSetup[t], out + NV_OFS_CONTROL_SETUP + NV_CONTROL_SETUP_SIZE * size_t(t),
                              NV_CONTROL_SETUP_SIZE);
}

// Reads every field and the common header; checks nothing.  in holds a whole
// image.
void DeserialiseFields(const UBYTE* in, sNVData& d)
{
    // The header is read here although SerialiseFields does not write it; WriteImage puts it back
    // in a step of its own.
    DeserialiseNVFileHeader(in, NV_FILE_HEADER_SIZE, d.header);
    d.version.major = Get8(in, 12);
    d.version.minor = Get8(in, 13);
    d.version.patch = Get8(in, 14);
    d.version.fourth = Get8(in, 15);
    d.format = Get32(in, 16);
    // The name is copied raw, so it may hold unprintable bytes or lack a terminating zero.
    // NameText allows for that when it makes a string.
    std::memcpy(d.name, in + NV_OFS_NAME, sizeof d.name);
    d.reserved = Get8(in, NV_OFS_RESERVED);
    d.sentinel1 = Get32(in, 56);

    std::memcpy(d.mixerConfig.config, in + NV_OFS_MIXER_CONFIG, sizeof d.mixerConfig.config);
    for (int w = 0; w < 8; ++w)
        d.mixerConfig.stereo[w] = Get32(in, NV_OFS_STEREO_WORDS + 4 * size_t(w));
    for (int b = 0; b < NV_NUM_LAYER_BANKS; ++b)
    {
        size_t o = NV_OFS_LAYERS + NV_LAYER_BANK_IMAGE_SIZE * size_t(b);
        sNVLayerBank& bank = d.layers[b];
        bank.flag = Get8(in, o);
        for (int k = 0; k < NV_NUM_LAYER_STRIPS; ++k)
        {
            bank.strips[k].type = Get8(in, o + 1 + 3 * size_t(k));
            bank.strips[k].index = Get8(in, o + 2 + 3 * size_t(k));
            bank.strips[k].flag = Get8(in, o + 3 + 3 * size_t(k));
        }
    }
    d.sentinel2 = Get32(in, 880);

    // Takes no length, as on the writing side; the whole image must have been length-checked
    // before this function is called.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        DeserialiseChannelUnchecked(in + NV_OFS_CHANNELS + NV_CHANNEL_IMAGE_SIZE * size_t(c), d.channels[c]);
    d.sentinel3 = Get32(in, 41876);

    for (int i = 0; i < NV_NUM_DCAS; ++i)
    {
        size_t o = NV_OFS_DCA + NV_DCA_IMAGE_SIZE * size_t(i);
        sNVDCA& r = d.dcas[i];
        r.colour.colour = Get32(in, o);
        r.colour.flags = Get8(in, o + 4);
        r.level = Get16(in, o + 8);
        r.mute = Get8(in, o + 10);
        std::memcpy(r.name, in + o + 11, sizeof r.name);
    }
    d.sentinel4 = Get32(in, 42648);

    for (int i = 0; i < NV_NUM_MUTE_GROUPS; ++i)
    {
        size_t o = NV_OFS_MUTE_GROUPS + NV_MUTE_GROUP_IMAGE_SIZE * size_t(i);
        sNVMuteGroup& r = d.muteGroups[i];
        r.colour.colour = Get32(in, o);
        r.colour.flags = Get8(in, o + 4);
        r.mute = Get8(in, o + 8);
        std::memcpy(r.name, in + o + 9, sizeof r.name);
    }
    d.sentinel5 = Get32(in, 43420);

    {
        // Walks the sends with the same running offset and loop order as SerialiseFields, channel
        // by channel and slot by slot.
        size_t o = NV_OFS_SENDS;
        for (int s = 0; s < NV_NUM_CHANNELS; ++s)
            for (int i = 0; i < NV_NUM_SEND_SLOTS; ++i, o += NV_SEND_IMAGE_SIZE)
            {
                sNVSend& r = d.sends[s][i];
                r.level = Get16(in, o);
                r.pan = Get16(in, o + 2);
                r.flags = Get8(in, o + 4);
                r.extra = Get8(in, o + 5);
            }
    }
    d.sentinel6 = Get32(in, 80024);

    for (int i = 0; i < NV_NUM_LOCAL_PREAMPS; ++i)
        GetPreamp(in, NV_OFS_LOCAL_PREAMPS + 4 * size_t(i), d.localPreamps[i]);
    for (int i = 0; i < NV_NUM_LINK_PREAMPS; ++i)
        GetPreamp(in, NV_OFS_LINK_PREAMPS + 4 * size_t(i), d.linkPreamps[i]);
    for (int i = 0; i < NV_NUM_IO_PREAMPS; ++i)
        GetPreamp(in, NV_OFS_IO_PREAMPS + 4 * size_t(i), d.ioPreamps[i]);
    d.sentinel7 = Get32(in, 81288);

    for (int i = 0; i < NV_NUM_LOCAL_SINKS; ++i)
        GetRouting(in, NV_OFS_LOCAL_SINKS + 4 * size_t(i), d.localSinks[i]);
    for (int i = 0; i < NV_NUM_PM_SINKS; ++i)
        GetRouting(in, NV_OFS_PM_SINKS + 4 * size_t(i), d.pmSinks[i]);
    for (int i = 0; i < NV_NUM_LINK_SINKS; ++i)
        GetRouting(in, NV_OFS_LINK_SINKS + 4 * size_t(i), d.linkSinks[i]);
    for (int i = 0; i < NV_NUM_USB_SINKS; ++i)
        GetRouting(in, NV_OFS_USB_SINKS + 4 * size_t(i), d.usbSinks[i]);
    for (int i = 0; i < NV_NUM_IO_SINKS; ++i)
        GetRouting(in, NV_OFS_IO_SINKS + 4 * size_t(i), d.ioSinks[i]);
    for (int i = 0; i < NV_NUM_FX_INPUTS; ++i)
    {
        size_t o = NV_OFS_FX_INPUTS + NV_FX_INPUT_IMAGE_SIZE * size_t(i);
        GetRouting(in, o, d.fxInputs[i].route);
        d.fxInputs[i].carried[0] = Get8(in, o + 4);
        d.fxInputs[i].carried[1] = Get8(in, o + 5);
    }
    d.sentinel8 = Get32(in, 83036);

    for (int i = 0; i < NV_NUM_MONITOR_ROUTES; ++i)
        GetRouting(in, NV_OFS_MONITOR_BLOCK + 4 * size_t(i), d.monitorBlock.routes[i]);
    d.sentinel9 = Get32(in, 83060);

    {
        const UBYTE* p = in + NV_OFS_MIXER_SWITCHES;
        sNVMixerSwitches& m = d.mixerSwitches;
        m.mixerParam19 = Get8(p, 0);
        m.mixerSwitches = Get8(p, 1);
        m.monitorParam28 = Get16(p, 2);
        m.monitorParam29 = Get16(p, 4);
        m.monitorParam30 = Get8(p, 6);
        m.monitorParam27 = Get8(p, 7);
        m.carried8 = Get16(p, 8);
        m.carried10 = Get16(p, 10);
        m.carried12[0] = Get8(p, 12);
        m.carried12[1] = Get8(p, 13);
        m.monitorParam22 = Get16(p, 14);
        m.monitorParam24 = Get16(p, 16);
        m.monitorParam25 = Get16(p, 18);
        m.carried20 = Get16(p, 20);
        m.paflDelay = Get16(p, 22);
        m.monitorSwitches = Get8(p, 24);
        m.monitorSwitches2 = Get8(p, 25);
        std::memcpy(m.carried26, p + 26, 4);
    }
    d.sentinel10 = Get32(in, 83096);

    for (int i = 0; i < NV_NUM_SOFT_KEYS; ++i)
    {
        size_t o = NV_OFS_SOFT_KEYS + NV_SOFT_KEY_IMAGE_SIZE * size_t(i);
        sNVSoftKey& k = d.softKeys[i];
        k.index = Get16(in, o);
        k.type = Get8(in, o + 2);
        k.subtype = Get8(in, o + 3);
        k.value = Get32(in, o + 4);
    }
    for (int i = 0; i < NV_NUM_SOFT_ROTARIES; ++i)
    {
        size_t o = NV_OFS_SOFT_ROTARIES + NV_SOFT_ROTARY_IMAGE_SIZE * size_t(i);
        sNVSoftRotary& r = d.softRotaries[i];
        std::memcpy(r.name, in + o, sizeof r.name);
        r.value16 = Get32(in, o + 16);
        r.byte20 = Get8(in, o + 20);
        std::memcpy(r.assignment, in + o + 24, 4);
        r.value28 = Get32(in, o + 28);
    }
    for (int i = 0; i < NV_NUM_SURFACE_RECORDS; ++i)
    {
        size_t o = NV_OFS_SURFACE_RECORDS + NV_SURFACE_RECORD_IMAGE_SIZE * size_t(i);
        sNVSurfaceRecord& r = d.surfaceRecords[i];
        r.word0 = Get16(in, o);
        r.byte2 = Get8(in, o + 2);
        r.byte3 = Get8(in, o + 3);
        r.long4 = Get32(in, o + 4);
        r.byte8 = Get8(in, o + 8);
        // Any non-zero byte becomes 1. A stored 0x80 is thus written back as 0x01, so an image
        // that was read and rewritten need not match byte for byte.
        r.flag9 = Get8(in, o + 9) != 0 ? 1 : 0;
    }
    d.sentinel11 = Get32(in, 84572);

    {
        const UBYTE* p = in + NV_OFS_OPTION_FLAGS;
        sNVOptionFlags& f = d.optionFlags;
        f.carried[0] = Get8(p, 0);
        f.carried[1] = Get8(p, 1);
        f.carried[2] = Get8(p, 2);
        f.usbFlags = Get8(p, 3);
        // Only the low four bits come from the image; the high four keep what d held before the
        // call.
        GetBits(p, 4, f.libraryFlags, 0x0F);
        for (int i = 0; i < 5; ++i)
            f.words.carried[i] = Get16(p, 8 + 2 * size_t(i));
        f.words.sceneManagerFlags = Get16(p, 18);
        // Rebuilds the 17-bit value from three bytes: CD AB 01 gives 0x1ABCD. The upper seven bits
        // of the third byte are ignored.
        f.flags17 = ULONG(p[20]) | (ULONG(p[21]) << 8) | (ULONG(p[22] & 1u) << 16);
    }
    d.sentinel12 = Get32(in, 84600);

    DeserialiseSceneFilter(in + NV_OFS_GLOBAL_FILTER, NV_SCENE_FILTER_SIZE, d.globalFilter);
    DeserialiseSceneFilter(in + NV_OFS_SCENE_FILTER, NV_SCENE_FILTER_SIZE, d.sceneFilter);
    d.afterFilters = Get8(in, NV_OFS_AFTER_FILTERS);
    d.sentinel13 = Get32(in, 87400);

    for (int j = 0; j < NV_NUM_FX_UNITS; ++j)
        DeserialiseFX(in + NV_OFS_FX + NV_FX_IMAGE_SIZE * size_t(j), NV_FX_IMAGE_SIZE, d.fx[j]);
    d.monitorWord = Get16(in, NV_OFS_MONITOR_WORD);
    for (int t = 0; t < NV_NUM_METER_THRESHOLDS; ++t)
    {
        size_t o = NV_OFS_METER_THRESHOLDS + NV_METER_THRESHOLD_IMAGE_SIZE * size_t(t);
        d.meterThresholds[t].level = Get16(in, o);
        d.meterThresholds[t].colour = Get16(in, o + 2);
        d.meterThresholds[t].intensity = Get16(in, o + 4);
    }
    d.sentinel14 = Get32(in, 89900);

    {
        const UBYTE* p = in + NV_OFS_AMM;
        sNVAMM& a = d.amm;
        a.masks[0] = Get64(p, 0);
        a.masks[1] = Get64(p, 8);
        for (int i = 0; i < NV_NUM_AMM_CHANNELS; ++i)
            a.gains[i] = Get16(p, 16 + 2 * size_t(i));
        a.freqs[0] = Get16(p, 112);
        a.freqs[1] = Get16(p, 114);
        std::memcpy(a.channels, p + 116, NV_NUM_AMM_CHANNELS);
        a.count = Get8(p, 164);
        // Like flag9 of the surface records, these are reduced to 0 or 1, while the neighbouring
        // count is taken as stored.
        for (int i = 0; i < 3; ++i)
            a.switches[i] = Get8(p, 165 + size_t(i)) != 0 ? 1 : 0;
        a.carried = Get32(p, 168);
        d.ammWord[0] = Get8(p, 176);
        d.ammWord[1] = Get8(p, 177);
    }
    for (int g = 0; g < NV_NUM_CONTROL_SELECTIONS; ++g)
        d.controlSelections[g].value = Get32(in, NV_OFS_CONTROL_SELECTIONS + 4 * size_t(g)) & 0x000FFFFFu;

    std::memcpy(d.linkSourceDigital, in + NV_OFS_DIGITAL_SOCKETS, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(d.linkSinkDigital, in + NV_OFS_DIGITAL_SOCKETS + 128, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(d.ioSourceDigital, in + NV_OFS_DIGITAL_SOCKETS + 256, NV_NUM_DIGITAL_SOCKETS);
    std::memcpy(d.ioSinkDigital, in + NV_OFS_DIGITAL_SOCKETS + 384, NV_NUM_DIGITAL_SOCKETS);

    // Bytes with a zero mask are not loaded at all, and in the others the unmasked bits keep their
    // previous value in d. Reading into a struct already in use therefore does not replace every
    // bit of switchBytes.
    for (int i = 0; i < NV_NUM_SWITCH_BYTES; ++i)
        if (kSwitchByteMasks[i] != 0)
            GetBits(in, NV_OFS_SWITCH_BYTES + size_t(i), d.switchBytes[i], kSwitchByteMasks[i]);
    for (int a = 0; a < NV_NUM_RTAS; ++a)
    {
        size_t o = NV_OFS_RTA + NV_RTA_IMAGE_SIZE * size_t(a);
        sNVRTA& r = d.rta[a];
        r.switches = Get8(in, o);
        r.carried1 = Get8(in, o + 1);
        r.param20 = Get16(in, o + 2);
        r.param19 = Get16(in, o + 4);
        r.param22 = Get16(in, o + 6);
        r.param21 = Get8(in, o + 8);
        r.param13 = Get8(in, o + 9);
        r.value[0] = Get8(in, o + 10);
        r.value[1] = Get8(in, o + 11);
    }
    d.wordBeforeCues = Get16(in, NV_OFS_WORD_BEFORE_CUES);

    for (int k = 0; k < NV_NUM_CUES; ++k)
    {
        size_t o = NV_OFS_CUES + NV_CUE_ENTRY_IMAGE_SIZE * size_t(k);
        sNVCueEntry& e = d.cues[k];
        e.hundredths = Get8(in, o);
        e.tenths = Get8(in, o + 1);
        e.cueNumber = Get16(in, o + 2);
        e.scene = Get16(in, o + 4);
    }
    for (int s = 0; s < NV_NUM_SCENES; ++s)
        d.crossfadeTimes[s] = Get16(in, NV_OFS_CROSSFADE_TIMES + 2 * size_t(s));
    for (int t = 0; t < NV_NUM_CONTROL_SETUPS; ++t)
        DeserialiseControlSetup(in + NV_OFS_CONTROL_SETUP + NV_CONTROL_SETUP_SIZE * size_t(t), NV_CONTROL_SETUP_SIZE,
                                d.controlSetup[t]);
}

// Guards every entry point that walks a whole image. A buffer longer than NV_IMAGE_SIZE passes,
// and the converters then use only its first NV_IMAGE_SIZE bytes.
bool ImageLengthOk(const UBYTE* image, size_t length, const char* what)
{
    if (image == nullptr)
    {
        LOG_ERROR("%s: no image", what);
        return false;
    }
    if (length < NV_IMAGE_SIZE)
    {
        LOG_ERROR("%s: image too short (%zu of %zu bytes)", what, length, NV_IMAGE_SIZE);
        return false;
    }
    return true;
}

// Scans the struct's raw bytes instead of naming its fields, so a field added to the filter is
// covered without a change here.
bool SceneFilterNonZero(const sNVSceneFilter& filter)
{
    const UBYTE* p = reinterpret_cast<const UBYTE*>(&filter);
    for (size_t i = 0; i < sizeof filter; ++i)
        if (p[i] != 0)
            return true;
    return false;
}

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Builds the exception texts. vsnprintf cuts the result to 127 characters plus the terminating
// zero, so longer messages are shortened rather than overflowing the buffer.
std::string Format(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------

ULONG CalcCRCOfRange(const UBYTE* buffer, size_t first, size_t end)
{
    // The range is half open: first is included, end is not. An empty or reversed range gives 0,
    // which also keeps the subtraction below from wrapping. The buffer's length is not known here,
    // so the caller must keep end within it.
    if (buffer == nullptr || end <= first)
        return 0;
    return Crc32(buffer + first, end - first);
}

// Data and image both start out zeroed. The image is not built from the data at this point;
// UpdateImage does that.
cScene::cScene() : mData{}, mImage{} {}

// Loads with the checksum test on. A constructor returns nothing, so a refused image shows only in
// mValid and mErrorText.
cScene::cScene(const UBYTE* image, size_t length) : mData{}, mImage{}
{
    if (!ImageLengthOk(image, length, "cScene"))
    {
        mErrorText = "Scene image too short";
        return;
    }
    LoadImage(image, length, true);
}

cScene::~cScene() = default;

// A null or short image returns false before any member changes, so the earlier scene and its
// validity stay. Otherwise the result is the verdict reached in DeserialiseChecked.
bool cScene::LoadImage(const UBYTE* image, size_t length, bool checkCrc)
{
    if (!ImageLengthOk(image, length, "cScene::LoadImage"))
        return false;
    DeserialiseSceneAndCatchExceptions(image, length, checkCrc);
    // The bytes are kept whether or not the checks accepted them. The pointer test skips the copy
    // when the object's own image was passed in, since memcpy must not be given overlapping
    // buffers.
    if (image != mImage)
        std::memcpy(mImage, image, NV_IMAGE_SIZE);
    return mValid;
}

// Turns the exceptions of DeserialiseChecked into a log entry and mErrorText, so callers learn of
// a failure from mValid and not from a throw.
void cScene::DeserialiseSceneAndCatchExceptions(const UBYTE* image, size_t length, bool checkCrc)
{
    if (!ImageLengthOk(image, length, "DeserialiseSceneAndCatchExceptions"))
        return;
    try
    {
        DeserialiseChecked(image, length, checkCrc);
    }
    catch (const std::exception& e)
    {
        LOG_ERROR("%s Msg:%s", "DeserialiseSceneAndCatchExceptions", e.what());
        mErrorText = e.what();
    }
}

// Tests run from cheap to costly: length, sentinels, optional checksum, and the version last. Each
// failure throws with the text that ends up in mErrorText.
void cScene::DeserialiseChecked(const UBYTE* image, size_t length, bool checkCrc)
{
    if (!ImageLengthOk(image, length, "cScene::DeserialiseChecked"))
        throw std::runtime_error("Scene image too short");
    // Cleared before the tests so that every throw below leaves the scene marked invalid; only the
    // accepted version sets it again.
    mValid = false;
    if (!CheckSentinels(image, length))
        throw std::runtime_error("Scene contains invalid sentinel");
    if (checkCrc && !TestCheckSum(image, length))
        throw std::runtime_error(
            Format("Scene contains invalid checksum: 0x%x", unsigned(Get32(image, NV_OFS_CHECKSUM))));
    // Sentinels and checksum were tested first, so an image failing those leaves mData as it was.
    // The version is taken from the parsed data, so an image refused for its version has already
    // replaced mData.
    DeserialiseFields(image, mData);
    // Accepts versions 1.0 to 1.6 whatever the patch number: 1.6.9 loads, while 1.7.0 and 2.0.0
    // are refused.
    if (mData.version.major == 1 && mData.version.minor < 7)
    {
        mValid = true;
        mErrorText.clear();
        return;
    }
    throw std::runtime_error(Format("Incompatible scene version:%u.%u.%u", unsigned(mData.version.major),
                                    unsigned(mData.version.minor), unsigned(mData.version.patch)));
}

// Parses the held image again, which drops edits to mData made since the last UpdateImage. The
// checksum is not tested, but sentinels and version still are.
void cScene::ReloadImage() { DeserialiseSceneAndCatchExceptions(mImage, NV_IMAGE_SIZE, false); }

void cScene::UpdateImage()
{
    // While this flag is set the image stays frozen and edits to mData do not reach it. HasFilter
    // follows the same flag.
    if (mIgnoreOnlineData)
        return;
    WriteImage(mData, mImage, NV_IMAGE_SIZE);
}

// Hands out mImage as last loaded, renamed or updated. Changes made only in mData are missing
// until UpdateImage has run.
bool cScene::GetImage(UBYTE* out, size_t outLength) const
{
    if (out == nullptr || outLength < NV_IMAGE_SIZE)
    {
        LOG_ERROR("cScene::GetImage: output too short (%zu of %zu bytes)", out ? outLength : size_t(0), NV_IMAGE_SIZE);
        return false;
    }
    std::memcpy(out, mImage, NV_IMAGE_SIZE);
    return true;
}

// Produces a fixed-size, zero-padded name of printable ASCII. A null text gives an all-zero name.
// "A", tab, "B" becomes "A.B", and an accented letter in UTF-8 becomes one dot for each of its
// bytes.
void cScene::FormatName(const char* text, char (&name)[sizeof sNVData::name])
{
    size_t i = 0;
    if (text != nullptr)
        for (; i < sizeof name && text[i] != 0; ++i)
            name[i] = text[i];
    // Clears the whole tail, so no remains of a longer earlier name get into the image.
    for (; i < sizeof name; ++i)
        name[i] = 0;
    for (i = 0; i < sizeof name; ++i)
    {
        UBYTE c = UBYTE(name[i]);
        if (c != 0 && (c < 32 || c > 126))
            name[i] = '.';
    }
    // Text that fills the array loses its last character here, so the longest name is one shorter
    // than the array.
    name[sizeof name - 1] = 0;
}

// Changes mData only; Rename is the variant that also updates the image.
void cScene::SetName(const char* text) { FormatName(text, mData.name); }

// Patches the name into mImage without rewriting the rest, so other pending edits in mData stay
// out of the image. It also works while mIgnoreOnlineData blocks UpdateImage.
void cScene::Rename(const char* text)
{
    SetName(text);
    std::memcpy(mImage + NV_OFS_NAME, mData.name, sizeof mData.name);
    // Has to follow the copy, because the checksum is computed from the image bytes as they stand.
    Put32(mImage, NV_OFS_CHECKSUM, CalcSceneCRC(mImage, NV_IMAGE_SIZE));
}

std::string cScene::NameText(const char (&name)[sizeof sNVData::name])
{
    // A first byte of 0xFF is what WriteImage uses as fill, not a character FormatName can
    // produce, so it is read as no name.
    if (UBYTE(name[0]) == 0xFF)
        return std::string();
    // The bound of 16 stops the scan when a name loaded from an image has no terminating zero.
    return std::string(name, strnlen(name, 16));
}

std::string cScene::GetName() const { return NameText(mData.name); }

// Computes the answer from mData and stores it in mHasFilter, which HasFilter returns while
// mIgnoreOnlineData is set.
bool cScene::FilterIsSet()
{
    mHasFilter = SceneFilterNonZero(mData.sceneFilter);
    return mHasFilter;
}

// With the flag set the answer is the one FilterIsSet last stored, so later changes to the filter
// do not show; otherwise mData is examined afresh on each call.
bool cScene::HasFilter() const { return mIgnoreOnlineData ? mHasFilter : SceneFilterNonZero(mData.sceneFilter); }

// Converts a single channel, with out pointing at that channel's own bytes and not at a whole
// image. Valid strips run from 0 to NV_NUM_CHANNELS - 1.
bool cScene::SerialiseStrip(const sNVData& data, int strip, UBYTE* out, size_t outLength)
{
    if (strip < 0 || strip >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cScene::SerialiseStrip: strip out of range (%d)", strip);
        return false;
    }
    return SerialiseChannel(data.channels[strip], out, outLength);
}

bool cScene::DeserialiseStrip(sNVData& data, int strip, const UBYTE* in, size_t inLength)
{
    if (strip < 0 || strip >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cScene::DeserialiseStrip: strip out of range (%d)", strip);
        return false;
    }
    return DeserialiseChannel(in, inLength, data.channels[strip]);
}

// Updates the fields within an existing image. Gaps, header and checksum stay as they were, so the
// stored checksum may no longer match; WriteImage makes a complete image.
bool cScene::Serialise(const sNVData& data, UBYTE* out, size_t outLength)
{
    if (!ImageLengthOk(out, outLength, "cScene::Serialise"))
        return false;
    SerialiseFields(data, out);
    return true;
}

// Parses without testing sentinels, checksum or version; a true result means only that the buffer
// was long enough.
bool cScene::Deserialise(const UBYTE* image, size_t length, sNVData& data)
{
    if (!ImageLengthOk(image, length, "cScene::Deserialise"))
        return false;
    DeserialiseFields(image, data);
    return true;
}

// The order matters: fill first, since the bit merges in SerialiseFields keep what lies beneath,
// then fields and header, and the checksum last.
bool cScene::WriteImage(const sNVData& data, UBYTE* out, size_t outLength)
{
    if (!ImageLengthOk(out, outLength, "cScene::WriteImage"))
        return false;
    std::memset(out, 0xFF, NV_OFS_KIND_FILL);
    // From NV_OFS_KIND_FILL on, the gaps hold 0xFF for a state image and 0x00 for every other
    // kind, so the header kind affects bytes far from the header.
    std::memset(out + NV_OFS_KIND_FILL, data.header.kind == NV_KIND_STATE ? 0xFF : 0x00,
                NV_IMAGE_SIZE - NV_OFS_KIND_FILL);
    std::memcpy(out + NV_OFS_NAME, data.name, sizeof data.name);
    SerialiseFields(data, out);
    SerialiseNVFileHeader(data.header, out, NV_FILE_HEADER_SIZE);
    Put32(out, NV_OFS_CHECKSUM, CalcSceneCRC(out, NV_IMAGE_SIZE));
    return true;
}

// The range ends just before the checksum field, since a checksum cannot cover itself. A null or
// short image yields 0xFFFFFFFF after a log entry.
ULONG cScene::CalcSceneCRC(const UBYTE* image, size_t length)
{
    if (image == nullptr)
    {
        LOG_ERROR("CalcSceneCRC: pBuf is nullptr");
        return 0xFFFFFFFFu;
    }
    if (length < NV_IMAGE_SIZE)
    {
        LOG_ERROR("CalcSceneCRC: image too short (%zu of %zu bytes)", length, NV_IMAGE_SIZE);
        return 0xFFFFFFFFu;
    }
    return CalcCRCOfRange(image, NV_OFS_CRC_START, NV_OFS_CHECKSUM);
}

bool cScene::TestSentinel(UBYTE number, const UBYTE* image, size_t length, ULONG offset)
{
    // The offset is widened to size_t before 4 is added, so on a 64-bit build a large offset
    // cannot wrap past the test. A sentinel at 56 needs a length of at least 60.
    if (image == nullptr || size_t(offset) + 4 > length)
    {
        LOG_ERROR("cScene::TestSentinel Sentinel%02d @%08X outside the image", unsigned(number), unsigned(offset));
        return false;
    }
    // Each sentinel has its own number added to the base value, so a block that has slipped into
    // another's place is noticed too.
    return Get32(image, offset) == NV_SENTINEL + number;
}

bool cScene::CheckSentinels(const UBYTE* image, size_t length)
{
    if (!ImageLengthOk(image, length, "cScene::CheckSentinels"))
        return false;
    bool ok = true;
    // Goes on after a mismatch so that the log names every bad sentinel, not just the first.
    // Numbers count from 1 and the table from 0, so sentinel 1 uses entry 0.
    for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
    {
        ULONG offset = NV_SENTINEL_OFFSETS[n - 1];
        if (!TestSentinel(UBYTE(n), image, length, offset))
        {
            LOG_ERROR("cScene::CheckSentinel Sentinel%02d @%08X invalid  - Expected:%08X Found:%08X addr:%p", n,
                      unsigned(offset), unsigned(NVSentinelValue(n)), unsigned(Get32(image, offset)),
                      static_cast<const void*>(image + offset));
            ok = false;
        }
    }
    return ok;
}

bool cScene::TestCheckSum(const UBYTE* image, size_t length)
{
    if (!ImageLengthOk(image, length, "cScene::TestCheckSum"))
        return false;
    // Recomputes the checksum over the same range WriteImage used. In the log below, Expected is
    // this computed value and Found is the one stored in the image.
    ULONG computed = CalcSceneCRC(image, length);
    ULONG stored = Get32(image, NV_OFS_CHECKSUM);
    if (computed != stored)
    {
        LOG_ERROR("cScene::%s Bad Checksum Expected:0x%08X Found:%08X", "TestCheckSum", unsigned(computed),
                  unsigned(stored));
        return false;
    }
    return true;
}
