// Channel strip record and the smaller state records: partial-field rules,
// the compressor union, short input, look-ups and the recall route operations.
#include "mirror/state/nvchannel.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// The comparison built on this takes in every byte of the object, padding as well, so records to
// be compared should both start value-initialised as the tests here do.
std::vector<UBYTE> Bytes(const sNVChannel& ch)
{
    const UBYTE* p = reinterpret_cast<const UBYTE*>(&ch);
    return std::vector<UBYTE>(p, p + sizeof ch);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own records and buffers, so the slots do not depend
// on their order. Buffers are prefilled with a pattern that differs from the expected bytes, which
// makes an untouched byte distinguishable from a written one.
class tst_nvrecords : public QObject
{
    Q_OBJECT
private slots:
    // Two narrowing rules are checked here. Byte 49 is a truth value, so 5 is read as 1 and
    // written back as 1. Byte 50 feeds a field wider than a byte, and the writer stores its low
    // byte alone, so 0x1234 gives 0x34 and must not spill into byte 51.
    void insertByte49And50()
    {
        std::vector<UBYTE> img(NV_CHANNEL_IMAGE_SIZE, 0);
        img[49] = 5;
        img[50] = 0xAB;
        sNVChannel ch{};
        QVERIFY(DeserialiseChannel(img.data(), img.size(), ch));
        QCOMPARE(ch.insertIn, UBYTE(1));
        QCOMPARE(ch.insertSetting2, 0xABu);
        ch.insertSetting2 = 0x1234;
        std::vector<UBYTE> out(NV_CHANNEL_IMAGE_SIZE, 0xFF);
        QVERIFY(SerialiseChannel(ch, out.data(), out.size()));
        QCOMPARE(out[49], UBYTE(1));
        QCOMPARE(out[50], UBYTE(0x34));
        QCOMPARE(out[51], UBYTE(0xFF));  // fill untouched
    }

    // Byte 332 carries three flag bits, and both directions merge rather than overwrite. Reading
    // gives (0xA2 & 0xF8) | (0xFD & 0x07) = 0xA5. Writing gives (0x50 & 0xF8) | (0xFA & 0x07) =
    // 0x52. The destination must therefore hold a defined value before either call.
    void flagByte332()
    {
        std::vector<UBYTE> img(NV_CHANNEL_IMAGE_SIZE, 0);
        img[332] = 0xFD;
        sNVChannel ch{};
        ch.flags = 0xA2;
        QVERIFY(DeserialiseChannel(img.data(), img.size(), ch));
        QCOMPARE(ch.flags, UBYTE(0xA5));  // bits 0 and 2 set, bit 1 clear, bits 3-7 kept
        std::vector<UBYTE> out(NV_CHANNEL_IMAGE_SIZE, 0x50);
        ch.flags = 0xFA;
        QVERIFY(SerialiseChannel(ch, out.data(), out.size()));
        QCOMPARE(out[332], UBYTE(0x52));  // bits 3-7 of the buffer untouched
    }

    void compUnionByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("carried");  // union bytes the type carries
        QByteArray all;
        for (int i = 0; i < 48; ++i)
            all.append(char(i));
        QTest::newRow("manual peak") << 0 << all;
        QTest::newRow("dyna comp") << 7 << all;
        // The explicit length is needed because the list begins with a zero byte, which would
        // otherwise end the string at once. The values are byte offsets within the union, not
        // contents.
        QTest::newRow("level amp") << 8 << QByteArray("\x00\x02\x04\x05\x06", 5);
        QTest::newRow("bus") << 9 << QByteArray("\x00\x01\x02\x03\x04\x05", 6);
        QTest::newRow("type 10") << 10 << QByteArray();
        QTest::newRow("type 255") << 255 << QByteArray();
    }
    // The type selects which union bytes are transferred; the rest keep what the destination held.
    // Three patterns show where a byte came from: 0x55 from the image, 0x11 from the record before
    // the read and 0xEE from the output buffer before the write.
    void compUnionByType()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, carried);
        auto isCarried = [&](int u) { return carried.contains(char(u)); };

        std::vector<UBYTE> img(NV_CHANNEL_IMAGE_SIZE, 0x55);
        // The type byte lies behind the union it governs, so a converter has to look ahead to
        // offset 57 before it can handle offsets 0 to 47.
        img[NV_CH_OFS_COMP + 57] = UBYTE(type);
        sNVChannel ch{};
        std::memset(ch.comp.u.bytes, 0x11, 48);
        QVERIFY(DeserialiseChannel(img.data(), img.size(), ch));
        for (int u = 0; u < 48; ++u)
            QCOMPARE(ch.comp.u.bytes[u], UBYTE(isCarried(u) ? 0x55 : 0x11));
        QCOMPARE(ch.comp.type, UBYTE(type));
        QCOMPARE(ch.comp.dryLevel, UWORD(0x5555));

        std::vector<UBYTE> out(NV_CHANNEL_IMAGE_SIZE, 0xEE);
        QVERIFY(SerialiseChannel(ch, out.data(), out.size()));
        for (int u = 0; u < 48; ++u)
            QCOMPARE(out[NV_CH_OFS_COMP + size_t(u)], UBYTE(isCarried(u) ? 0x55 : 0xEE));
        // The eleven bytes after the union do not depend on the type. They are written even for
        // types 10 and 255, which carry no union byte.
        for (size_t b = 48; b < 59; ++b)
            QCOMPARE(out[NV_CH_OFS_COMP + b], b == 57 ? UBYTE(type) : UBYTE(0x55));
    }

    void fillNeverRead()
    {
        // Two images that differ only in fill read to the same strip.
        std::vector<UBYTE> a(NV_CHANNEL_IMAGE_SIZE, 0x00), b(NV_CHANNEL_IMAGE_SIZE, 0x00);
        // Each pair is a strip offset and a length, so {69, 11} stands for bytes 69 to 79. A
        // change to the strip layout has to be made in this list too.
        const size_t fills[][2] = {{13, 3},   {21, 3},  {51, 1},  {55, 1},  {69, 11}, {82, 2},  {102, 14}, {122, 2},
                                   {148, 24}, {174, 2}, {239, 1}, {242, 2}, {303, 1}, {307, 1}, {333, 3}};
        for (auto& f : fills)
            std::memset(b.data() + f[0], 0xC3, f[1]);
        // 0xF8 leaves bits 0 to 2 at zero as in the first image. Setting one of those would change
        // the flags and make the two strips differ legitimately.
        b[332] = 0xF8;  // only bits 3-7
        sNVChannel x{}, y{};
        QVERIFY(DeserialiseChannel(a.data(), a.size(), x));
        QVERIFY(DeserialiseChannel(b.data(), b.size(), y));
        QVERIFY(Bytes(x) == Bytes(y));
    }

    // Refusal has to come before the first store: a failed read leaves the record as it was and a
    // failed write leaves the buffer as it was. The lengths used are one below what each converter
    // needs, for example 58 for the 59-byte compressor block.
    void shortChannelRefused()
    {
        std::vector<UBYTE> img(NV_CHANNEL_IMAGE_SIZE, 0x42);
        sNVChannel ch{};
        auto before = Bytes(ch);
        LogCapture log;
        QVERIFY(!DeserialiseChannel(img.data(), NV_CHANNEL_IMAGE_SIZE - 1, ch));
        QVERIFY(!DeserialiseChannel(nullptr, NV_CHANNEL_IMAGE_SIZE, ch));
        QVERIFY(!DeserialiseComp(img.data(), 58, ch.comp));
        QVERIFY(!DeserialiseNVRouting(img.data(), 3, ch.inputSource));
        QVERIFY(!DeserialiseInsertSettings(img.data(), 2, ch));
        // The length for this block counts from the start of the strip, not from the block. Its
        // last byte is at offset 241, so 242 bytes are needed and 241 are too few.
        QVERIFY(!DeserialiseGEQBlock(img.data(), 241, ch));
        QVERIFY(Bytes(ch) == before);
        QVERIFY(log.count("too short") >= 5);

        std::vector<UBYTE> out(NV_CHANNEL_IMAGE_SIZE - 1, 0x33);
        QVERIFY(!SerialiseChannel(ch, out.data(), out.size()));
        QVERIFY(std::all_of(out.begin(), out.end(), [](UBYTE v) { return v == 0x33; }));

        auto data = sceneimage::MakeState();
        // The image has its full length here, so the strip number alone causes the refusal. Valid
        // numbers run from 0 to 121.
        QVERIFY(!cScene::DeserialiseStrip(*data, 122, img.data(), img.size()));
        QVERIFY(!cScene::DeserialiseStrip(*data, -1, img.data(), img.size()));
        QVERIFY(cScene::DeserialiseStrip(*data, 121, img.data(), img.size()));
        QCOMPARE(data->channels[121].trim, UWORD(0x4242));
        std::vector<UBYTE> strip(NV_CHANNEL_IMAGE_SIZE, 0);
        QVERIFY(cScene::SerialiseStrip(*data, 121, strip.data(), strip.size()));
        // The buffer was zeroed, so 0x42 at this offset can have come from the strip read above
        // and nowhere else.
        QCOMPARE(strip[324], UBYTE(0x42));
    }

    // The small converters take a pointer to their own few bytes instead of a whole strip, but
    // follow the same rules: 9 becomes 1 in the truth value, and 0xFF01 is cut to 0x01 on writing.
    void insertSettingsAndRouting()
    {
        const UBYTE settings[3] = {7, 9, 0xCD};
        sNVChannel ch{};
        QVERIFY(DeserialiseInsertSettings(settings, 3, ch));
        QCOMPARE(ch.insertSetting, UBYTE(7));
        QCOMPARE(ch.insertIn, UBYTE(1));
        QCOMPARE(ch.insertSetting2, 0xCDu);
        ch.insertSetting2 = 0xFF01;
        UBYTE out[3] = {};
        QVERIFY(SerialiseInsertSettings(ch, out, 3));
        QCOMPARE(out[0], UBYTE(7));
        QCOMPARE(out[1], UBYTE(1));
        QCOMPARE(out[2], UBYTE(1));

        // The index is little-endian, so 0x34, 0x12 reads as 0x1234. Type and flags follow as
        // plain bytes without masking, which is why the four bytes come back identical.
        const UBYTE word[4] = {0x34, 0x12, 27, 0xFE};
        sNVRouting r{};
        QVERIFY(DeserialiseNVRouting(word, 4, r));
        QCOMPARE(r.index, UWORD(0x1234));
        QCOMPARE(r.type, UBYTE(27));
        QCOMPARE(r.flags, UBYTE(0xFE));
        UBYTE back[4] = {};
        QVERIFY(SerialiseNVRouting(r, back, 4));
        QVERIFY(std::memcmp(back, word, 4) == 0);
    }

    void blockConverters()
    {
        std::vector<UBYTE> img(NV_CHANNEL_IMAGE_SIZE);
        // Neighbouring bytes differ by 7 modulo 256, so a block written one byte off its place is
        // noticed.
        for (size_t i = 0; i < img.size(); ++i)
            img[i] = UBYTE(i * 7 + 3);
        // Type 2 carries the whole union. The pattern alone would put 301 * 7 + 3 = 2110, modulo
        // 256 that is 62, into this byte, and the compressor writer would then skip the union
        // bytes which the table below expects.
        img[NV_CH_OFS_COMP + 57] = 2;
        sNVChannel full{};
        QVERIFY(DeserialiseChannel(img.data(), img.size(), full));

        // Each block alone writes exactly its bytes.
        struct sBlock
        {
            bool (*write)(const sNVChannel&, UBYTE*, size_t);
            // Ranges are half-open strip offsets: {56, 69} covers 56 to 68. A block with fill
            // inside has two ranges, since the writer has to step over the gap.
            std::vector<std::pair<size_t, size_t>> ranges;
        };
        const sBlock blocks[] = {
            {SerialisePreampModelBlock, {{56, 69}, {80, 82}}}, {SerialiseHighPassBlock, {{84, 88}}},
            {SerialiseGateBlock, {{92, 102}, {116, 122}}},     {SerialisePEQBlock, {{124, 148}, {172, 174}}},
            {SerialiseGEQBlock, {{176, 239}, {240, 242}}},     {SerialiseCompBlock, {{244, 303}}},
        };
        for (const sBlock& b : blocks)
        {
            // A fresh zeroed buffer for each block keeps one writer's output from hiding a stray
            // write by another.
            std::vector<UBYTE> out(NV_CHANNEL_IMAGE_SIZE, 0);
            QVERIFY(b.write(full, out.data(), out.size()));
            for (size_t i = 0; i < out.size(); ++i)
            {
                bool inBlock = false;
                for (auto& r : b.ranges)
                    inBlock = inBlock || (i >= r.first && i < r.second);
                QCOMPARE(out[i], inBlock ? img[i] : UBYTE(0));
            }
        }
    }

    void filterRecord()
    {
        auto f = std::make_unique<sNVSceneFilter>();
        // With all bits set in memory, every zero in the output is a bit that the writer masks
        // off. The results show 63 bits per channel word, then words limited to 12, 13 and 16
        // bits.
        std::memset(f.get(), 0xFF, sizeof *f);
        std::vector<UBYTE> out(NV_SCENE_FILTER_SIZE, 0xFF);
        QVERIFY(SerialiseSceneFilter(*f, out.data(), out.size()));
        QCOMPARE(ReadLE64(out.data()), ~u64(0) >> 1);
        QCOMPARE(ReadLE32(out.data() + 976), 0x07FFC0FFu);
        QCOMPARE(ReadLE32(out.data() + 1044), 0x00000FFFu);
        QCOMPARE(ReadLE32(out.data() + 1172), 0x00001FFFu);
        QCOMPARE(ReadLE32(out.data() + 1392), 0x0000FFFFu);

        // Reading and writing are not symmetrical for this word. The writer stores 16 bits, but
        // the reader takes the first byte, so bytes 0x64, 0x01 yield 0x64 and not 0x164.
        out[1392] = 0x64;
        out[1393] = 0x01;
        out[980] = 0x3A;
        auto g = std::make_unique<sNVSceneFilter>();
        // The upper bits are preset because the reader merges into this field: the low nibble of
        // 0x3A replaces the low nibble of 0xF0F0F0F0.
        g->fxUnitBits[0] = 0xF0F0F0F0;
        QVERIFY(DeserialiseSceneFilter(out.data(), out.size(), *g));
        QCOMPARE(g->recallBits, 0x64u);
        QCOMPARE(g->fxUnitBits[0], 0xF0F0F0FAu);  // only bits 0-3 replaced
        QVERIFY(!DeserialiseSceneFilter(out.data(), NV_SCENE_FILTER_SIZE - 1, *g));
    }

    // Twenty bits are valid, and the mask is applied in both directions. A value with higher bits
    // set may therefore stand in memory, but it does not reach the image and is not taken from
    // one.
    void controlSelection()
    {
        uControlSelection s{0xFFFFFFFF};
        UBYTE out[4] = {};
        QVERIFY(SerialiseControlSelection(s, out, 4));
        const UBYTE expected[4] = {0xFF, 0xFF, 0x0F, 0x00};
        QVERIFY(std::memcmp(out, expected, 4) == 0);
        const UBYTE in[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        QVERIFY(DeserialiseControlSelection(in, 4, s));
        QCOMPARE(s.value, 0x000FFFFFu);
    }

    // A socket id holds the kind in its upper 16 bits and the index in the lower 16, so kind 1,
    // index 58 is 0x1003A. The rows sit on both sides of the table ends: 59 local and 128 link
    // entries. Kinds 0 and 3 have no table.
    void preampLookup_data()
    {
        QTest::addColumn<uint>("socketId");
        QTest::addColumn<int>("expected");  // -1 null, else index into the table of the kind
        QTest::newRow("local 0") << uint(1u << 16) << 0;
        QTest::newRow("local 58") << uint((1u << 16) | 58) << 58;
        QTest::newRow("local 59") << uint((1u << 16) | 59) << -1;
        QTest::newRow("link 127") << uint((2u << 16) | 127) << 127;
        QTest::newRow("link 128") << uint((2u << 16) | 128) << -1;
        QTest::newRow("usb") << uint((3u << 16) | 1) << -1;
        QTest::newRow("io 5") << uint((4u << 16) | 5) << 5;
        QTest::newRow("kind 0") << 7u << -1;
    }
    void preampLookup()
    {
        QFETCH(uint, socketId);
        QFETCH(int, expected);
        auto d = std::make_unique<sNVData>();
        sNVPreamp* p = GetPreampForSocketId(*d, socketId);
        if (expected < 0)
        {
            QVERIFY(p == nullptr);
            return;
        }
        ULONG kind = socketId >> 16;
        // Only kinds 1, 2 and 4 get this far, because rows with a null result have returned
        // already.
        sNVPreamp* table = kind == 1 ? d->localPreamps : kind == 2 ? d->linkPreamps : d->ioPreamps;
        // Addresses are compared, not contents, since callers must receive the live record inside
        // the state.
        QVERIFY(p == &table[expected]);
    }

    // Source bytes exist for kinds 2 and 4, sink bytes for kinds 28 and 30, with indexes up to
    // 127. Other kinds and larger indexes give null, so a caller has to test the pointer.
    void digitalSocketLookup()
    {
        auto d = std::make_unique<sNVData>();
        QVERIFY(GetDigitalSocketSourceByte(*d, 2, 127) == &d->linkSourceDigital[127]);
        QVERIFY(GetDigitalSocketSourceByte(*d, 4, 0) == &d->ioSourceDigital[0]);
        QVERIFY(GetDigitalSocketSourceByte(*d, 1, 0) == nullptr);
        QVERIFY(GetDigitalSocketSourceByte(*d, 2, 128) == nullptr);
        QVERIFY(GetDigitalSocketSinkByte(*d, 28, 3) == &d->linkSinkDigital[3]);
        QVERIFY(GetDigitalSocketSinkByte(*d, 30, 127) == &d->ioSinkDigital[127]);
        QVERIFY(GetDigitalSocketSinkByte(*d, 29, 0) == nullptr);
    }

    // A recall works in two steps sharing one scratch record: sources that nothing uses are
    // marked, then each recalled route is applied against the marks. The scratch is cleared first,
    // and marking has to come before applying, because the marks decide which route wins.
    void recallRoutes()
    {
        auto d = std::make_unique<sNVData>();
        auto scratch = std::make_unique<sRecallScratch>();
        scratch->Clear();
        // The members are index, type and flags in that order. The uses set up next decide which
        // of these sources counts as free.
        const sNVRouting localFree{5, 1, 0}, localUsed{6, 1, 0}, monitorSrc{7, 1, 0}, bus{3, 15, 0};
        d->channels[10].inputSource = localUsed;
        d->monitorBlock.routes[4] = monitorSrc;
        d->monitorBlock.routes[0] = localFree;  // the first two monitor routes do not count
        // Marking requires that neither a strip nor a counted monitor route uses the source. The
        // last call shows that a route of type 15 is not marked even though nothing uses it.
        MarkSourceIfFree(*scratch, *d, localFree);
        MarkSourceIfFree(*scratch, *d, localUsed);
        MarkSourceIfFree(*scratch, *d, monitorSrc);
        MarkSourceIfFree(*scratch, *d, bus);
        QVERIFY(scratch->IsMarked(localFree));
        QVERIFY(!scratch->IsMarked(localUsed));
        QVERIFY(!scratch->IsMarked(monitorSrc));
        QVERIFY(!scratch->IsMarked(bus));
        MarkSource(*scratch, sNVRouting{300, 2, 0});  // index beyond the table: ignored
        QVERIFY(!scratch->IsMarked(sNVRouting{300, 2, 0}));

        // A marked live source stays, even when the recalled route differs.
        sNVRouting live = localFree;
        ApplyRecalledRoute(*scratch, live, sNVRouting{9, 2, 0});
        QVERIFY(!RoutesDiffer(live, localFree));
        // A marked recalled source becomes unassigned, flags kept.
        live = sNVRouting{1, 2, 0x81};
        ApplyRecalledRoute(*scratch, live, sNVRouting{5, 1, 0x00});
        QCOMPARE(live.index, UWORD(0));
        QCOMPARE(live.type, UBYTE(0));
        QCOMPARE(live.flags, UBYTE(0x81));
        // Otherwise the whole recalled word.
        live = sNVRouting{1, 2, 0x81};
        ApplyRecalledRoute(*scratch, live, sNVRouting{8, 4, 0x02});
        QCOMPARE(live.index, UWORD(8));
        QCOMPARE(live.flags, UBYTE(0x02));
        // Equal in kind and index: nothing, flags included.
        ApplyRecalledRoute(*scratch, live, sNVRouting{8, 4, 0x03});
        QCOMPARE(live.flags, UBYTE(0x02));

        // Each recall has its own scratch: another one is unaffected.
        auto other = std::make_unique<sRecallScratch>();
        other->Clear();
        QVERIFY(!other->IsMarked(localFree));

        // The first number packs 5 or 6 in its upper half and the strip in its lower half. 6
        // changes the right send and 5 the left, each adding one to a counter of strip 12. 7
        // selects neither, so the left send keeps type 28 and both counters stay at 1.
        NoteInsertSendChange(*scratch, *d, (6u << 16) | 12, 30, 200);
        NoteInsertSendChange(*scratch, *d, (5u << 16) | 12, 28, 3);
        NoteInsertSendChange(*scratch, *d, (7u << 16) | 12, 28, 3);
        QCOMPARE(d->channels[12].insertSendRight.type, UBYTE(30));
        QCOMPARE(d->channels[12].insertSendRight.index, UWORD(200));
        QCOMPARE(d->channels[12].insertSendLeft.type, UBYTE(28));
        QCOMPARE(scratch->insertSendCounts[12][0], UWORD(1));
        QCOMPARE(scratch->insertSendCounts[12][1], UWORD(1));
        LogCapture log;
        // Strip 122 is one past the end, so the call must log and stay out of the arrays.
        NoteInsertSendChange(*scratch, *d, (6u << 16) | 122, 30, 1);
        QVERIFY(log.contains("strip out of range"));
        QVERIFY(IsSourceUsedByStrip(*d, localUsed));
        // The flags differ from those of the stored route (0xFF against 0), yet it matches: use is
        // decided by type and index.
        QVERIFY(IsMonitorSourceRoute(*d, sNVRouting{7, 1, 0xFF}));
    }

    void names()
    {
        char src[13] = "ABCDEFGHIJKL";
        char dst[13];
        // A pattern that is not in the source shows that all thirteen bytes get written. The copy
        // takes the whole field and puts a zero at index 6, so the visible name is six characters
        // while HIJKL stays behind it.
        std::memset(dst, 0x7E, sizeof dst);
        CopyShortName(src, dst);
        QCOMPARE(QByteArray(dst, 13), QByteArray("ABCDEF\0HIJKL\0", 13));
        sNVCueEntry a{1, 2, 300, 0xFFFF}, b{};
        CopyCueEntry(a, b);
        QCOMPARE(b.cueNumber, UWORD(300));
        QCOMPARE(b.scene, UWORD(0xFFFF));
        QCOMPARE(b.tenths, UBYTE(2));
    }
};

// This macro supplies main. The moc output is included after it because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_MAIN(tst_nvrecords)
#include "tst_nvrecords.moc"
