/*
 * Exercises the scene filter recipient: the mapping between numbered items, three-word summaries
 * and the bit block that holds a filter, and the messages that change such blocks. The mapping
 * tests call its class functions on blocks built by the local helpers and compare the result with
 * counts and positions written out by hand. The message tests pass a message through send() to
 * EntrypointMessage, then look at the live data or a scene slot, at the listeners and at the log.
 * One hub serves the whole run and is reset before each test row, so no row may depend on what
 * another stored.
 */
#include <QtTest>
#include <bit>
#include <cstring>
#include <memory>

#include "scenetestsupport.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

using namespace sceneimage;

namespace
{
constexpr UBYTE D = DEST_SCENEFILTER;
using R = cSceneFilterRecipient;

// Set bits of a whole block.
int PopCount(const sNVSceneFilter& f)
{
    // Counting over raw bytes includes bits that belong to no item, so a stray write anywhere in
    // the block changes the total.
    const UBYTE* p = reinterpret_cast<const UBYTE*>(&f);
    int n = 0;
    for (size_t i = 0; i < sizeof f; ++i)
        n += std::popcount(unsigned(p[i]));
    return n;
}

// The braces zero the block, so an expected block can be built by setting just the bits that
// matter.
std::unique_ptr<sNVSceneFilter> Empty() { return std::make_unique<sNVSceneFilter>(sNVSceneFilter{}); }

std::unique_ptr<sNVSceneFilter> WithItem(int item)
{
    // SetChannelFilters adds bits to what is there, so it needs a zeroed block for the result to
    // hold this item alone.
    auto f = Empty();
    R::SetChannelFilters(*f, R::ItemMask(item));
    return f;
}

// Comparing two blocks as bytes also covers the spare bits, which a comparison of summaries would
// miss.
QByteArray Bytes(const sNVSceneFilter& f) { return Raw(&f, sizeof f); }

// Every item's bits, counted by hand from the item map: 64 inputs, 8 FX
// returns, 8 FX sends, 16 groups, 16 aux mixes, 2 Main LR strips, 7 matrices.
const int kItemBits[79] = {
    // inputs: patch (2 bits + 6 input-patch bits), preamps, insert, EQ, dynamics, other, names, faders, pan, mutes, AMM
    134,
    64,
    256,
    512,
    640,
    448,
    128,
    192,
    64,
    64,
    1,
    // FX: patch (sends + 16 units), params (29 bits x 8 returns, 3 x 16 units, flag), names, faders, pan, mutes, sends
    24,
    281,
    32,
    40,
    16,
    16,
    40,
    // groups
    32,
    16,
    64,
    128,
    160,
    112,
    32,
    64,
    16,
    16,
    80,
    // aux mixes
    32,
    16,
    64,
    128,
    160,
    112,
    32,
    64,
    16,
    80,
    // Main LR
    4,
    2,
    8,
    16,
    20,
    14,
    4,
    8,
    2,
    // matrices
    14,
    7,
    28,
    56,
    70,
    49,
    14,
    28,
    7,
    35,
    // DCA names, fader, mute, assign; mute group names, mute, assign
    64,
    32,
    32,
    96,
    64,
    32,
    96,
    // tieline, five output socket groups, soft keys, layer config, soft rotaries
    1,
    1,
    1,
    1,
    1,
    1,
    32,
    1,
    96,
    // ganging, footswitches, KX control, input stereo, mix stereo
    123,
    16,
    1,
    65,
    40,
};

// Builds a scene update: the scene number in bytes 3 and 4, low byte first, and the three summary
// words from bytes 7, 15 and 23, which end at byte 31. Scene 300, for example, is sent as 0x2C,
// 0x01.
cCMNetMessage SceneUpdate(UWORD scene, u64 w0, u64 w1, u64 w2, ULONG length = kSceneFilterUpdateLength)
{
    cCMNetMessage m = Msg(D, {PARAM_SCENEFILTER_SCENE_UPDATE, UBYTE(scene & 0xFF), UBYTE(scene >> 8)}, 31, 1);
    WriteLE64(m.GetData() + 7, w0);
    WriteLE64(m.GetData() + 15, w1);
    WriteLE64(m.GetData() + 23, w2);
    // Shortened last, after the words are written, because the writes need the full 31 bytes. A
    // row with length 30 therefore differs from a good message in its length alone.
    m.SetLength(length);
    return m;
}
}  // namespace

