// The state image format and the scene object: every field round-trips, the
// writer's fill, the checks with their exact texts, names, flags, and the
// refusal of short input.
#include "mirror/state/scene.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

#include <QTest>

#include <cstring>
#include <functional>

using namespace sceneimage;

namespace
{

// What the writer must produce for each byte of an image it read: bits of
// `carry` come from the image read, bits of `zero` are written 0, the other
// bits are the writer's fill.  `boolByte` bytes come back as 0 or 1.
struct sByteRules
{
    // All three maps start out empty, so a byte without a rule is expected to be pure fill. That
    // is what covers the area after the content.
    std::vector<UBYTE> carry = std::vector<UBYTE>(NV_IMAGE_SIZE, 0);
    std::vector<UBYTE> zero = std::vector<UBYTE>(NV_IMAGE_SIZE, 0);
    std::vector<bool> boolByte = std::vector<bool>(NV_IMAGE_SIZE, false);

    // Only the carry mask is cleared. The zero mask has to be 0 as well for the byte to come out
    // as fill, so this is not a way to undo an earlier call of Bits with zeroed bits.
    void Fill(size_t first, size_t count)
    {
        for (size_t i = first; i < first + count; ++i)
            carry[i] = 0;
    }
    // Bits named in neither mask are expected as fill. With carried 0x0F, nothing zeroed and fill
    // 0xFF, an input of 0x3A must come back as 0xFA; with 0xF0 zeroed it would be 0x0A.
    void Bits(size_t at, UBYTE carried, UBYTE zeroed = 0)
    {
        carry[at] = carried;
        zero[at] = zeroed;
    }
};

// The byte map of the image, written out from the format's tables.
std::unique_ptr<sByteRules> RulesFor(const Image& image)
{
    // The content area is first taken as carried in full and the exceptions are cut out
    // afterwards. The order matters, because the blanket loop would overwrite any rule set before
    // it.
    auto r = std::make_unique<sByteRules>();
    for (size_t i = 0; i < NV_OFS_CONTENT_END; ++i)
        r->carry[i] = 0xFF;
    r->Fill(53, 3);
    r->Fill(70, 2);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        // Strips are 336 bytes apart, and the offsets below count from the start of each strip.
        size_t s = NV_OFS_CHANNELS + 336 * size_t(c);
        const size_t fills[][2] = {{13, 3},   {21, 3},  {51, 1},  {55, 1},  {69, 11}, {82, 2},  {102, 14}, {122, 2},
                                   {148, 24}, {174, 2}, {239, 1}, {242, 2}, {303, 1}, {307, 1}, {333, 3}};
        for (auto& f : fills)
            r->Fill(s + f[0], f[1]);
        r->boolByte[s + 49] = true;
        // The upper five bits belong to no field. UpdateImage therefore writes them as fill, even
        // though the strip converter by itself would leave them alone.
        r->Bits(s + 332, 0x07);
        // Compressor union by the type byte of the block (strip byte 301).
        UBYTE type = image[s + 301];
        for (size_t u = 0; u < 48; ++u)
        {
            // The rule depends on the image, which is why the map is built per image and not once.
            // Types up to 7 carry all 48 bytes, 8 carries five scattered ones, 9 the first six,
            // and higher types none.
            bool carried =
                type <= 7 || (type == 8 && (u == 0 || u == 2 || u == 4 || u == 5 || u == 6)) || (type == 9 && u <= 5);
            if (!carried)
                r->Fill(s + 244 + u, 1);
        }
    }
    // One loop serves three tables, as each is given 32 entries here. DCA and mute group entries
    // are both 24 bytes, but the mute group entry has two more fill bytes at its end where the DCA
    // entry still holds its name.
    for (int i = 0; i < 32; ++i)
    {
        r->Fill(NV_OFS_DCA + 24 * size_t(i) + 5, 3);
        r->Fill(NV_OFS_MUTE_GROUPS + 24 * size_t(i) + 5, 3);
        r->Fill(NV_OFS_MUTE_GROUPS + 24 * size_t(i) + 22, 2);
        r->Fill(NV_OFS_SOFT_ROTARIES + 32 * size_t(i) + 13, 3);
        r->Fill(NV_OFS_SOFT_ROTARIES + 32 * size_t(i) + 21, 3);
    }
    r->Fill(83094, 2);
    for (int i = 0; i < 16; ++i)
    {
        // Surface records are 12 bytes long: a truth value at offset 9 and then two bytes of fill.
        size_t s = NV_OFS_SURFACE_RECORDS + 12 * size_t(i);
        r->boolByte[s + 9] = true;
        r->Fill(s + 10, 2);
    }
    r->Bits(NV_OFS_OPTION_FLAGS + 4, 0x0F);
    r->Fill(NV_OFS_OPTION_FLAGS + 5, 3);
    // The word at offset 20 keeps 17 bits. Its first two bytes are carried whole, bit 0 of the
    // third is bit 16 of the word, and everything above is written as zero, not as fill.
    r->Bits(NV_OFS_OPTION_FLAGS + 22, 0x01, 0xFE);
    r->Bits(NV_OFS_OPTION_FLAGS + 23, 0x00, 0xFF);
    // The global and the scene filter have the same layout, so a change to the filter record must
    // hold for both.
    for (size_t f : {size_t(NV_OFS_GLOBAL_FILTER), size_t(NV_OFS_SCENE_FILTER)})
    {
        // Channel words are eight bytes, little-endian. Byte 7 therefore holds the top bits, and
        // clearing its bit 7 removes bit 63 of the word.
        for (int c = 0; c < 122; ++c)
            r->Bits(f + 8 * size_t(c) + 7, 0x7F, 0x80);
        // These are the bytes of the mask 0x07FFC0FF from lowest to highest. Each bit is either
        // carried or zero, so no fill shows in this word.
        const UBYTE summary[4] = {0xFF, 0xC0, 0xFF, 0x07};
        for (int b = 0; b < 4; ++b)
            r->Bits(f + 976 + size_t(b), summary[b], UBYTE(~summary[b]));
        for (int k = 0; k < 16; ++k)
        {
            // Here the unused bits are fill, unlike in the words around it: only the low nibble of
            // the first byte is a field, and the three bytes after it are not written.
            r->Bits(f + 980 + 4 * size_t(k), 0x0F);
            r->Fill(f + 981 + 4 * size_t(k), 3);
        }
        for (int k = 0; k < 32; ++k)
        {
            // Both tables hold 32 words of four bytes. The first keeps 12 bits, so the second byte
            // carries 0x0F; the other keeps 13 bits, so it carries 0x1F. Higher bits are zero.
            size_t m = f + 1044 + 4 * size_t(k), d = f + 1172 + 4 * size_t(k);
            r->Bits(m + 1, 0x0F, 0xF0);
            r->Bits(m + 2, 0, 0xFF);
            r->Bits(m + 3, 0, 0xFF);
            r->Bits(d + 1, 0x1F, 0xE0);
            r->Bits(d + 2, 0, 0xFF);
            r->Bits(d + 3, 0, 0xFF);
            r->Bits(f + 1300 + size_t(k), 0x01);
            r->Bits(f + 1332 + size_t(k), 0x07);
        }
        for (int k = 0; k < 16; ++k)
            r->Bits(f + 1364 + size_t(k), 0x01);
        // Three small fields follow, each a masked byte with three bytes of fill behind it.
        r->Bits(f + 1380, 0x3F);
        r->Fill(f + 1381, 3);
        r->Bits(f + 1384, 0x0F);
        r->Fill(f + 1385, 3);
        r->Bits(f + 1388, 0x01);
        r->Fill(f + 1389, 3);
        // The reader keeps only byte 1392 of the flag word, so 1393 comes back 0.
        r->Bits(f + 1393, 0, 0xFF);
        // The two upper bytes are zero on every write, since the writer keeps 16 bits of the word.
        r->Bits(f + 1394, 0, 0xFF);
        r->Bits(f + 1395, 0, 0xFF);
    }
    // These three bytes fill the gap between the single byte at 87396 and the sentinel at 87400.
    r->Fill(87397, 3);
    for (int j = 0; j < 16; ++j)
        r->Fill(NV_OFS_FX + 154 * size_t(j) + 21, 1);
    // Three truth values in a row, so any non-zero byte among them comes back as 1.
    for (size_t b = 165; b <= 167; ++b)
        r->boolByte[NV_OFS_AMM + b] = true;
    r->Fill(NV_OFS_AMM + 172, 4);
    r->Fill(NV_OFS_AMM + 178, 2);
    for (int g = 0; g < 16; ++g)
    {
        // A selection keeps 20 bits: two whole bytes and the low nibble of the third. The
        // remaining twelve bits are zero.
        r->Bits(NV_OFS_CONTROL_SELECTIONS + 4 * size_t(g) + 2, 0x0F, 0xF0);
        r->Bits(NV_OFS_CONTROL_SELECTIONS + 4 * size_t(g) + 3, 0x00, 0xFF);
    }
    r->Bits(90662, 0x03);
    r->Fill(90663, 1);
    r->Bits(90664, 0x0F);
    r->Fill(90665, 3);
    r->Bits(90668, 0x0F);
    r->Fill(90669, 3);
    r->Fill(90698, 2);
    // A cue entry is eight bytes long with six in use, so the last two of each are fill.
    for (int k = 0; k < 300; ++k)
        r->Fill(NV_OFS_CUES + 8 * size_t(k) + 6, 2);
    return r;
}

