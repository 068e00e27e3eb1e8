// The channel table: layout from the mixer configuration, stereo links, the
// limits of the table, and the send-compatibility queries.
#include <QtTest>

#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/state/nvdata.h"

namespace
{
// The KX model default configuration.
void KXDefaults(sNVMixerConfig& c)
{
    // The callers pass an uninitialised local, so the whole struct is cleared first. That leaves
    // the stereo words at zero, and a test that sets one bit knows it is the only one.
    std::memset(&c, 0, sizeof(c));
    const UBYTE cfg[10] = {0, 4, 4, 0, 0, 8, 0, 3, 1, 1};
    // The copy length comes from cfg, so config must hold at least these ten bytes. Together they
    // give the layout listed in defaultLayout_data: four groups, eight auxes, four FX sends, one
    // main and six matrix entries.
    std::memcpy(c.config, cfg, sizeof(cfg));
}
}  // namespace

// The table under test is a global, so the layout tests share one pattern: fill a configuration
// with KXDefaults, change the bytes or stereo bits of interest, call RebuildChannelTable, then
// read gChannelTable or the query functions. An edit to the configuration does not reach the table
// until the rebuild.
class tst_channeltable : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so a layout left by one row
    // cannot help the next one pass.
    void init() { ResetChannelTable(); }

    // Looks at the table as ResetChannelTable leaves it, with no configuration applied.
    void startContents()
    {
        for (int i = 0; i < 48; ++i)
        {
            QCOMPARE(gChannelTable[i].type, CH_TYPE_INPUT);
            QCOMPARE(int(gChannelTable[i].number), i);
            QCOMPARE(int(gChannelTable[i].pathIndex), i);
        }
        // FX returns are stereo and take two paths each: return 0 is channel 64 on path 64, return
        // 7 is channel 71 on path 78. They fill paths 64 to 79, so the mix paths in defaultLayout
        // start at 80.
        for (int n = 0; n < 8; ++n)
        {
            QCOMPARE(gChannelTable[64 + n].type, CH_TYPE_FX_RET);
            QVERIFY(ChannelIsStereo(64 + n));
            QCOMPARE(int(gChannelTable[64 + n].pathIndex), 64 + 2 * n);
            QCOMPARE(int(gChannelTable[107 + n].number), n);
        }
        QVERIFY(ChannelIsStereo(72) && ChannelIsStereo(104) && ChannelIsStereo(106) && ChannelIsStereo(117));
        QVERIFY(!ChannelIsStereo(105) && !ChannelIsStereo(118));
        QCOMPARE(ChannelType(123), CH_TYPE_INVALID);
    }

    void typeNames()
    {
        // Names are padded with spaces to 15 characters. CH_TYPE_FX_SEND fills that width exactly,
        // while CH_TYPE_INPUT has 13 and gets two spaces.
        for (int t = 0; t < kNumChannelTypes; ++t)
            QCOMPARE(int(std::strlen(gChannelTypeNames[t])), 15);
        QCOMPARE(QByteArray(gChannelTypeNames[1]), QByteArray("CH_TYPE_INPUT  "));
        QCOMPARE(QByteArray(gChannelTypeNames[2]), QByteArray("CH_TYPE_FX_RET "));
        QCOMPARE(QByteArray(gChannelTypeNames[7]), QByteArray("CH_TYPE_FX_SEND"));
    }

    void defaultLayout_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bus");
        QTest::addColumn<bool>("stereo");
        // Groups 72-75 (buses 0-7), auxes 88-95 (8-23), FX sends 107-110 mono
        // (24-27), main 104 (28), PAFL 106 (30), matrices 115-117 (32-37),
        // trailing matrix entries 118-120 (38, 40, 42).  Stereo bits all clear.
        for (int k = 0; k < 4; ++k)
            QTest::addRow("group %d", 72 + k) << 72 + k << int(CH_TYPE_GROUP) << 2 * k << false;
        // An aux advances the bus by two even when it is mono, so 88 is on bus 8 and 95 on bus 22.
        for (int k = 0; k < 8; ++k)
            QTest::addRow("aux %d", 88 + k) << 88 + k << int(CH_TYPE_AUX) << 8 + 2 * k << false;
        // FX sends advance by a single bus: 107 is on 24 and 110 on 27, which leaves 28 for the
        // main.
        for (int k = 0; k < 4; ++k)
            QTest::addRow("fx send %d", 107 + k) << 107 + k << int(CH_TYPE_FX_SEND) << 24 + k << false;
        QTest::newRow("main") << 104 << int(CH_TYPE_MAIN) << 28 << true;
        QTest::newRow("pafl") << 106 << int(CH_TYPE_PAFL) << 30 << true;
        for (int k = 0; k < 3; ++k)
            QTest::addRow("matrix %d", 115 + k) << 115 + k << int(CH_TYPE_MATRIX) << 32 + 2 * k << false;
        for (int k = 0; k < 3; ++k)
            QTest::addRow("trailing %d", 118 + k) << 118 + k << int(CH_TYPE_MATRIX) << 38 + 2 * k << false;
    }

    void defaultLayout()
    {
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(int, bus);
        QFETCH(bool, stereo);
        sNVMixerConfig c;
        KXDefaults(c);
        RebuildChannelTable(c);
        QCOMPARE(int(gChannelTable[channel].type), type);
        QCOMPARE(int(gChannelTable[channel].busIndex), bus);
        // Aux 95 on bus 22 has path 102, and the main on bus 28 has path 108.
        QCOMPARE(int(gChannelTable[channel].pathIndex), bus + 80);
        QCOMPARE(ChannelIsStereo(channel), stereo);
    }

    // The counterpart of defaultLayout: a rebuild must also leave untyped what the configuration
    // does not ask for, such as FX sends 111 to 114 when it has four.
    void defaultLayoutLeavesTheRestEmpty()
    {
        sNVMixerConfig c;
        KXDefaults(c);
        RebuildChannelTable(c);
        for (int i = 72; i < 256; ++i)
        {
            const bool typed = (i >= 72 && i <= 75) || (i >= 88 && i <= 95) || i == 104 || i == 106 ||
                               (i >= 107 && i <= 110) || (i >= 115 && i <= 120);
            // The index goes into the failure text, since the loop makes 184 checks on this one
            // line.
            QVERIFY2(typed == (gChannelTable[i].type != CH_TYPE_INVALID), qPrintable(QString::number(i)));
        }
        for (int i = 48; i < 64; ++i)
            QCOMPARE(gChannelTable[i].type, CH_TYPE_INVALID);
    }

    void stereoFromState()
    {
        sNVMixerConfig c;
        KXDefaults(c);
        // The mix bits begin at word 4 of the stereo array, after the words for the input pairs,
        // and are addressed by channel number.
        SetStateMixStereo(&c.stereo[4], 73, true);
        SetStateMixStereo(&c.stereo[4], 90, true);
        SetStateMixStereo(&c.stereo[4], 116, true);
        SetStateMixStereo(&c.stereo[4], 118, true);  // trailing entries are always mono
        RebuildChannelTable(c);
        QVERIFY(!ChannelIsStereo(72));
        QVERIFY(ChannelIsStereo(73));
        QVERIFY(ChannelIsStereo(90));
        QVERIFY(ChannelIsStereo(116));
        QVERIFY(!ChannelIsStereo(118));
    }

    void linkedInputPair()
    {
        sNVMixerConfig c;
        KXDefaults(c);
        c.stereo[0] = 1u << 20;   // pair 20: inputs 40/41
        c.stereo[0] |= 1u << 30;  // pair 30 (inputs 60/61) is past the inputs: ignored
        RebuildChannelTable(c);
        QCOMPARE(gChannelTable[40].type, CH_TYPE_INPUT);
        QVERIFY(ChannelIsStereo(40));
        // The left channel carries the pair. The right one loses its type, so the queries treat it
        // as no channel at all.
        QCOMPARE(gChannelTable[41].type, CH_TYPE_INVALID);
        QVERIFY(!ChannelIsStereo(41));
        QCOMPARE(gChannelTable[42].type, CH_TYPE_INPUT);
        QCOMPARE(gChannelTable[60].type, CH_TYPE_INVALID);

        // Unlinking brings the right channel back.
        c.stereo[0] = 0;
        // The previous rebuild had emptied 41, so this one has to type it again from the new
        // words.
        RebuildChannelTable(c);
        QCOMPARE(gChannelTable[41].type, CH_TYPE_INPUT);
        QVERIFY(!ChannelIsStereo(40));
    }

    void oddPairStartIsNeverTested()
    {
        // Inputs 40 and 41 share bit 20, which is set here along with the rest of the word. The
        // query still answers false for 41, so a linked pair is reported once, by its even
        // channel.
        QVERIFY(!StateInputIsLinked(std::array<ULONG, 4>{0xFFFFFFFFu, 0, 0, 0}.data(), 41));
        QVERIFY(StateInputIsLinked(std::array<ULONG, 4>{0xFFFFFFFFu, 0, 0, 0}.data(), 40));
    }

    void mainLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("type104");
        QTest::addColumn<int>("type105");
        QTest::addColumn<int>("type106");
        // Type 0 is what a strip without a main is expected to hold. In each of these rows the
        // PAFL entry stays at 106, whatever the main layout is.
        QTest::newRow("none 0") << 0 << 0 << 0 << int(CH_TYPE_PAFL);
        QTest::newRow("one") << 1 << int(CH_TYPE_MAIN) << 0 << int(CH_TYPE_PAFL);
        QTest::newRow("two (2)") << 2 << int(CH_TYPE_MAIN) << int(CH_TYPE_MAIN) << int(CH_TYPE_PAFL);
        QTest::newRow("two (4)") << 4 << int(CH_TYPE_MAIN) << int(CH_TYPE_MAIN) << int(CH_TYPE_PAFL);
        // The third main slot is overwritten by the PAFL entry.
        QTest::newRow("three") << 5 << int(CH_TYPE_MAIN) << int(CH_TYPE_MAIN) << int(CH_TYPE_PAFL);
        QTest::newRow("none 6") << 6 << 0 << 0 << int(CH_TYPE_PAFL);
    }

    void mainLayouts()
    {
        QFETCH(int, layout);
        QFETCH(int, type104);
        QFETCH(int, type105);
        QFETCH(int, type106);
        sNVMixerConfig c;
        KXDefaults(c);
        c.config[MIXCFG_MAIN_LAYOUT] = UBYTE(layout);
        RebuildChannelTable(c);
        QCOMPARE(int(gChannelTable[104].type), type104);
        QCOMPARE(int(gChannelTable[105].type), type105);
        QCOMPARE(int(gChannelTable[106].type), type106);
    }

    // Two mono and three stereo matrices with the three trailing entries
    // would reach channel 122, which has no strip and no send slot.
    void neverTypesPastTheLastStrip()
    {
        sNVMixerConfig c;
        KXDefaults(c);
        c.config[MIXCFG_MATRICES_MONO] = 2;
        c.config[MIXCFG_MATRICES] = 3;
        // Cleared beforehand, so that a write to this entry's flags shows even if its type stays
        // invalid.
        gChannelTable[122].flags = 0;
        RebuildChannelTable(c);
        for (int i = 115; i <= 121; ++i)
            QCOMPARE(gChannelTable[i].type, CH_TYPE_MATRIX);
        QCOMPARE(gChannelTable[122].type, CH_TYPE_INVALID);
        QCOMPARE(int(gChannelTable[122].flags), 0);

        // Counts far beyond the layout stay inside 72..121 and never wrap
        // round onto the inputs.
        std::memset(c.config, 255, sizeof(c.config));
        // The main layout is a selector with a few known values, not a count, so it goes back to 1
        // after the fill.
        c.config[MIXCFG_MAIN_LAYOUT] = 1;
        RebuildChannelTable(c);
        for (int i = 0; i < 48; ++i)
            QCOMPARE(gChannelTable[i].type, CH_TYPE_INPUT);
        for (int i = 122; i < 256; ++i)
            QCOMPARE(gChannelTable[i].type, CH_TYPE_INVALID);
    }

    void lookupsOutsideTheTable()
    {
        // An index past 255 gets the same answers as an empty strip: no type, not stereo, no
        // capabilities.
        QCOMPARE(ChannelType(256), CH_TYPE_INVALID);
        QCOMPARE(ChannelType(100000), CH_TYPE_INVALID);
        QVERIFY(!ChannelIsStereo(300));
        QCOMPARE(ChannelCaps(999), ULONG(0));

        ULONG words[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        // Four words hold 128 bits, one for each channel from 72 to 199. With all bits set, a
        // false answer can only come from the range check.
        QVERIFY(!StateMixIsStereo(words, 71));
        QVERIFY(StateMixIsStereo(words, 72));
        QVERIFY(StateMixIsStereo(words, 199));
        QVERIFY(!StateMixIsStereo(words, 200));
        QVERIFY(!StateMixIsStereo(words, 255));
        ULONG before[4];
        std::memcpy(before, words, sizeof(words));
        // Clearing a bit in words that are all ones would be visible, so the unchanged copy proves
        // that both calls wrote nothing.
        SetStateMixStereo(words, 200, false);
        SetStateMixStereo(words, 20, false);
        QVERIFY(std::memcmp(before, words, sizeof(words)) == 0);
        SetStateMixStereo(words, 199, false);
        // Channel 199 is bit 199 - 72 = 127, the top bit of the last word.
        QCOMPARE(words[3], 0x7FFFFFFFu);
    }

    void capabilityWords()
    {
        // The words are pinned as whole numbers, so a capability added to or removed from these
        // types has to be reflected here.
        QCOMPARE(gChannelTypeCaps[CH_TYPE_INPUT], ULONG(0x1FFD));
        QCOMPARE(gChannelTypeCaps[CH_TYPE_GROUP], ULONG(0xCE2F));
        QCOMPARE(gChannelTypeCaps[CH_TYPE_AUX], ULONG(0x1E62F));
        QCOMPARE(gChannelTypeCaps[CH_TYPE_FX_SEND], ULONG(0x1A000));
        QVERIFY(ChannelHasCaps(0, CH_CAP_PREAMP_MODEL));
        QVERIFY(!ChannelHasCaps(64, CH_CAP_PREAMP_MODEL));
    }

    // The ChannelHas queries take a source and the MixHas queries a destination, and their answers
    // follow the types the rebuild placed there. The second argument adds the PAFL bus to the
    // possible destinations.
    void sendQueries()
    {
        sNVMixerConfig c;
        KXDefaults(c);
        RebuildChannelTable(c);
        // Inputs send with a level; the PAFL bus only with PAFL included.
        QVERIFY(ChannelHasSendLevel(0, false));
        QVERIFY(!ChannelHasSendLevel(115, false));
        QVERIFY(ChannelHasSendLevel(115, true));   // matrix into PAFL
        QVERIFY(!ChannelHasSendLevel(106, true));  // PAFL feeds nothing
        QVERIFY(!ChannelHasSendLevel(50, true));   // no channel
        // A group column has assigns but no level or pre/post.
        QVERIFY(MixHasSendAssign(72));
        QVERIFY(!MixHasSendLevel(72));
        QVERIFY(!MixHasSendPrePost(72));
        QVERIFY(MixHasSendLevel(88) && MixHasSendPrePost(88));
        QVERIFY(MixHasSendLevel(104) && !MixHasSendPrePost(104));
        QVERIFY(MixHasSendLevel(106));  // PAFL column
        // An input is a source and not a destination, so the mix query is false for it.
        QVERIFY(!MixHasSendLevel(0));
    }
};

QTEST_MAIN(tst_channeltable)
#include "tst_channeltable.moc"