class tst_scenefilterrecipient : public QObject
{
    Q_OBJECT

private:
    // Built once for the class and shared by the tests; F() and live() point into it, so they may
    // not be used after cleanupTestCase().
    std::unique_ptr<SceneHub> mHub;
    cSceneFilterRecipient* F() { return mHub->filters; }
    sNVData& live() { return mHub->live(); }
    // With the default null sender no listener is left out of the informing; a test that wants to
    // see the sender skipped passes its recorder here.
    void send(cCMNetMessage m, cCMNetObject* sender = nullptr) { F()->EntrypointMessage(m, sender); }
    // The item number travels in byte 5 and the on/off value in byte 6, which makes 7 bytes the
    // shortest usable message.
    void item(int i, bool on) { send(Msg(D, {PARAM_SCENEFILTER_GLOBAL_ITEM, 0, 0, UBYTE(i), UBYTE(on ? 1 : 0)})); }

private slots:
    void initTestCase() { mHub = std::make_unique<SceneHub>(); }
    void cleanupTestCase() { mHub.reset(); }
    // QtTest calls this before each data row too, not just before each test function.
    void init() { mHub->Reset(); }

    void everyItem_data()
    {
        // Rows run from 0 to 79, so the "everything" item goes through the same checks as the
        // single ones.
        QTest::addColumn<int>("item");
        for (int i = 0; i < NUMBER_OF_SCENEFILTER_ITEMS; ++i)
            QTest::newRow(qPrintable(QString("item %1").arg(i))) << i;
    }
    void everyItem()
    {
        // Takes one item through the full circle: mask to block, block to summary, summary to the
        // 256-bit field, and back again, then clears it.
        QFETCH(int, item);
        auto f = WithItem(item);

        // The summary of the block gives the item back; item 79 gives all 80.
        const sSceneFilterSummary summary = R::ChannelFiltersToSummary(*f);
        const SceneFilterBFF bits = R::PackSummaryToItemBits(summary);
        // Stops before item 79, which does not follow the j == item rule: it reads as set as soon
        // as one other item is.
        for (int j = 0; j < NUMBER_OF_SCENEFILTER_ITEMS - 1; ++j)
        {
            const bool expected = item == SCENEFILTER_ALL || j == item;
            QCOMPARE(bits.Test(j), expected);
            QCOMPARE(R::IsItemSet(*f, j), expected);
        }
        QVERIFY(R::IsItemSet(*f, SCENEFILTER_ALL));
        if (item != SCENEFILTER_ALL)
            QVERIFY(summary == R::ItemMask(item));
        // The field has room for 256 items, but just the first 80 exist; the rest must stay zero.
        for (int j = 80; j < 256; ++j)
            QVERIFY(!bits.Test(j));

        // The bits it owns, counted independently; item 79 is the union of
        // the others, which share no bit.
        int expectedBits = 0;
        if (item == SCENEFILTER_ALL)
        {
            // The sum of the table is 5558 bits. A bit owned by two items would be counted twice
            // here but once in the block, and the comparison below would fail.
            for (int n : kItemBits)
                expectedBits += n;
        }
        else
        {
            expectedBits = kItemBits[item];
        }
        QCOMPARE(PopCount(*f), expectedBits);

        // The 256-bit field names the same items, both ways.
        const SceneFilterBFF own = R::PackSummaryToItemBits(R::ItemMask(item));
        for (int j = 0; j < 256; ++j)
            QCOMPARE(own.Test(j), item == SCENEFILTER_ALL ? j < 80 : j == item);
        QVERIFY(R::UnpackItemBitsToSummary(own) == R::ItemMask(item));

        // Clearing the item leaves nothing.
        R::ClearChannelFilters(*f, R::ItemMask(item));
        // Because the block held nothing but this item, a bit that is set but not cleared by the
        // same mask shows up here.
        QCOMPARE(PopCount(*f), 0);
        QVERIFY(!R::IsItemSet(*f, SCENEFILTER_ALL));

        // The recipient's own masks are the same.
        QVERIFY(F()->ItemMaskOf(item) == R::ItemMask(item));
    }