// The whole object is compared, padding included. This lets a test claim that nothing at all in
// the state changed, without listing fields.
std::vector<UBYTE> DataBytes(const sNVData& d)
{
    const UBYTE* p = reinterpret_cast<const UBYTE*>(&d);
    return std::vector<UBYTE>(p, p + sizeof d);
}

// The first byte is the lowest, so bytes 0x34, 0x12 with width 2 give 0x1234. The field rows use
// widths 1, 2 and 4.
ULONG Le(const Image& image, size_t offset, int width)
{
    ULONG v = 0;
    for (int i = 0; i < width; ++i)
        v |= ULONG(image[offset + size_t(i)]) << (8 * i);
    return v;
}

// One field per row: its image offset and width, and how to read it from the
// parsed state.  Catches fields that trade places in both directions.
struct sFieldRow
{
    const char* name;
    // Offsets count from the start of the image. They are spelled as sums of table start, entry
    // size times index and position in the entry: 884 + 336 * 5 + 16 = 2580 for the colour of
    // strip 5.
    size_t offset;
    int width;
    // Each getter widens its field to ULONG, so one comparison serves every width.
    std::function<ULONG(const sNVData&)> get;
};

// The table is built once and returned by reference. The data slot and the test slot both use it,
// so a row number means the same entry in each.
const std::vector<sFieldRow>& FieldRows()
{
    // Many rows use the last entry of a table, where a wrong entry size shows up most. Layer 7,
    // strip 31 is at 104 + 97 * 7 + 2 + 31 * 3 = 878. Masked fields are read only where all bits
    // survive, such as the low half of a channel word. The upper half of mask 1 starts at 12, as
    // the masks are eight bytes each.
    static const std::vector<sFieldRow> rows = {
        {"header byte 2", 2, 1, [](const sNVData& d) { return ULONG(d.header.byte2); }},
        {"header word 6", 6, 2, [](const sNVData& d) { return ULONG(d.header.word6); }},
        {"header long 8", 8, 4, [](const sNVData& d) { return d.header.long8; }},
        {"version patch", 14, 1, [](const sNVData& d) { return ULONG(d.version.patch); }},
        {"format", 16, 4, [](const sNVData& d) { return d.format; }},
        {"reserved", 52, 1, [](const sNVData& d) { return ULONG(d.reserved); }},
        {"config 9", 69, 1, [](const sNVData& d) { return ULONG(d.mixerConfig.config[9]); }},
        {"stereo word 7", 100, 4, [](const sNVData& d) { return d.mixerConfig.stereo[7]; }},
        {"layer 7 strip 31 index", 104 + 97 * 7 + 2 + 93, 1,
         [](const sNVData& d) { return ULONG(d.layers[7].strips[31].index); }},
        {"strip 5 colour", 884 + 336 * 5 + 16, 4, [](const sNVData& d) { return d.channels[5].colour.colour; }},
        {"strip 5 insert send right", 884 + 336 * 5 + 44, 2,
         [](const sNVData& d) { return ULONG(d.channels[5].insertSendRight.index); }},
        {"strip 7 preamp model mode", 884 + 336 * 7 + 80, 1,
         [](const sNVData& d) { return ULONG(d.channels[7].preampModel.mode); }},
        {"strip 7 lpf type", 884 + 336 * 7 + 90, 1, [](const sNVData& d) { return ULONG(d.channels[7].lpf.type); }},
        {"strip 9 gate depth", 884 + 336 * 9 + 100, 2,
         [](const sNVData& d) { return ULONG(d.channels[9].gate.depth); }},
        {"strip 9 peq band 4 width", 884 + 336 * 9 + 124 + 18 + 4, 1,
         [](const sNVData& d) { return ULONG(d.channels[9].peq.bands[3].width); }},
        {"strip 11 geq band 30", 884 + 336 * 11 + 236, 2,
         [](const sNVData& d) { return ULONG(d.channels[11].geq.gains[30]); }},
        {"strip 11 comp dry", 884 + 336 * 11 + 244 + 54, 2,
         [](const sNVData& d) { return ULONG(d.channels[11].comp.dryLevel); }},
        {"strip 121 delay time", 884 + 336 * 121 + 304, 2,
         [](const sNVData& d) { return ULONG(d.channels[121].delay.time); }},
        {"strip 121 carried 312", 884 + 336 * 121 + 312, 4,
         [](const sNVData& d) { return d.channels[121].carried312; }},
        {"strip 121 mute groups", 884 + 336 * 121 + 320, 4,
         [](const sNVData& d) { return d.channels[121].muteGroupAssign; }},
        {"strip 121 balance", 884 + 336 * 121 + 329, 1,
         [](const sNVData& d) { return ULONG(d.channels[121].outputBalance); }},
        {"dca 31 level", 41880 + 24 * 31 + 8, 2, [](const sNVData& d) { return ULONG(d.dcas[31].level); }},
        {"dca 31 last name byte", 41880 + 24 * 31 + 23, 1,
         [](const sNVData& d) { return ULONG(UBYTE(d.dcas[31].name[12])); }},
        {"mute group 3 mute", 42652 + 24 * 3 + 8, 1, [](const sNVData& d) { return ULONG(d.muteGroups[3].mute); }},
        {"send 121/49 pan", 43424 + 300 * 121 + 6 * 49 + 2, 2,
         [](const sNVData& d) { return ULONG(d.sends[121][49].pan); }},
        {"send 3/7 extra", 43424 + 300 * 3 + 6 * 7 + 5, 1, [](const sNVData& d) { return ULONG(d.sends[3][7].extra); }},
        {"local preamp 58 pad", 80028 + 4 * 58 + 3, 1, [](const sNVData& d) { return ULONG(d.localPreamps[58].pad); }},
        {"link preamp 0 gain", 80264, 2, [](const sNVData& d) { return ULONG(d.linkPreamps[0].gain); }},
        {"io preamp 127 phantom", 80776 + 4 * 127 + 2, 1,
         [](const sNVData& d) { return ULONG(d.ioPreamps[127].phantom); }},
        {"local sink 43 kind", 81292 + 4 * 43 + 2, 1, [](const sNVData& d) { return ULONG(d.localSinks[43].type); }},
        {"pm sink 0", 81468, 2, [](const sNVData& d) { return ULONG(d.pmSinks[0].index); }},
        {"link sink 127 flags", 81724 + 4 * 127 + 3, 1, [](const sNVData& d) { return ULONG(d.linkSinks[127].flags); }},
        {"usb sink 47", 82236 + 4 * 47, 2, [](const sNVData& d) { return ULONG(d.usbSinks[47].index); }},
        {"io sink 127", 82428 + 4 * 127, 2, [](const sNVData& d) { return ULONG(d.ioSinks[127].index); }},
        {"fx input 15 carried", 82940 + 6 * 15 + 5, 1,
         [](const sNVData& d) { return ULONG(d.fxInputs[15].carried[1]); }},
        {"monitor route 4", 83056, 2, [](const sNVData& d) { return ULONG(d.monitorBlock.routes[4].index); }},
        {"pafl delay", 83064 + 22, 2, [](const sNVData& d) { return ULONG(d.mixerSwitches.paflDelay); }},
        {"monitor param 25", 83064 + 18, 2, [](const sNVData& d) { return ULONG(d.mixerSwitches.monitorParam25); }},
        {"mixer switch tail", 83064 + 29, 1, [](const sNVData& d) { return ULONG(d.mixerSwitches.carried26[3]); }},
        {"soft key 31 value", 83100 + 8 * 31 + 4, 4, [](const sNVData& d) { return d.softKeys[31].value; }},
        {"soft rotary 1 assignment", 83356 + 32 + 24, 4,
         [](const sNVData& d) { return ReadLE32(d.softRotaries[1].assignment); }},
        {"soft rotary 1 word 28", 83356 + 32 + 28, 4, [](const sNVData& d) { return d.softRotaries[1].value28; }},
        {"surface 15 long", 84380 + 12 * 15 + 4, 4, [](const sNVData& d) { return d.surfaceRecords[15].long4; }},
        {"usb flags", 84576 + 3, 1, [](const sNVData& d) { return ULONG(d.optionFlags.usbFlags); }},
        {"scene manager flags", 84576 + 18, 2,
         [](const sNVData& d) { return ULONG(d.optionFlags.words.sceneManagerFlags); }},
        {"global filter ch 0 low", 84604, 4, [](const sNVData& d) { return ULONG(d.globalFilter.channelBits[0]); }},
        {"scene filter mg 31 low byte", 86000 + 1044 + 124, 1,
         [](const sNVData& d) { return d.sceneFilter.muteGroupBits[31] & 0xFF; }},
        {"after filters", 87396, 1, [](const sNVData& d) { return ULONG(d.afterFilters); }},
        {"fx 15 level 152", 87404 + 154 * 15 + 152, 2, [](const sNVData& d) { return ULONG(d.fx[15].level152); }},
        {"fx 0 param 47", 87404 + 22 + 94, 2, [](const sNVData& d) { return ULONG(d.fx[0].params[47]); }},
        {"monitor word", 89868, 2, [](const sNVData& d) { return ULONG(d.monitorWord); }},
        {"meter threshold 4 intensity", 89870 + 24 + 4, 2,
         [](const sNVData& d) { return ULONG(d.meterThresholds[4].intensity); }},
        {"amm mask 1 high", 89904 + 12, 4, [](const sNVData& d) { return ULONG(d.amm.masks[1] >> 32); }},
        {"amm freq 1", 89904 + 114, 2, [](const sNVData& d) { return ULONG(d.amm.freqs[1]); }},
        {"amm count", 89904 + 164, 1, [](const sNVData& d) { return ULONG(d.amm.count); }},
        {"amm carried", 89904 + 168, 4, [](const sNVData& d) { return d.amm.carried; }},
        {"amm word", 90080, 2, [](const sNVData& d) { return ULONG(d.ammWord[0]) | (ULONG(d.ammWord[1]) << 8); }},
        {"link sink digital 0", 90276, 1, [](const sNVData& d) { return ULONG(d.linkSinkDigital[0]); }},
        {"io source digital 127", 90404 + 127, 1, [](const sNVData& d) { return ULONG(d.ioSourceDigital[127]); }},
        {"switch byte 1", 90661, 1, [](const sNVData& d) { return ULONG(d.switchBytes[1]); }},
        {"rta 1 param 22", 90684 + 6, 2, [](const sNVData& d) { return ULONG(d.rta[1].param22); }},
        {"word before cues", 90696, 2, [](const sNVData& d) { return ULONG(d.wordBeforeCues); }},
        {"cue 299 scene", 90700 + 8 * 299 + 4, 2, [](const sNVData& d) { return ULONG(d.cues[299].scene); }},
        {"crossfade 299", 93100 + 598, 2, [](const sNVData& d) { return ULONG(d.crossfadeTimes[299]); }},
        {"control setup 5 tail", 93700 + 612 * 5 + 611, 1,
         [](const sNVData& d) { return ULONG(d.controlSetup[5].tail[7]); }},
        {"control setup 2 slot 47 value", 93700 + 612 * 2 + 12 * 47 + 4, 4,
         [](const sNVData& d) { return d.controlSetup[2].entries[47].value; }},
    };
    return rows;
}

}  // namespace

