// The fader law and the compressor curves: the tables as given, the segment
// search, the table check and the shared lookups.
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "drivers/curves/compressorcurves.h"
#include "drivers/curves/faderlaw.h"
#include "support/logcapture.h"

namespace
{

// 32768 + dB x 256, truncated toward zero; dB given as text so that no binary
// rounding of the decimal creeps in (tenths and quarters are exact in
// hundredths of a dB times 256 / 100).
int GainCode(const char* db)
{
    // Work in millionths of a dB: every value given has at most six decimals.
    const double value = std::strtod(db, nullptr);
    // strtod gives only the nearest binary value, so the product may lie slightly beside the whole
    // number. Rounding restores it: -25.6 becomes exactly -25600000.
    const long long micro = std::llround(value * 1e6);
    // Needs 64 bits: -40 dB already gives -10240000000.
    const long long scaled = micro * 256;  // millionths of a code
    // The quotient is truncated before 32768 is added, so codes below 0 dB move up toward it. For
    // -25.6 dB, -6553.6 becomes -6553 and the code 26215; adding first would truncate 26214.4 to
    // 26214.
    return int(32768 + scaled / 1000000);  // C++ division truncates toward zero
}

// Keeps the order of the list, so position i in the result is breakpoint i of the curve.
std::vector<int> Codes(const std::vector<const char*>& db)
{
    std::vector<int> out;
    for (const char* d : db)
        out.push_back(GainCode(d));
    return out;
}

// Count() is the number of segments and also the last valid index. There is one breakpoint more
// than that, hence the <= in the loop.
std::vector<int> Breakpoints(const cNonLinearLookup& lookup)
{
    std::vector<int> out;
    for (unsigned i = 0; i <= lookup.Count(); ++i)
        out.push_back(lookup[i]);
    return out;
}

// The size check returns early on a mismatch, so the loop cannot index past either side. QCOMPARE
// and QFAIL return only from this helper: the failure is recorded, but the calling test carries on
// after the call.
void CompareCurve(const cNonLinearLookup& lookup, const std::vector<int>& expected)
{
    QCOMPARE(int(lookup.Count()) + 1, int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (lookup[unsigned(i)] != expected[i])
            QFAIL(qPrintable(
                QStringLiteral("breakpoint %1: %2, expected %3").arg(i).arg(lookup[unsigned(i)]).arg(expected[i])));
    }
}

// Read during the dynamic initialisation of this file: the shared lookups
// are complete before any code of the program runs.
const int kZeroDecibelSegmentAtStart = gFaderLawLookup.FindSegment(0x8000);
// If the lookups were built dynamically in another source file, the order between files would be
// unspecified and these reads could find them still zero. sharedLookups() checks the captured
// numbers later, once the tests run.
const int kShortLawCountAtStart = gFaderLawLookupTo0dB.Count();
const int kOutGainCountAtStart = gCompOutGainLookup.Count();

}  // namespace

// Lets the pointer type be used in addColumn and QFETCH. The macro specialises a Qt template and
// so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(const cNonLinearLookup*)

class tst_curves : public QObject
{
    Q_OBJECT

private slots:
    void faderLawTable()
    {
        // Spot values of the law, the anchors and the increase.
        QCOMPARE(gFaderLawTable[0], UWORD(0));
        // Codes are 32768 + 256 per dB: -99 x 256 = -25344, which gives 7424. Entry 0 is the code
        // 0, well below this one.
        QCOMPARE(gFaderLawTable[1], UWORD(7424));     // -99 dB
        QCOMPARE(gFaderLawTable[8], UWORD(15104));    // -69 dB
        QCOMPARE(gFaderLawTable[16], UWORD(19968));   // -50 dB
        QCOMPARE(gFaderLawTable[31], UWORD(22528));   // -40 dB
        QCOMPARE(gFaderLawTable[124], UWORD(30208));  // -10 dB
        QCOMPARE(gFaderLawTable[157], UWORD(31488));  // -5 dB
        QCOMPARE(gFaderLawTable[196], UWORD(0x8000));
        QCOMPARE(gFaderLawTable[231], UWORD(34048));  // +5 dB
        QCOMPARE(gFaderLawTable[232], UWORD(34167));
        QCOMPARE(gFaderLawTable[255], UWORD(35328));  // +10 dB
        // The order must be strict for the segment search to have one answer for each value.
        // Writing i + 1 < size keeps the last comparison inside the table.
        for (unsigned i = 0; i + 1 < kFaderLawSize; ++i)
            QVERIFY2(gFaderLawTable[i] < gFaderLawTable[i + 1], qPrintable(QString::number(i)));
        // A checksum over all 256 codes catches a changed entry between the spots.
        quint64 sum = 0;
        // The plain sum would miss two changes that cancel out or two swapped entries; weighting
        // each entry by its place exposes those. The weight starts at 1 so that entry 0 counts as
        // well.
        quint64 weighted = 0;
        for (unsigned i = 0; i < kFaderLawSize; ++i)
        {
            sum += gFaderLawTable[i];
            weighted += quint64(i + 1) * gFaderLawTable[i];
        }
        QCOMPARE(sum, quint64(7286083));
        QCOMPARE(weighted, quint64(1033787235));
    }