    // Items 58 to 73 follow each other in w2 from bit 0, so item 73 is bit 15. The last five break
    // the sequence: 76 sits at bit 20, after 77 and 78 at bits 18 and 19, and a plain "item minus
    // 58" would give 18 for item 76.
    void summaryBitsOfTheLastItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("bit");
        QTest::newRow("74 ganging") << 74 << 16;
        QTest::newRow("75 footswitch") << 75 << 17;
        QTest::newRow("76 KX control") << 76 << 20;
        QTest::newRow("77 input stereo") << 77 << 18;
        QTest::newRow("78 mix stereo") << 78 << 19;
        QTest::newRow("58 DCA names") << 58 << 0;
        QTest::newRow("73 soft rotaries") << 73 << 15;
    }
    void summaryBitsOfTheLastItems()
    {
        QFETCH(int, item);
        QFETCH(int, bit);
        const sSceneFilterSummary m = R::ItemMask(item);
        // The other two words must be zero, otherwise the mask would drag in items of the inputs
        // or mixes.
        QCOMPARE(m.w0, u64(0));
        QCOMPARE(m.w1, u64(0));
        QCOMPARE(m.w2, u64(1) << bit);
    }

    // Checks the seams between the words: items 0 to 17 are in w0, and w1 starts at item 18, so
    // item 57 is bit 57 - 18 = 39. Numbers outside 0 to 79 give an empty mask instead of a shift
    // out of range.
    void summaryWordsOfTheFirstItems()
    {
        QCOMPARE(R::ItemMask(17).w0, u64(1) << 17);
        QCOMPARE(R::ItemMask(18).w1, u64(1));
        QCOMPARE(R::ItemMask(57).w1, u64(1) << 39);
        QVERIFY(R::ItemMask(80) == sSceneFilterSummary{});
        QVERIFY(R::ItemMask(-1) == sSceneFilterSummary{});
    }

    void blocksToItems()
    {
        auto f = Empty();
        // One input with one patch bit is enough for the whole item to count as set, although the
        // full item owns 134 bits.
        f->channelBits[5] = u64(1) << 2;
        QVERIFY(R::IsItemSet(*f, SCENEFILTER_IP_PATCH));
        QVERIFY(R::ChannelFiltersToSummary(*f) == R::ItemMask(SCENEFILTER_IP_PATCH));

        f = Empty();
        f->channelBits[64] = u64(1) << 3;  // an FX return's preamp bit: no item
        QVERIFY(!R::ChannelFiltersToSummary(*f).Any());
        QVERIFY(!R::IsItemSet(*f, SCENEFILTER_ALL));

        f = Empty();
        // The same rule for ganging: one of its 123 bits yields summary bit 16, which the field
        // then reports as item 74.
        f->recallBits = 0x08;  // byte 1392 bit 3
        const sSceneFilterSummary s = R::ChannelFiltersToSummary(*f);
        QVERIFY(s == (sSceneFilterSummary{0, 0, u64(1) << 16}));
        const SceneFilterBFF bits = R::PackSummaryToItemBits(s);
        SceneFilterBFF only74;
        only74.Set(74);
        QVERIFY(bits == only74);

        // Bits of no item are neither read nor written.
        f = Empty();
        f->channelBits[0] = (u64(1) << 37) | (u64(1) << 60);
        f->spareBits4 = 0x0F;
        QVERIFY(!R::ChannelFiltersToSummary(*f).Any());
        // Setting and then clearing everything must leave these foreign bits as they were, which
        // proves that both calls work through masks and do not overwrite whole words.
        R::SetChannelFilters(*f, R::ItemMask(SCENEFILTER_ALL));
        R::ClearChannelFilters(*f, R::ItemMask(SCENEFILTER_ALL));
        QCOMPARE(f->channelBits[0], (u64(1) << 37) | (u64(1) << 60));
        QCOMPARE(f->spareBits4, ULONG(0x0F));
    }

    // Item 9 is bit 39 of the 64 input words. It is switched on while item 8 is set and then off
    // again, so both directions must leave the neighbouring item alone.
    void globalItemMutes()
    {
        item(8, true);
        // Snapshot with item 8 alone, compared byte for byte after item 9 has come and gone.
        const auto pan = Bytes(live().globalFilter);
        item(9, true);
        auto expected = WithItem(8);
        for (int c = 0; c < 64; ++c)
            expected->channelBits[c] |= u64(1) << 39;
        QCOMPARE(Bytes(live().globalFilter), Bytes(*expected));
        QCOMPARE(F()->GetNVValueForParam(9, 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr), ULONG(1));
        item(9, false);
        QCOMPARE(Bytes(live().globalFilter), pan);
        QCOMPARE(F()->GetNVValueForParam(9, 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr), ULONG(0));
        QCOMPARE(F()->GetNVValueForParam(8, 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr), ULONG(1));
    }

    // Switching item 3 off must not disturb the other 78, and item 79 still reads 1 because it
    // asks whether anything is set, not whether everything is.
    void globalItemAllThenOneOff()
    {
        item(SCENEFILTER_ALL, true);
        item(3, false);
        for (int i = 0; i < SCENEFILTER_ALL; ++i)
            QCOMPARE(F()->GetNVValueForParam(UWORD(i), 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr),
                     ULONG(i == 3 ? 0 : 1));
        QCOMPARE(F()->GetNVValueForParam(79, 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr), ULONG(1));
        // Switching item 79 off clears the other items as well, leaving no bit in the live block.
        item(SCENEFILTER_ALL, false);
        QCOMPARE(PopCount(live().globalFilter), 0);
    }

    void globalItemInforms_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("changes");
        QTest::newRow("item 0") << 0 << true;
        QTest::newRow("item 79") << 79 << true;
        QTest::newRow("item 80") << 80 << false;
        QTest::newRow("item 255") << 255 << false;
    }
    // Listeners are informed even for items 80 and 255, which change nothing, and under the item
    // number as sent.
    void globalItemInforms()
    {
        QFETCH(int, item);
        QFETCH(bool, changes);
        MessageRecorder keyed, all, sender;
        keyed.listen(F(), PARAM_SCENEFILTER_GLOBAL_ITEM, UWORD(item));
        all.listenAll(F(), PARAM_SCENEFILTER_GLOBAL_ITEM);
        sender.listen(F(), PARAM_SCENEFILTER_GLOBAL_ITEM, UWORD(item));
        // The value 0xFE has bit 0 clear and still switches the item on, so the value is tested
        // against zero and not by its lowest bit.
        send(Msg(D, {PARAM_SCENEFILTER_GLOBAL_ITEM, 0, 0, UBYTE(item), 0xFE}), &sender);
        QCOMPARE(keyed.count(), 1);
        QCOMPARE(all.count(), 1);
        // The sender listens with the same key as the first recorder, so its zero can come just
        // from being the sender.
        QCOMPARE(sender.count(), 0);
        QCOMPARE(PopCount(live().globalFilter) > 0, changes);
    }

    void channelSafe_data()
    {
        QTest::addColumn<int>("strip");
        QTest::addColumn<bool>("stored");
        QTest::newRow("strip 0") << 0 << true;
        QTest::newRow("strip 121") << 121 << true;
        QTest::newRow("strip 122") << 122 << false;
    }
    // The safe mark is bit 2 of a strip's flags. Starting from 0x03 it must give 0x07 and go back
    // to 0x03, with bits 0 and 1 kept.
    void channelSafe()
    {
        QFETCH(int, strip);
        QFETCH(bool, stored);
        for (sNVChannel& c : live().channels)
            c.flags = 0x03;
        // Taken after the flags are filled in, so that the comparison for strip 122 covers the
        // entire live state, including the strips near the end.
        const QByteArray before = Raw(&live(), sizeof(sNVData));
        MessageRecorder l;
        l.listen(F(), PARAM_SCENEFILTER_CHANNEL_SAFE, UWORD(strip));
        send(Msg(D, {PARAM_SCENEFILTER_CHANNEL_SAFE, UBYTE(strip), 0, 0x03, 0}));
        QCOMPARE(l.count(), 1);
        // Strip 122 is one past the last: listeners hear of it, nothing is written, and its value
        // reads as 0.
        if (!stored)
        {
            QCOMPARE(Raw(&live(), sizeof(sNVData)), before);
            QCOMPARE(F()->GetNVValueForParam(UWORD(strip), 0, PARAM_SCENEFILTER_CHANNEL_SAFE, nullptr), ULONG(0));
            return;
        }
        QCOMPARE(live().channels[strip].flags, UBYTE(0x07));
        QCOMPARE(F()->GetNVValueForParam(UWORD(strip), 0, PARAM_SCENEFILTER_CHANNEL_SAFE, nullptr), ULONG(1));
        // Here bit 0 alone decides: 0x02 is not zero but clears the mark, unlike the value of a
        // global item.
        send(Msg(D, {PARAM_SCENEFILTER_CHANNEL_SAFE, UBYTE(strip), 0, 0x02, 0}));
        QCOMPARE(live().channels[strip].flags, UBYTE(0x03));
        QCOMPARE(F()->GetNVValueForParam(UWORD(strip), 0, PARAM_SCENEFILTER_CHANNEL_SAFE, nullptr), ULONG(0));
    }

    // Each refused row breaks one condition: an unstored slot, a message under 31 bytes, or a
    // scene past slot 299.
    void sceneFilterUpdate_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("applied");
        QTest::newRow("stored, offline") << 12 << true << ULONG(31) << true << true;
        QTest::newRow("stored, online") << 12 << true << ULONG(31) << false << true;
        QTest::newRow("not stored") << 12 << false << ULONG(31) << true << false;
        QTest::newRow("30 bytes") << 12 << true << ULONG(30) << true << false;
        QTest::newRow("7 bytes") << 12 << true << ULONG(7) << true << false;
        QTest::newRow("scene 300") << 300 << true << ULONG(31) << true << false;
    }
    // An accepted update replaces the block of a stored scene, sets afterFilters to match, and
    // rewrites the stored image just when offline.
    void sceneFilterUpdate()
    {
        QFETCH(int, scene);
        QFETCH(bool, stored);
        QFETCH(ULONG, length);
        QFETCH(bool, offline);
        QFETCH(bool, applied);
        mHub->hub->mOffline = offline;
        // Slot 12 is prepared in each row, also for scene 300, where it shows that an out-of-range
        // number does not land in another slot.
        cScene* slot = mHub->scenes->GetScene(12);
        *slot = *MakeScene(MakeValidImage(NV_KIND_SCENE));
        slot->SetValid(stored);
        slot->Data().sceneFilter.channelBits[100] = 0x123;  // replaced by the update
        slot->Data().sceneFilter.spareBits4 = 0x5;
        const QByteArray before = Bytes(slot->Data().sceneFilter);
        // Taken after the direct edits to the block. Those do not reach the image, so the image
        // must still equal this copy whenever no rewrite is due.
        const QByteArray imageBefore = Raw(slot->Image(), NV_IMAGE_SIZE);

        MessageRecorder keyed;
        keyed.listen(F(), PARAM_SCENEFILTER_SCENE_UPDATE, 12);
        LogCapture log;
        send(SceneUpdate(UWORD(scene), 0, 0, u64(1) << 18, length));  // item 77
        // The two short messages and the unstored scene are refused but still informed; for scene
        // 300 nothing arrives under key 12.
        QCOMPARE(keyed.count(), scene == 12 ? 1 : 0);
        QVERIFY(log.contains(QString("sizeof(Message) == %1").arg(length)));
        if (!applied)
        {
            QCOMPARE(Bytes(slot->Data().sceneFilter), before);
            QCOMPARE(Raw(slot->Image(), NV_IMAGE_SIZE), imageBefore);
            return;
        }
        // Item 77 is bit 54 in each of the 64 input words plus bit 5 of recallBits, the 65 bits of
        // the table. The earlier 0x123 and the spare bits must be gone.
        auto expected = Empty();
        for (int c = 0; c < 64; ++c)
            expected->channelBits[c] = u64(1) << 54;
        expected->recallBits = 0x20;
        QCOMPARE(Bytes(slot->Data().sceneFilter), Bytes(*expected));
        QCOMPARE(slot->Data().afterFilters, UBYTE(1));
        const void* raw = nullptr;
        QCOMPARE(F()->GetNVValueForParam(12, 0, PARAM_SCENEFILTER_SCENE_UPDATE, &raw), ULONG(0));
        // The caller receives a pointer to the slot's own block, not a copy, so it sees later
        // changes too.
        QCOMPARE(raw, static_cast<const void*>(&slot->Data().sceneFilter));
        // Offline the stored image follows, so that a save writes the filter.
        if (offline)
        {
            // Parsing the image afresh proves that the filter can be read back from it, not just
            // that some bytes moved.
            auto reread = std::make_unique<cScene>(slot->Image(), NV_IMAGE_SIZE);
            QCOMPARE(Bytes(reread->Data().sceneFilter), Bytes(*expected));
        }
        else
        {
            QCOMPARE(Raw(slot->Image(), NV_IMAGE_SIZE), imageBefore);
        }

        // An all-zero summary empties the block.
        send(SceneUpdate(12, 0, 0, 0));
        QCOMPARE(PopCount(slot->Data().sceneFilter), 0);
        QCOMPARE(slot->Data().afterFilters, UBYTE(0));
    }

    // w1 has to be read at full width because it holds 40 items: bit 39 there is item 57. Bit 40
    // in w0 and w2 must be dropped, which leaves items 0, 57 and 74.
    void sceneFilterUpdateReadsTheLowWords()
    {
        cScene* slot = mHub->scenes->GetScene(7);
        slot->SetValid(true);
        // w0 and w2 are read as 32-bit words: their high halves are ignored.
        send(SceneUpdate(7, (u64(1) << 40) | 1u, u64(1) << 39, (u64(1) << 40) | (u64(1) << 16)));
        sSceneFilterSummary expected;
        expected |= R::ItemMask(0);
        expected |= R::ItemMask(57);
        expected |= R::ItemMask(74);
        QVERIFY(R::ChannelFiltersToSummary(slot->Data().sceneFilter) == expected);
    }

    void sceneFilterValue()
    {
        // A marker that is no real address; it is compared but not followed, and shows that a
        // failed request leaves the caller's pointer as it was.
        const void* raw = reinterpret_cast<const void*>(0x1);
        QCOMPARE(F()->GetNVValueForParam(300, 0, PARAM_SCENEFILTER_SCENE_UPDATE, &raw), ULONG(0xFFFFFFFFu));
        // Scene 5 is in range but holds nothing, and gives the same answer as a scene that does
        // not exist.
        QCOMPARE(F()->GetNVValueForParam(5, 0, PARAM_SCENEFILTER_SCENE_UPDATE, &raw), ULONG(0xFFFFFFFFu));
        QCOMPARE(raw, reinterpret_cast<const void*>(0x1));
        QCOMPARE(F()->GetNVValueForParam(0, 0, 11, nullptr), ULONG(0xFFFFFFFFu));
        QCOMPARE(F()->GetNVValueForParam(0, 0, 80, nullptr), ULONG(0xFFFFFFFFu));
    }

    void ignoredMessages()
    {
        MessageRecorder l;
        // Listening on the neighbouring parameters as well catches a message that is ignored by
        // the data but informed by mistake.
        for (UBYTE p : {UBYTE(11), UBYTE(12), UBYTE(13), UBYTE(14)})
            l.listenAll(F(), p);
        const QByteArray before = Raw(&live(), sizeof(sNVData));
        LogCapture log;
        // Lacks byte 6, the on/off value. Unlike a short scene update, it is dropped without
        // informing anyone.
        send(Msg(D, {PARAM_SCENEFILTER_GLOBAL_ITEM, 0, 0, 3}));  // 6 bytes
        send(Msg(D, {11, 0, 0, 3, 1}));
        cCMNetMessage typed = Msg(D, {PARAM_SCENEFILTER_GLOBAL_ITEM, 0, 0, 3, 1});
        // The content would switch item 3 on; the type alone makes the recipient ignore it.
        typed.SetType(4);
        send(typed);
        QCOMPARE(l.count(), 0);
        QCOMPARE(Raw(&live(), sizeof(sNVData)), before);
        QVERIFY(log.contains("Unexpected Length"));
    }
};

QTEST_MAIN(tst_scenefilterrecipient)
#include "tst_scenefilterrecipient.moc"