// The slots are independent and each makes its own scene. Most begin with an image from the
// sceneimage helpers, change a few bytes and restamp the checksum when the change is meant to get
// past that check. A slot ending in _data holds the rows for its partner.
class tst_scene : public QObject
{
    Q_OBJECT
private slots:
    // The kind decides the fill after the content: 0xB5 gets 0xFF, while 0xA1 and 0 get 0x00. The
    // seeds vary the random bytes of the fields.
    void roundTripEveryField_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("kind");
        QTest::newRow("state kind") << 1u << 0xB5;
        QTest::newRow("scene kind") << 2u << 0xA1;
        QTest::newRow("kind 0") << 3u << 0x00;
        QTest::newRow("state kind, other bytes") << 4u << 0xB5;
    }
    void roundTripEveryField()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, kind);
        Image in = MakeRandomImage(seed, UBYTE(kind));
        // Every compressor type class across the strips: 0-7, 8, 9, 10 and above.
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            in[NV_OFS_CHANNELS + 336 * size_t(c) + 301] = UBYTE(c % 13);
        // The type bytes lie within the checksum range, so without this the load below would be
        // refused.
        RestampChecksum(in);

        auto scene = std::make_unique<cScene>();
        QVERIFY(scene->LoadImage(in.data(), in.size(), true));
        // LoadImage keeps the bytes it was given. Without this call the comparison would look at
        // the input itself and prove nothing about the writer.
        scene->UpdateImage();
        const UBYTE* out = scene->Image();

        auto rules = RulesFor(in);
        const UBYTE tailFill = kind == 0xB5 ? 0xFF : 0x00;
        int mismatches = 0;
        // The loop stops at ten mismatches, because one shifted field could otherwise report
        // thousands of bytes. The checksum word is left out and tested separately below.
        for (size_t i = 0; i < NV_OFS_CHECKSUM && mismatches < 10; ++i)
        {
            UBYTE fill = i < NV_OFS_KIND_FILL ? 0xFF : tailFill;
            // Carried bits come from the input and bits in neither mask from the fill. For strip
            // byte 332 with input 0x02, carry 0x07 and fill 0xFF this gives 0x02 | 0xF8 = 0xFA. A
            // truth value skips the masks.
            UBYTE expected = rules->boolByte[i]
                                 ? UBYTE(in[i] != 0)
                                 : UBYTE((in[i] & rules->carry[i]) | (fill & ~rules->carry[i] & ~rules->zero[i]));
            if (out[i] != expected)
            {
                qWarning("byte %zu: read %02X, wrote %02X, expected %02X", i, in[i], out[i], expected);
                ++mismatches;
            }
        }
        QCOMPARE(mismatches, 0);
        // The first twenty bytes are not covered. The checksum has to be computed after all other
        // bytes are in place, since it includes the fill as well.
        QCOMPARE(ReadLE32(out + NV_OFS_CHECKSUM), Crc32(out + 20, NV_OFS_CHECKSUM - 20));

        // Reading what was written gives the same state again.
        auto again = std::make_unique<cScene>(out, NV_IMAGE_SIZE);
        QVERIFY(again->IsValid());
        // Together with the byte comparison this shows that a second pass is stable: what the
        // writer drops or masks is nothing the reader would have kept.
        QVERIFY(DataBytes(again->Data()) == DataBytes(scene->Data()));
    }

    void fieldsAtTheirOffsets_data()
    {
        // The column holds an index because the getter functions stay in the shared table. The row
        // name makes a failing field recognisable in the output.
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < FieldRows().size(); ++i)
            QTest::newRow(FieldRows()[i].name) << int(i);
    }
    void fieldsAtTheirOffsets()
    {
        QFETCH(int, row);
        const sFieldRow& f = FieldRows()[size_t(row)];
        Image in = MakeRandomImage(77);
        auto scene = MakeScene(in);
        QVERIFY(scene->IsValid());
        // The expected value is taken straight from the image bytes and not from a second parse,
        // so an error shared by reader and writer is still caught.
        QCOMPARE(f.get(scene->Data()), Le(in, f.offset, f.width));
    }

    // The first half follows odd values from image to memory, the second from memory to image. The
    // two need separate checks because some fields, the recall flags among them, have different
    // masks in each direction.
    void conversions()
    {
        Image in = MakeValidImage(NV_KIND_SCENE);
        in[NV_OFS_LAYERS + 1] = 3;              // bank 0 strip 0 type
        in[NV_OFS_SCENE_FILTER + 1392] = 0x64;  // flag byte
        in[NV_OFS_SCENE_FILTER + 1393] = 0x01;  // not read
        WriteLE32(in.data() + NV_OFS_SCENE_FILTER + 976, 0xFFFFFFFF);
        WriteLE64(in.data() + NV_OFS_GLOBAL_FILTER, ~u64(0));
        WriteLE32(in.data() + NV_OFS_CONTROL_SELECTIONS, 0xFFFFFFFF);
        RestampChecksum(in);
        auto scene = MakeScene(in);
        QVERIFY(scene->IsValid());
        sNVData& d = scene->Data();
        QCOMPARE(d.header.kind, 161u);
        QCOMPARE(d.layers[0].strips[0].type, 3u);
        QCOMPARE(d.sceneFilter.recallBits, 0x64u);
        QCOMPARE(d.sceneFilter.globalBits, 0x07FFC0FFu);
        QCOMPARE(d.globalFilter.channelBits[0], ~u64(0) >> 1);
        QCOMPARE(d.controlSelections[0].value, 0x000FFFFFu);

        // In memory these fields are wider than in the image. The layer type keeps its low byte,
        // so 0x103 is written as 3, and the recall flags keep 16 bits, so 0x1234 survives.
        d.layers[0].strips[0].type = 0x103;
        d.sceneFilter.recallBits = 0x1234;
        d.controlSelections[1].value = 0xFFFFFFFF;
        d.globalFilter.channelBits[1] = ~u64(0);
        d.optionFlags.flags17 = 0xFFFFFFFF;
        scene->UpdateImage();
        const UBYTE* out = scene->Image();
        QCOMPARE(out[0], UBYTE(0xA1));
        QCOMPARE(out[NV_OFS_LAYERS + 1], UBYTE(3));
        const UBYTE flag[4] = {0x34, 0x12, 0, 0};
        QVERIFY(std::memcmp(out + NV_OFS_SCENE_FILTER + 1392, flag, 4) == 0);
        const UBYTE selection[4] = {0xFF, 0xFF, 0x0F, 0x00};
        QVERIFY(std::memcmp(out + NV_OFS_CONTROL_SELECTIONS + 4, selection, 4) == 0);
        QCOMPARE(ReadLE64(out + NV_OFS_GLOBAL_FILTER + 8), ~u64(0) >> 1);
        // Seventeen bits remain of the all-ones value, giving 0x0001FFFF in little-endian order.
        const UBYTE flags17[4] = {0xFF, 0xFF, 0x01, 0x00};
        QVERIFY(std::memcmp(out + NV_OFS_OPTION_FLAGS + 20, flags17, 4) == 0);
        // Kind 0xA1: the tail is 0x00, the area before 93704 0xFF.
        QCOMPARE(out[NV_OFS_CONTENT_END], UBYTE(0));
        QCOMPARE(out[NV_OFS_CHECKSUM - 1], UBYTE(0));
        QCOMPARE(out[53], UBYTE(0xFF));
    }

    void badSentinel_data()
    {
        // Counting starts at 1 because the number is part of the sentinel's value and of its
        // message.
        QTest::addColumn<int>("n");
        for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void badSentinel()
    {
        QFETCH(int, n);
        // The scene first holds a different good state. Otherwise unchanged fields could not be
        // told from fields that were never filled.
        auto scene = MakeScene(MakeRandomImage(5));
        QVERIFY(scene->IsValid());
        auto before = DataBytes(scene->Data());

        Image bad = MakeValidImage();
        // The offset table counts from 0 and the sentinels from 1.
        ULONG offset = NV_SENTINEL_OFFSETS[n - 1];
        WriteLE32(bad.data() + offset, 0x12345678);
        // The checksum is made right again so that the sentinel is the only thing wrong with the
        // image.
        RestampChecksum(bad);
        LogCapture log;
        QVERIFY(!scene->LoadImage(bad.data(), bad.size(), true));
        // The text compared ends at addr:, so whatever the log prints after that is left open. The
        // expected word is the base value plus the number, for instance A5A5A507 for sentinel 7.
        QString expected = QString::asprintf(
            "cScene::CheckSentinel Sentinel%02d @%08X invalid  - Expected:%08X Found:12345678 addr:", n,
            unsigned(offset), unsigned(NV_SENTINEL + ULONG(n)));
        QCOMPARE(log.count("cScene::CheckSentinel"), 1);
        QCOMPARE(log.count(expected), 1);
        QCOMPARE(log.count("DeserialiseSceneAndCatchExceptions Msg:Scene contains invalid sentinel"), 1);
        QCOMPARE(QString::fromStdString(scene->ErrorText()), QString("Scene contains invalid sentinel"));
        QVERIFY(!scene->IsValid());
        // A failed sentinel check leaves the parsed fields alone, yet the next line shows that the
        // new bytes are kept. After such a failure Image() and Data() describe different states
        // until a good read or an update.
        QVERIFY(DataBytes(scene->Data()) == before);
        QVERIFY(std::memcmp(scene->Image(), bad.data(), NV_IMAGE_SIZE) == 0);
    }

    // Literal numbers are used here, so the message is also checked independently of the offset
    // table: 81288 is 0x13D88, printed with eight digits.
    void sentinelSevenText()
    {
        Image bad = MakeValidImage();
        WriteLE32(bad.data() + 81288, 0);
        LogCapture log;
        QVERIFY(!cScene::CheckSentinels(bad.data(), bad.size()));
        QCOMPARE(log.count("cScene::CheckSentinel Sentinel07 @00013D88 invalid  - Expected:A5A5A507 Found:00000000"),
                 1);
    }

    // The check does not stop at the first bad sentinel. Each of them gets its own line, so the
    // log shows how far the damage goes.
    void allBadSentinelsReported()
    {
        Image bad(NV_IMAGE_SIZE, 0);
        LogCapture log;
        QVERIFY(!cScene::CheckSentinels(bad.data(), bad.size()));
        QCOMPARE(log.count("cScene::CheckSentinel Sentinel"), NV_NUM_SENTINELS);
    }

    // The rows take the first and the last covered byte, something in between, and the stored word
    // itself. Fill after the content is covered too, although no field is read from it.
    void checksum_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("bit");
        QTest::newRow("first name byte") << 20 << 0;
        QTest::newRow("strip") << 1000 << 7;
        QTest::newRow("fill after content") << int(NV_OFS_CONTENT_END) << 3;
        QTest::newRow("last covered byte") << int(NV_OFS_CHECKSUM - 1) << 1;
        QTest::newRow("stored checksum") << int(NV_OFS_CHECKSUM) << 4;
    }
    void checksum()
    {
        QFETCH(int, offset);
        QFETCH(int, bit);
        Image image = MakeValidImage();
        QVERIFY(cScene::TestCheckSum(image.data(), image.size()));
        // A CRC-32 detects every single-bit error, so one flipped bit is enough whatever the data.
        image[size_t(offset)] ^= UBYTE(1u << bit);
        // This is read after the flip, because the last row alters the stored word and the message
        // has to show it as found.
        ULONG stored = ReadLE32(image.data() + NV_OFS_CHECKSUM);

        auto scene = MakeScene(MakeRandomImage(9));
        auto before = DataBytes(scene->Data());
        LogCapture log;
        QVERIFY(!scene->LoadImage(image.data(), image.size(), true));
        QCOMPARE(QString::fromStdString(scene->ErrorText()),
                 QString::asprintf("Scene contains invalid checksum: 0x%x", stored));
        QCOMPARE(log.count("cScene::TestCheckSum Bad Checksum Expected:0x"), 1);
        QVERIFY(DataBytes(scene->Data()) == before);
        // The same image reads without the check.
        QVERIFY(scene->LoadImage(image.data(), image.size(), false));
        QVERIFY(scene->ErrorText().empty());
    }

    // The text carries the stored word in lower-case hex without leading zeros.
    void checksumText_data()
    {
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("leading zeros") << 0x00ABCDEFu << "Scene contains invalid checksum: 0xabcdef";
        QTest::newRow("one digit") << 0x0000000Fu << "Scene contains invalid checksum: 0xf";
        QTest::newRow("zero") << 0u << "Scene contains invalid checksum: 0x0";
        QTest::newRow("all digits") << 0xDEADBEEFu << "Scene contains invalid checksum: 0xdeadbeef";
    }
    void checksumText()
    {
        QFETCH(uint, stored);
        QFETCH(QString, text);
        Image image = MakeValidImage();
        // The row is meaningful only if its word is wrong for this image. If it happened to equal
        // the real checksum, the load would succeed.
        QVERIFY(ReadLE32(image.data() + NV_OFS_CHECKSUM) != stored);
        WriteLE32(image.data() + NV_OFS_CHECKSUM, stored);
        LogCapture log;
        auto scene = MakeScene(image);
        QVERIFY(!scene->IsValid());
        QCOMPARE(QString::fromStdString(scene->ErrorText()), text);
        // The log line and the error text format the same word differently: eight upper-case
        // digits here, unpadded lower-case there. Expected is the computed value and Found the
        // stored one.
        QCOMPARE(log.count(QString::asprintf("cScene::TestCheckSum Bad Checksum Expected:0x%08X Found:%08X",
                                             cScene::CalcSceneCRC(image.data(), image.size()), stored)),
                 1);
    }

    void headerOutsideChecksum()
    {
        Image image = MakeValidImage();
        // The loop ends before byte 12, where the version begins. The version is outside the
        // checksum as well, but it is tested separately and a changed one would be refused.
        for (size_t i = 0; i < 12; ++i)
            image[i] ^= 0x5A;
        // The loop has turned the kind byte into another value, so it is set to a known one for
        // the last comparison.
        image[0] = 0xA1;
        image[NV_OFS_FORMAT] = 9;  // the format word is not tested here either
        QVERIFY(cScene::TestCheckSum(image.data(), image.size()));
        auto scene = MakeScene(image);
        QVERIFY(scene->IsValid());
        QCOMPARE(scene->Data().header.kind, 0xA1u);
    }

    void version_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<int>("fourth");
        QTest::addColumn<QString>("error");
        // The accepted rows have major 1 and minor up to 6. Patch and fourth number do not
        // influence the result, which 255 in both shows. The message of a refused version names
        // three of the four numbers.
        QTest::newRow("1.6.255.255") << 1 << 6 << 255 << 255 << QString();
        QTest::newRow("1.0.0.0") << 1 << 0 << 0 << 0 << QString();
        QTest::newRow("1.6.1.1") << 1 << 6 << 1 << 1 << QString();
        QTest::newRow("1.7.0") << 1 << 7 << 0 << 0 << "Incompatible scene version:1.7.0";
        QTest::newRow("2.0.0.0") << 2 << 0 << 0 << 0 << "Incompatible scene version:2.0.0";
        QTest::newRow("0.9.0.0") << 0 << 9 << 0 << 0 << "Incompatible scene version:0.9.0";
    }
    void version()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(int, fourth);
        QFETCH(QString, error);
        // The image is written from a state with the wanted version, so sentinels and checksum are
        // right and only the version can cause a refusal.
        auto state = MakeState(NV_KIND_STATE, {UBYTE(major), UBYTE(minor), UBYTE(patch), UBYTE(fourth)});
        std::strcpy(state->name, "Versioned");
        Image image = WriteImage(*state);
        auto scene = std::make_unique<cScene>();
        LogCapture log;
        scene->LoadImage(image.data(), image.size(), true);
        QCOMPARE(scene->IsValid(), error.isEmpty());
        QCOMPARE(QString::fromStdString(scene->ErrorText()), error);
        // A refused version has already replaced the fields.
        QCOMPARE(QString::fromStdString(scene->GetName()), QString("Versioned"));
        if (!error.isEmpty())
            QCOMPARE(log.count("DeserialiseSceneAndCatchExceptions Msg:" + error), 1);
    }

    void errorClearedAfterGoodRead()
    {
        Image bad = MakeValidImage();
        // The byte is inside the checksum range and not part of a sentinel, so this fails on the
        // checksum.
        bad[100] ^= 1;
        auto scene = MakeScene(bad);
        QVERIFY(!scene->IsValid());
        QVERIFY(!scene->ErrorText().empty());
        Image good = MakeValidImage();
        QVERIFY(scene->LoadImage(good.data(), good.size(), true));
        QVERIFY(scene->ErrorText().empty());
        QVERIFY(scene->IsValid());
    }

    // A scene without an earlier good state keeps zeroed fields after a refused image, but still
    // holds the bytes it was given.
    void constructedFromBadImage()
    {
        Image bad = MakeRandomImage(11);
        bad[500] ^= 0x80;  // checksum now wrong
        auto scene = MakeScene(bad);
        QVERIFY(!scene->IsValid());
        QCOMPARE(QString::fromStdString(scene->ErrorText()),
                 QString::asprintf("Scene contains invalid checksum: 0x%x", ReadLE32(bad.data() + NV_OFS_CHECKSUM)));
        QVERIFY(std::memcmp(scene->Image(), bad.data(), NV_IMAGE_SIZE) == 0);
        // make_unique value-initialises the record, which provides the zeroed state to compare
        // with.
        auto zero = std::make_unique<sNVData>();
        QVERIFY(DataBytes(scene->Data()) == DataBytes(*zero));
    }

    // Short or null input differs from a bad image: on an existing scene nothing changes, neither
    // the stored bytes nor the validity nor the error text. The log is the only trace, so callers
    // of LoadImage need its return value.
    void shortInputRefused()
    {
        Image good = MakeRandomImage(12);
        auto scene = MakeScene(good);
        QVERIFY(scene->IsValid());
        auto before = DataBytes(scene->Data());
        Image other = MakeValidImage();

        LogCapture log;
        QVERIFY(!scene->LoadImage(other.data(), NV_IMAGE_SIZE - 1, true));
        QVERIFY(log.contains("image too short"));
        scene->DeserialiseSceneAndCatchExceptions(other.data(), 100, false);
        scene->DeserialiseSceneAndCatchExceptions(nullptr, NV_IMAGE_SIZE, false);
        // The checked variant throws on short input, whereas DeserialiseSceneAndCatchExceptions
        // above returns normally with the same kind of input.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, scene->DeserialiseChecked(other.data(), 131071, false));
        QVERIFY(scene->IsValid());
        QVERIFY(scene->ErrorText().empty());
        QVERIFY(DataBytes(scene->Data()) == before);
        QVERIFY(std::memcmp(scene->Image(), good.data(), NV_IMAGE_SIZE) == 0);

        auto fresh = std::make_unique<sNVData>();
        // The last content byte is at 93700 + 612 * 5 + 611 = 97371, so 97372 bytes are the least
        // that can be read. The sentinel check needs 89904, because the last sentinel occupies
        // 89900 to 89903.
        QVERIFY(!cScene::Deserialise(other.data(), 97371, *fresh));
        QVERIFY(!cScene::CheckSentinels(other.data(), 89903));
        // All ones is the result for null and for short input. It is an ordinary CRC value too, so
        // it does not prove a failure on its own.
        QCOMPARE(cScene::CalcSceneCRC(nullptr, NV_IMAGE_SIZE), 0xFFFFFFFFu);
        QVERIFY(log.contains("CalcSceneCRC: pBuf is nullptr"));
        QCOMPARE(cScene::CalcSceneCRC(other.data(), 4096), 0xFFFFFFFFu);

        // Construction from short input has no earlier state to keep. It yields an invalid scene
        // with an error text and an image of zeros.
        auto small = std::make_unique<cScene>(other.data(), size_t(1000));
        QVERIFY(!small->IsValid());
        QVERIFY(!small->ErrorText().empty());
        std::vector<UBYTE> zeros(NV_IMAGE_SIZE, 0);
        QVERIFY(std::memcmp(small->Image(), zeros.data(), NV_IMAGE_SIZE) == 0);
        // Copying out refuses a destination that cannot hold the whole image.
        QVERIFY(!small->GetImage(zeros.data(), NV_IMAGE_SIZE - 1));
    }

    // Bytes outside the range from space to tilde become dots. At most 31 characters are stored,
    // so the 32-byte field has a zero at its end.
    void setName_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");
        // The literal is split because a hex escape takes in every hex digit after it, and c and d
        // would become part of the number.
        QTest::newRow("control byte") << QByteArray("ab\x01"
                                                    "cd")
                                      << QByteArray("ab.cd");
        QTest::newRow("40 characters") << QByteArray(40, 'x') << QByteArray(31, 'x');
        QTest::newRow("DEL and e-acute") << QByteArray("a\x7F"
                                                       "b\xE9")
                                         << QByteArray("a.b.");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("printable edges") << QByteArray(" ~") << QByteArray(" ~");
    }
    void setName()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        auto scene = std::make_unique<cScene>();
        // The field is filled with letters first, so leftovers behind a short name would show.
        // SetName has to clear the rest up to 32 bytes.
        std::memset(scene->Data().name, 0x41, 32);
        scene->SetName(text.constData());
        QByteArray field(scene->Data().name, 32);
        QByteArray expected = stored + QByteArray(32 - stored.size(), '\0');
        QCOMPARE(field, expected);
    }

    void nameWithZeroInside()
    {
        auto scene = std::make_unique<cScene>();
        const char text[] = "ab\0cd";
        // Input is taken as a C string, so text behind the inner zero is not reached.
        scene->SetName(text);
        QCOMPARE(QByteArray(scene->Data().name, 32), QByteArray("ab") + QByteArray(30, '\0'));
    }

    void getName()
    {
        auto scene = std::make_unique<cScene>();
        // Reading gives fewer characters than are stored: of these twenty letters the first
        // sixteen are returned. A first byte of 0xFF marks the name as empty, whatever follows it.
        scene->SetName("ABCDEFGHIJKLMNOPQRST");
        QCOMPARE(QString::fromStdString(scene->GetName()), QString("ABCDEFGHIJKLMNOP"));
        std::memset(scene->Data().name, 0xFF, 32);
        QCOMPARE(QString::fromStdString(scene->GetName()), QString());
        Image image = MakeRandomImage(13);
        image[NV_OFS_NAME] = 0xFF;
        RestampChecksum(image);
        QCOMPARE(QString::fromStdString(MakeScene(image)->GetName()), QString());
    }

    // While this flag is set, UpdateImage leaves the stored image alone. Rename still works: it
    // patches the name bytes and restamps the checksum without writing the other fields.
    void ignoreOnlineData()
    {
        auto scene = MakeScene(MakeRandomImage(14));
        Image before(scene->Image(), scene->Image() + NV_IMAGE_SIZE);
        scene->SetIgnoreOnlineData(true);
        // A field is changed so that an update which did take place would be visible in the image.
        scene->Data().channels[0].trim ^= 0xFFFF;
        scene->UpdateImage();
        QVERIFY(std::memcmp(scene->Image(), before.data(), NV_IMAGE_SIZE) == 0);

        scene->Rename("New name");
        const UBYTE* img = scene->Image();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(img + 20), 32),
                 QByteArray("New name") + QByteArray(24, '\0'));
        QVERIFY(cScene::TestCheckSum(img, NV_IMAGE_SIZE));
        // Only the name and the checksum changed.
        for (size_t i = 0; i < NV_IMAGE_SIZE; ++i)
            if (i < 20 || (i >= 52 && i < NV_OFS_CHECKSUM))
                QCOMPARE(img[i], before[i]);
    }

    // HasFilter works out its answer from the recall flags and stores nothing. FilterIsSet works
    // it out and also keeps it, and HasFilterFlag returns the kept value. That is why the flag is
    // still false after the first HasFilter and true after FilterIsSet.
    void filterFlags()
    {
        auto scene = std::make_unique<cScene>();
        QVERIFY(!scene->FilterIsSet());
        QVERIFY(!scene->HasFilter());
        scene->Data().sceneFilter.recallBits = 0x20;
        QVERIFY(scene->HasFilter());
        QVERIFY(!scene->HasFilterFlag());
        QVERIFY(scene->FilterIsSet());
        QVERIFY(scene->HasFilterFlag());
        scene->Data().sceneFilter.recallBits = 0;
        // With this flag set HasFilter answers from the kept value, although the recall flags are
        // now 0. FilterIsSet goes on looking at the recall flags and therefore returns false.
        scene->SetIgnoreOnlineData(true);
        QVERIFY(scene->HasFilter());                // the kept flag
        scene->Data().globalFilter.recallBits = 1;  // the global filter does not count
        QVERIFY(!scene->FilterIsSet());
    }

    void reloadImage()
    {
        Image image = MakeRandomImage(15);
        // Only the stored checksum is wrong. The refused load keeps the bytes, and ReloadImage can
        // read them because it does not test the checksum.
        image[NV_OFS_CHECKSUM] ^= 1;
        auto scene = std::make_unique<cScene>();
        QVERIFY(!scene->LoadImage(image.data(), image.size(), true));
        scene->ReloadImage();
        QVERIFY(scene->IsValid());
        QVERIFY(std::memcmp(scene->Image(), image.data(), NV_IMAGE_SIZE) == 0);
    }

    // The other tests build on this fixture, so it is checked against literal numbers. A wrong
    // constant shared by fixture and scene code would otherwise go unnoticed.
    void fixtureImageIsValid()
    {
        Image image = MakeValidImage();
        QVERIFY(cScene::CheckSentinels(image.data(), image.size()));
        QVERIFY(cScene::TestCheckSum(image.data(), image.size()));
        QCOMPARE(ReadLE32(image.data() + NV_OFS_FORMAT), 4u);
        // The fourteen sentinels at their file offsets.
        const ULONG offsets[NV_NUM_SENTINELS] = {56,    880,   41876, 42648, 43420, 80024, 81288,
                                                 83036, 83060, 83096, 84572, 84600, 87400, 89900};
        for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
            QCOMPARE(ReadLE32(image.data() + offsets[n - 1]), 0xA5A5A500u + ULONG(n));
        // Version 1.6.1.1 at 12-15.
        const UBYTE version[4] = {1, 6, 1, 1};
        QVERIFY(std::memcmp(image.data() + 12, version, 4) == 0);
        QCOMPARE(image[0], UBYTE(0xB5));
        // This ties the scene checksum to its range: it starts at 20 and ends before 131068. An
        // empty range gives 0.
        QCOMPARE(cScene::CalcSceneCRC(image.data(), image.size()), CalcCRCOfRange(image.data(), 20, 131068));
        QCOMPARE(CalcCRCOfRange(image.data(), 20, 20), 0u);
    }

    void stereoLookups()
    {
        auto scene = std::make_unique<cScene>();
        // One bit stands for a pair of inputs, with 32 pairs to a word. Input 6 is bit 6 / 2 = 3
        // of word 0, and input 64 is bit 0 of word 1. The lookup answers true for the even input
        // of a pair only, so 7 gives false, and negative numbers do too.
        scene->Data().mixerConfig.stereo[0] = 1u << 3;  // inputs 6 and 7
        scene->Data().mixerConfig.stereo[1] = 1u;       // inputs 64 and 65
        // Mixes have a bit each, not one per pair. Mix 106 is 34 places after 72, and 34 - 32 = 2
        // gives bit 2 of this word. Mix 105 would be bit 1, which is clear, and numbers below 72
        // such as 10 are not mixes.
        scene->Data().mixerConfig.stereo[5] = 1u << 2;  // mix 72 + 34
        QVERIFY(scene->InputIsStereo(6));
        QVERIFY(!scene->InputIsStereo(7));
        QVERIFY(scene->InputIsStereo(64));
        QVERIFY(!scene->InputIsStereo(4));
        QVERIFY(!scene->InputIsStereo(-2));
        QVERIFY(scene->MixIsStereo(106));
        QVERIFY(!scene->MixIsStereo(105));
        QVERIFY(!scene->MixIsStereo(10));
    }
};

// As the test class is defined in this source, its moc output is included here after the generated
// main.
QTEST_MAIN(tst_scene)
#include "tst_scene.moc"