    // Both fader lookups point at the same table and differ only in their count, so an index means
    // the same code in either. The short one stops at index 196, and its search must not run on
    // into the entries behind it.
    void sharedLookups()
    {
        QCOMPARE(kZeroDecibelSegmentAtStart, 196);
        QCOMPARE(kShortLawCountAtStart, 196);
        QCOMPARE(kOutGainCountAtStart, 126);
        QCOMPARE(gFaderLawLookup.Table(), &gFaderLawTable[0]);
        QCOMPARE(int(gFaderLawLookup.Count()), 255);
        QCOMPARE(gFaderLawLookupTo0dB.Table(), &gFaderLawTable[0]);
        QCOMPARE(int(gFaderLawLookupTo0dB.Count()), 196);
        // Everything at or above 0 dB is the end of the short law.
        QCOMPARE(int(gFaderLawLookupTo0dB.FindSegment(0x8000)), 196);
        QCOMPARE(int(gFaderLawLookupTo0dB.FindSegment(35328)), 196);
        QCOMPARE(int(gFaderLawLookupTo0dB.FindSegment(0xFFFF)), 196);
    }

    // The search returns the first index whose breakpoint is at or above the value, limited to
    // Count(). A value equal to a breakpoint gets that index, and one code more moves on to the
    // next: 0x8000 gives 196, 0x8001 gives 197.
    void findSegment_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("segment");
        QTest::newRow("no signal") << 0 << 0;
        // Breakpoint 0 is 0 and breakpoint 1 is 7424, so every code from 1 to 7424 belongs to
        // index 1.
        QTest::newRow("just above no signal") << 1 << 1;
        QTest::newRow("first breakpoint") << 7424 << 1;
        QTest::newRow("between 16 and 17") << 20000 << 17;
        QTest::newRow("exact 16") << 19968 << 16;
        QTest::newRow("0 dB") << 0x8000 << 196;
        QTest::newRow("just above 0 dB") << 0x8001 << 197;
        QTest::newRow("+10 dB") << 35328 << 255;
        // There is no breakpoint at or above 35329, so the result stays at the last index.
        QTest::newRow("above the law") << 35329 << 255;
        QTest::newRow("largest code") << 0xFFFF << 255;
    }
    void findSegment()
    {
        QFETCH(int, value);
        QFETCH(int, segment);
        QCOMPARE(int(gFaderLawLookup.FindSegment(UWORD(value))), segment);
    }

    void findSegmentEveryValue_data()
    {
        QTest::addColumn<const cNonLinearLookup*>("lookup");
        QTest::newRow("fader law") << &gFaderLawLookup;
        QTest::newRow("fader law to 0 dB") << &gFaderLawLookupTo0dB;
        QTest::newRow("A76 attack") << &gCompA76AttackLookup;
        QTest::newRow("A76 release") << &gCompA76ReleaseLookup;
        QTest::newRow("input gain") << &gCompInGainLookup;
        QTest::newRow("output gain") << &gCompOutGainLookup;
        QTest::newRow("threshold") << &gCompDynaThresholdLookup;
        QTest::newRow("dynamics release") << &gCompDynaReleaseLookup;
    }
    // The expected index is carried from one value to the next and only moves forward. That works
    // because both the values and the breakpoints rise, and it keeps the reference scan to a
    // single pass over the table.
    void findSegmentEveryValue()
    {
        // Against a plain scan, for every 16-bit value.
        QFETCH(const cNonLinearLookup*, lookup);
        const int count = lookup->Count();
        int expected = 0;
        // An int counter is needed: a 16-bit one would wrap after 0xFFFF and the loop would not
        // end.
        for (int v = 0; v <= 0xFFFF; ++v)
        {
            // Stopping at count gives the same limit as the search for values above the last
            // breakpoint.
            while (expected < count && (*lookup)[unsigned(expected)] < v)
                ++expected;
            if (lookup->FindSegment(UWORD(v)) != expected)
                QFAIL(qPrintable(QStringLiteral("value %1").arg(v)));
        }
    }

    // All lookups share one array of 256 entries and differ in count. A search that runs past its
    // count still reads valid memory, but it returns an index that is too high and so fails the
    // comparison.
    void findSegmentEveryTableLength()
    {
        // Tables of 1 to 256 breakpoints (every shape of the halving), each
        // value below, on and between the breakpoints and above the last.
        std::vector<UWORD> table(256);
        for (unsigned i = 0; i < table.size(); ++i)
            table[i] = UWORD(10 + 3 * i);
        // The counter is wider than the UBYTE it is passed as; a UBYTE would wrap from 255 to 0
        // and never leave the loop.
        for (unsigned count = 0; count <= 255; ++count)
        {
            const cNonLinearLookup lookup(table.data(), UBYTE(count));
            // The last breakpoint of the full table is 10 + 3 x 255 = 775, so the values run to
            // 777, two beyond it.
            for (int v = 0; v <= 10 + 3 * 255 + 2; ++v)
            {
                unsigned expected = 0;
                while (expected < count && table[expected] < v)
                    ++expected;
                if (lookup.FindSegment(UWORD(v)) != expected)
                    QFAIL(qPrintable(QStringLiteral("count %1 value %2").arg(count).arg(v)));
            }
        }
    }

    // With count 0 the only possible answer is index 0, whatever the value. With one segment, 10
    // still belongs to index 0, and 11 to 20 belong to index 1.
    void smallTables()
    {
        static const UWORD one[] = {100};
        const cNonLinearLookup zero(one, 0);
        QCOMPARE(int(zero.FindSegment(0)), 0);
        QCOMPARE(int(zero.FindSegment(100)), 0);
        QCOMPARE(int(zero.FindSegment(0xFFFF)), 0);
        static const UWORD two[] = {10, 20};
        const cNonLinearLookup seg(two, 1);
        QCOMPARE(int(seg.FindSegment(0)), 0);
        QCOMPARE(int(seg.FindSegment(10)), 0);
        QCOMPARE(int(seg.FindSegment(11)), 1);
        QCOMPARE(int(seg.FindSegment(20)), 1);
    }

    // One line is expected for each neighbouring pair that does not strictly rise. In 5, 5, 7, 6
    // the pairs 0-1 and 2-3 are reported, while 5 to 7 is in order. A single breakpoint has no
    // pair and gives no line.
    void diagnose_data()
    {
        QTest::addColumn<QList<int>>("table");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("increasing") << QList<int>{1, 2, 3, 4} << QStringList();
        QTest::newRow("one equal pair") << QList<int>{1, 2, 2, 4}
                                        << QStringList{QStringLiteral("Index: 1 >= 2  --  Value: 2 >= 2")};
        QTest::newRow("two faults") << QList<int>{5, 5, 7, 6}
                                    << QStringList{QStringLiteral("Index: 0 >= 1  --  Value: 5 >= 5"),
                                                   QStringLiteral("Index: 2 >= 3  --  Value: 7 >= 6")};
        QTest::newRow("count 0") << QList<int>{9} << QStringList();
    }
    void diagnose()
    {
        QFETCH(QList<int>, table);
        QFETCH(QStringList, lines);
        // The lookup works on the caller's UWORD array, so the ints are copied into one that stays
        // alive as long as the lookup.
        std::vector<UWORD> t(table.begin(), table.end());
        // The count is one less than the number of breakpoints. A row needs at least one entry,
        // since an empty table would turn -1 into 255.
        const cNonLinearLookup lookup(t.data(), UBYTE(t.size() - 1));
        LogCapture log;
        lookup.Diagnose();
        const QStringList got = log.lines();
        // Checked first, because the loop below indexes both lists with the same i.
        QCOMPARE(got.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
        {
            // Only a part is matched, as a captured line holds more than the message, such as the
            // source file name.
            QVERIFY2(got[i].contains(lines[i]), qPrintable(got[i]));
            QVERIFY(got[i].contains(QStringLiteral("nonlinearlookup.cpp")));
        }
        // Diagnose may only report; a table out of order has to come back as it was.
        QCOMPARE(t, std::vector<UWORD>(table.begin(), table.end()));
    }

    // No line from any of the eight lookups means that each table rises strictly over its whole
    // length.
    void curvesAreSilentUnderDiagnose()
    {
        LogCapture log;
        for (const cNonLinearLookup* l :
             {&gFaderLawLookup, &gFaderLawLookupTo0dB, &gCompA76AttackLookup, &gCompA76ReleaseLookup,
              &gCompInGainLookup, &gCompOutGainLookup, &gCompDynaThresholdLookup, &gCompDynaReleaseLookup})
            l->Diagnose();
        QCOMPARE(log.lines(), QStringList());
    }

    // The segments column is Count(), which is also the index of the last breakpoint. The gain
    // curves follow the dB rule: the output gain starts at -80 dB, 32768 - 20480 = 12288, and ends
    // at +18 dB, 37376.
    void curveShapes_data()
    {
        QTest::addColumn<const cNonLinearLookup*>("lookup");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("A76 attack") << &gCompA76AttackLookup << 126 << 43497 << 50305;
        QTest::newRow("A76 release") << &gCompA76ReleaseLookup << 126 << 29661 << 38116;
        QTest::newRow("input gain") << &gCompInGainLookup << 126 << 22528 << 37376;
        QTest::newRow("output gain") << &gCompOutGainLookup << 126 << 12288 << 37376;
        QTest::newRow("threshold") << &gCompDynaThresholdLookup << 120 << 23552 << 37376;
        QTest::newRow("dynamics release") << &gCompDynaReleaseLookup << 126 << 22038 << 36618;
    }
    void curveShapes()
    {
        QFETCH(const cNonLinearLookup*, lookup);
        QFETCH(int, segments);
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(int(lookup->Count()), segments);
        QCOMPARE(int((*lookup)[0]), first);
        QCOMPARE(int((*lookup)[unsigned(segments)]), last);
        for (int i = 0; i < segments; ++i)
            QVERIFY2((*lookup)[unsigned(i)] < (*lookup)[unsigned(i + 1)], qPrintable(QString::number(i)));
    }

    // 0 dB is code 32768. It has to be a breakpoint itself and not lie between two, so that the
    // search finds exactly its index: 63 of 126 for the gains and 85 of 120 for the threshold.
    void zeroDecibelBreakpoints()
    {
        QCOMPARE(int(gCompOutGainLookup[63]), 32768);
        QCOMPARE(int(gCompInGainLookup[63]), 32768);
        QCOMPARE(int(gCompDynaThresholdLookup[85]), 32768);
        QCOMPARE(int(gCompOutGainLookup.FindSegment(32768)), 63);
        QCOMPARE(int(gCompDynaThresholdLookup.FindSegment(32768)), 85);
    }

    void outputGainCurve()
    {
        // -80, -65, -50, -40, then 1 dB to -20, 0.5 dB to 0, 0.375 dB to +12,
        // 27 steps of 0.1875 dB, 4 steps of 0.234375 dB to +18.
        std::vector<double> db = {-80, -65, -50, -40};
        double x = -40;
        const struct
        {
            int count;
            double step;
        } runs[] = {{20, 1}, {40, 0.5}, {32, 0.375}, {27, 0.1875}, {4, 0.234375}};
        // x carries over from run to run and is raised before it is stored, so a run does not
        // repeat the point the last one ended on. The runs end at -20, 0, 12, 17.0625 and 18 dB.
        for (const auto& run : runs)
            for (int i = 0; i < run.count; ++i)
                db.push_back(x += run.step);  // binary fractions: exact
        QCOMPARE(int(db.size()), 127);
        QCOMPARE(db.back(), 18.0);
        std::vector<int> expected;
        // Each step is a whole number of codes, for example 0.375 x 256 = 96 and 0.234375 x 256 =
        // 60, so the truncation loses nothing here.
        for (double d : db)
            expected.push_back(32768 + int(std::trunc(d * 256)));
        CompareCurve(gCompOutGainLookup, expected);
    }

    // The steps are too irregular for runs, so each breakpoint is listed in dB and turned into a
    // code by Codes(). For example, -1.2 dB is -307.2, truncated to -307, which gives 32461. The
    // list must stay in rising order and have one entry more than the lookup's count.
    void inputGainCurve()
    {
        CompareCurve(
            gCompInGainLookup,
            Codes({"-40",   "-38",   "-36",   "-34",   "-32",  "-31",   "-30",   "-29",   "-28",   "-27",   "-26",
                   "-25",   "-24",   "-23",   "-22",   "-21",  "-20",   "-19.5", "-19",   "-18.5", "-18",   "-17.5",
                   "-17",   "-16.5", "-16",   "-15.5", "-15",  "-14.5", "-14",   "-13.5", "-13",   "-12.5", "-12",
                   "-11.5", "-11",   "-10.5", "-10",   "-9.5", "-9",    "-8.5",  "-8",    "-7.5",  "-7",    "-6.5",
                   "-6",    "-5.5",  "-5.25", "-5",    "-4.5", "-4",    "-3.75", "-3.5",  "-3.25", "-3",    "-2.75",
                   "-2.5",  "-2.25", "-2",    "-1.75", "-1.5", "-1.2",  "-0.8",  "-0.4",  "0",     "0.5",   "1",
                   "1.5",   "2",     "2.5",   "3",     "3.5",  "4",     "4.25",  "4.5",   "4.75",  "5",     "5.25",
                   "5.5",   "5.75",  "6",     "6.25",  "6.5",  "6.75",  "7",     "7.5",   "8",     "8.5",   "9",
                   "9.3",   "9.6",   "10",    "10.4",  "10.8", "11.2",  "11.6",  "12",    "12.1",  "12.3",  "12.5",
                   "12.7",  "12.9",  "13.1",  "13.3",  "13.5", "13.6",  "13.8",  "14",    "14.2",  "14.4",  "14.6",
                   "14.8",  "15",    "15.1",  "15.3",  "15.5", "15.7",  "15.9",  "16.1",  "16.3",  "16.5",  "16.6",
                   "16.8",  "17",    "17.2",  "17.5",  "17.7", "18"}));
    }

    // 121 breakpoints for 120 segments. The spacing goes from 1 dB at the ends down to 0.3 dB
    // around 0 dB, and 0 dB is at index 85, which zeroDecibelBreakpoints() relies on.
    void thresholdCurve()
    {
        CompareCurve(
            gCompDynaThresholdLookup,
            Codes({"-36",   "-35",   "-34",   "-33",   "-32",   "-31",   "-30",   "-29.5", "-29",   "-28.5", "-28",
                   "-27.5", "-27",   "-26.5", "-26",   "-25.6", "-25.2", "-24.8", "-24.4", "-24",   "-23.6", "-23.2",
                   "-22.8", "-22.4", "-22",   "-21.6", "-21.2", "-20.8", "-20.4", "-20.1", "-19.8", "-19.5", "-19.2",
                   "-18.9", "-18.6", "-18.3", "-18",   "-17.7", "-17.4", "-17.1", "-16.8", "-16.5", "-16",   "-15.5",
                   "-15",   "-14.5", "-14",   "-13.5", "-13.1", "-12.7", "-12.3", "-11.9", "-11.5", "-11.1", "-10.7",
                   "-10.3", "-9.9",  "-9.6",  "-9.3",  "-9",    "-8.7",  "-8.4",  "-8.1",  "-7.7",  "-7.4",  "-7.1",
                   "-6.7",  "-6.4",  "-6.1",  "-5.8",  "-5.4",  "-5",    "-4.6",  "-4.2",  "-3.8",  "-3.4",  "-3",
                   "-2.6",  "-2.2",  "-1.8",  "-1.5",  "-1.2",  "-0.9",  "-0.6",  "-0.3",  "0",     "0.3",   "0.6",
                   "0.9",   "1.2",   "1.5",   "1.8",   "2.1",   "2.6",   "3.1",   "3.6",   "4.1",   "4.6",   "5.1",
                   "5.6",   "6.1",   "6.6",   "7.1",   "7.6",   "8",     "8.4",   "8.8",   "9.2",   "9.6",   "10",
                   "10.4",  "10.8",  "11.2",  "11.6",  "12",    "13",    "14",    "15",    "16",    "17",    "18"}));
        QCOMPARE(GainCode("-25.6"), 26215);  // the worked examples of the rule
        // Above 0 dB the truncation goes down: 9.3 x 256 = 2380.8 becomes 2380, and 32768 + 2380 =
        // 35148.
        QCOMPARE(GainCode("9.3"), 35148);
    }

    // The codes are logarithmic in time: log10 of the time in microseconds, divided by the step,
    // plus 1, then truncated. For 5 ms, log10(5000) is 3.69897, which is about 22037.8 steps;
    // adding 1 and truncating gives 22038.
    void dynamicsReleaseCurve()
    {
        const int ms[] = {5,   7,   9,   11,  13,  15,  17,  19,  21,   23,   25,   27,   29,   32,   35,  38,
                          41,  44,  47,  50,  54,  57,  60,  64,  68,   72,   76,   80,   84,   88,   92,  96,
                          99,  102, 105, 108, 111, 114, 117, 120, 123,  126,  129,  131,  134,  137,  140, 143,
                          145, 147, 151, 153, 155, 157, 159, 161, 163,  165,  167,  169,  171,  173,  175, 178,
                          180, 185, 190, 195, 200, 205, 210, 215, 220,  225,  230,  235,  240,  250,  260, 270,
                          280, 290, 300, 310, 320, 330, 340, 350, 360,  370,  380,  390,  400,  410,  420, 430,
                          440, 450, 460, 470, 480, 490, 500, 510, 525,  540,  560,  580,  600,  625,  650, 675,
                          700, 725, 750, 775, 800, 850, 900, 950, 1000, 1050, 1100, 1150, 1200, 1300, 1400};
        std::vector<int> expected;
        for (int t : ms)
            expected.push_back(int(1 + std::log10(t * 1000.0) / 0.0001678466796875));
        // Checks the formula on one known point first, so that a mistake in it is not taken for a
        // fault in the table.
        QCOMPARE(expected.front(), 22038);  // 5 ms, the worked example
        CompareCurve(gCompDynaReleaseLookup, expected);
    }

    void a76Curves_data()
    {
        QTest::addColumn<const cNonLinearLookup*>("lookup");
        QTest::addColumn<QList<int>>("points");
        QTest::newRow("attack") << &gCompA76AttackLookup << QList<int>{43497, 44420, 45091, 46243, 47877, 48898, 50305};
        QTest::newRow("release") << &gCompA76ReleaseLookup
                                 << QList<int>{29661, 30133, 30464, 31109, 33952, 36941, 38116};
    }
    // The seven points are 21 indices apart, from 0 to 126, so both ends are included. The
    // breakpoints between them are checked only for strict rise, which still confines each one
    // between its two neighbouring points.
    void a76Curves()
    {
        QFETCH(const cNonLinearLookup*, lookup);
        QFETCH(QList<int>, points);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(int((*lookup)[unsigned(21 * k)]), points[k]);
        const std::vector<int> all = Breakpoints(*lookup);
        for (size_t i = 0; i + 1 < all.size(); ++i)
            QVERIFY(all[i] < all[i + 1]);
    }
};

QTEST_GUILESS_MAIN(tst_curves)
#include "tst_curves.moc"
