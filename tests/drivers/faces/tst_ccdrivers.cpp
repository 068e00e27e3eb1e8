// The position drivers: value <-> position conversions in single precision,
// fixed and recipient ranges, the non-linear table and its index window.
#include <QtTest>

#include <cmath>
#include <limits>

#include "drivers/curves/faderlaw.h"
#include "drivers/faces/ccdriverbase.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
constexpr UBYTE kParam = 20;
constexpr UBYTE kFader = 14;  // DEST_MIXER send level / fader
constexpr UBYTE kMain = 32;

// The hub fixture comes first because Install needs it during initialisation. No parameter list is
// passed here, unlike in the standard driver's tests.
struct sStubHub
{
    DriverFixture f;
    UBYTE dest = 0;
    cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest);
    eRegistryDest Dest() const { return eRegistryDest(dest); }
};

// Builds a driver with an explicit range instead of the recipient's. The caller owns the result
// and must destroy it before h; the tests do so by declaring h first.
cCCDriverBase* MakeCC(const sStubHub& h, UWORD min, UWORD max)
{
    return new cCCDriverBase(min, max, kParam, h.Dest(), 3, 0, 255, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
}
}  // namespace

// Linear drivers map a position straight onto min to max, while the non-linear ones go through a
// table index. Both directions are checked, since a value set from outside need not lie on a step
// or within the range.
class tst_ccdrivers : public QObject
{
    Q_OBJECT

private slots:
    void valueForPosition_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("value");
        // Halves go up in single precision (double arithmetic gives 127 and 0).
        QTest::newRow("255 at a half") << 0 << 255 << 0.5f << 128;
        QTest::newRow("1 at a half") << 0 << 1 << 0.5f << 1;
        // 0.498 x 255 is 126.99, which rounds to 127; the row above, at 127.5, goes up to 128.
        QTest::newRow("just below a half step") << 0 << 255 << 0.498f << 127;
        QTest::newRow("above 1") << 0 << 1000 << 1.5f << 1000;
        QTest::newRow("below 0") << 0 << 1000 << -0.2f << 0;
        // NaN compares false with everything, so a plain pair of range checks would let it through
        // to the integer conversion. It has to end at the minimum.
        QTest::newRow("not a number") << 0 << 1000 << std::numeric_limits<float>::quiet_NaN() << 0;
        QTest::newRow("infinite") << 0 << 1000 << std::numeric_limits<float>::infinity() << 1000;
        // The minimum is added after scaling: 100 + 0.25 x 100 = 125.
        QTest::newRow("offset range") << 100 << 200 << 0.25f << 125;
        QTest::newRow("empty range") << 100 << 100 << 0.7f << 100;
        QTest::newRow("full 16 bits") << 0 << 65535 << 1.0f << 65535;
    }
    void valueForPosition()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(float, x);
        QFETCH(int, value);
        sStubHub h;
        std::unique_ptr<cCCDriverBase> d(MakeCC(h, UWORD(min), UWORD(max)));
        QCOMPARE(int(d->GetValueForFloat(x)), value);
    }

    void positionOfValue_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("position");
        QTest::newRow("above max") << 0 << 1000 << 1500 << 1.0f;
        QTest::newRow("below min") << 100 << 200 << 50 << 0.0f;
        QTest::newRow("middle") << 0 << 1000 << 250 << 0.25f;
        // Max minus min is zero here, so the division has to be avoided; the position is 0 even
        // for a value above the range.
        QTest::newRow("empty range") << 100 << 100 << 100 << 0.0f;
        QTest::newRow("empty range above") << 100 << 100 << 300 << 0.0f;
        // Plain division would give (150 - 200) / (100 - 200) = 0.5; a range with min above max
        // must give 0 instead.
        QTest::newRow("inverted range") << 200 << 100 << 150 << 0.0f;
    }
    void positionOfValue()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(float, position);
        sStubHub h;
        std::unique_ptr<cCCDriverBase> d(MakeCC(h, UWORD(min), UWORD(max)));
        QCOMPARE(d->GetFloatForValue(UWORD(value)), position);
        // SetValue returns false when nothing changes, so a row with value 0 is allowed to match
        // the starting value.
        QVERIFY(d->SetValue(UWORD(value), false) || value == 0);
        // The position kept by SetValue must agree with the one GetFloatForValue computes
        // directly.
        QCOMPARE(d->GetPosition(), position);
        // The value itself is kept unclamped.
        QCOMPARE(int(d->GetValue()), value);
    }

    // Setting 1500 in a range up to 1000 pins the position at 1.0 but stores 1500. Repeating it
    // reports no change, and 500 then moves the position to 0.5. Only ClampValue limits a value.
    void positionFollowsOnlyChanges()
    {
        sStubHub h;
        std::unique_ptr<cCCDriverBase> d(MakeCC(h, 0, 1000));
        QVERIFY(d->SetValue(1500, false));
        QCOMPARE(d->GetValue(), UWORD(1500));
        QCOMPARE(d->GetPosition(), 1.0f);
        QVERIFY(!d->SetValue(1500, false));
        QVERIFY(d->SetValue(500, false));
        QCOMPARE(d->GetPosition(), 0.5f);
        QCOMPARE(d->ClampValue(2000), UWORD(1000));
        QCOMPARE(d->ClampValue(7), UWORD(7));
    }

    void rangeFromTheRecipient()
    {
        DriverFixture f;
        // The fader's range on the mixer: 0x2600 to 0x8A00.
        cCCDriverBase d(kFader, DEST_MIXER, 5, kMain, 255, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(d.min(), 0x2600);
        QCOMPARE(d.max(), 0x8A00);
        // 0x8A00 - 0x2600 is 0x6400, or 25600 steps between the two ends.
        QCOMPARE(int(d.GetRange()), 0x8A00 - 0x2600);
        QCOMPARE(int(d.GetValueForFloat(0.0f)), 0x2600);
        QCOMPARE(int(d.GetValueForFloat(1.0f)), 0x8A00);

        sStubHub h;
        // The stub's limits are changed before the driver is built, so it cannot pick up the old
        // ones.
        h.stub->mMin = 10;
        h.stub->mMax = 0x1234;
        cCCDriverBase s(kParam, h.Dest(), 1, 0, 255, true, false, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(s.min(), 10);
        QCOMPARE(s.max(), 0x1234);
        QCOMPARE(QString(s.GetName()), QStringLiteral("cCCDriverBase"));
    }

    // The position is the index of the first breakpoint at or above the value, divided by 255. For
    // 20000 that is index 17, since breakpoint 16 is 19968. Values above the last breakpoint stay
    // at index 255.
    void nonLinearPositions_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("position");
        QTest::newRow("0 dB") << 0x8000 << 196.0f / 255.0f;
        QTest::newRow("between 16 and 17: the upper") << 20000 << 17.0f / 255.0f;
        QTest::newRow("no signal") << 0 << 0.0f;
        QTest::newRow("+10 dB") << 35328 << 1.0f;
        QTest::newRow("above the law") << 0xFFFF << 1.0f;
    }
    void nonLinearPositions()
    {
        QFETCH(int, value);
        QFETCH(float, position);
        sStubHub h;
        cNonLinearCCDriverBase d(&gFaderLawLookup, kParam, h.Dest(), 1, 0, 255, true, false, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cNonLinearCCDriverBase"));
        QCOMPARE(int(d.GetRange()), 255);
        // Forced, so the row with 0 is also processed if the driver already holds 0.
        d.SetValue(UWORD(value), true);
        QCOMPARE(d.GetPosition(), position);
    }

    void limitedLawEndsAtZeroDecibels()
    {
        sStubHub h;
        cNonLinearCCDriverBase d(&gFaderLawLookupTo0dB, kParam, h.Dest(), 1, 0, 255, true, false, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(int(d.GetRange()), 196);
        // The short table ends at index 196, which is 0x8000, so each of these values lands on the
        // last index and gives 196 / 196.
        for (int v : {0x8000, 0x8001, 35328, 0xFFFF})
        {
            d.SetValue(UWORD(v), true);
            QCOMPARE(d.GetPosition(), 1.0f);
        }
        // The loop leaves the position at 1.0 but the value at 0xFFFF. Setting 1.0 must still
        // count as a change and bring the value down to 0x8000, so an equal position alone is no
        // reason to skip it.
        QVERIFY(d.SetFloatValue(1.0f));
        QCOMPARE(d.GetValue(), UWORD(0x8000));
    }

    // The window 10 to 20 stretches over the whole travel: index = 10 + position x 10, and
    // position = (index - 10) / 10. Half travel is therefore index 15, and index 12 is position
    // 0.2.
    void indexWindow()
    {
        sStubHub h;
        cNonLinearCCDriverBase d(&gFaderLawLookup, kParam, h.Dest(), 1, 0, 255, true, false, 10, 20,
                                 CMNET_OBJ_SCAN_NONE);
        QCOMPARE(int(d.GetRange()), 10);
        QCOMPARE(int(d.GetIndexForFloat(0.0f)), 10);
        QCOMPARE(int(d.GetIndexForFloat(1.0f)), 20);
        QCOMPARE(int(d.GetIndexForFloat(0.5f)), 15);
        d.SetFloatValue(0.0f);
        QCOMPARE(d.GetValue(), UWORD(16320));  // table[10]
        QCOMPARE(d.GetPosition(), 0.0f);
        d.SetFloatValue(1.0f);
        QCOMPARE(d.GetValue(), UWORD(20650));  // table[20]
        QCOMPARE(d.GetPosition(), 1.0f);
        d.SetFloatValue(0.5f);
        QCOMPARE(d.GetValue(), UWORD(19360));  // table[15]
        QCOMPARE(d.GetPosition(), 0.5f);
        // Values outside the window sit at its ends.
        d.SetValue(0, false);
        QCOMPARE(d.GetPosition(), 0.0f);
        // 0x8000 is index 196 in the full table, which the window limits to 20.
        d.SetValue(0x8000, false);
        QCOMPARE(d.GetPosition(), 1.0f);
        QCOMPARE(int(d.ClampIndex(3)), 10);
        QCOMPARE(int(d.ClampIndex(200)), 20);
        QCOMPARE(d.GetFloatForIndex(12), 0.2f);
    }

    void windowOutsideTheTableIsClamped()
    {
        // An upper index past the table would read beyond its end.
        sStubHub h;
        static const UWORD table[] = {0, 10, 20, 30};
        // Four breakpoints make three segments, so 3 is the highest valid index. The arrays are
        // static and outlive the drivers that use them.
        static const cNonLinearLookup lookup(table, 3);
        LogCapture log;
        // The upper index 9 is cut to 3, which leaves the window 2 to 3 with one step; full travel
        // writes table[3], 30.
        cNonLinearCCDriverBase d(&lookup, kParam, h.Dest(), 1, 0, 255, true, false, 2, 9, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(log.count(QStringLiteral("outside the table")), 1);
        QCOMPARE(int(d.GetUpperIndex()), 3);
        QCOMPARE(int(d.GetRange()), 1);
        d.SetFloatValue(1.0f);
        QCOMPARE(d.GetValue(), UWORD(30));

        // A lower index above the upper one is pulled down to it. The window is then the single
        // index 2, so 0.7 writes table[2], 20, and the position stays 0 without a division by the
        // empty range.
        cNonLinearCCDriverBase e(&lookup, kParam, h.Dest(), 1, 0, 255, true, false, 7, 2, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(int(e.GetLowerIndex()), 2);
        QCOMPARE(int(e.GetRange()), 0);
        e.SetFloatValue(0.7f);
        QCOMPARE(e.GetValue(), UWORD(20));
        QCOMPARE(e.GetPosition(), 0.0f);
    }

    // A null table is reported once at construction. Both setters must then work without reading
    // it, and the position stays at 0.
    void noLookupIsRefused()
    {
        sStubHub h;
        LogCapture log;
        cNonLinearCCDriverBase d(nullptr, kParam, h.Dest(), 1, 0, 255, true, false, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(log.count(QStringLiteral("no lookup table")), 1);
        d.SetFloatValue(0.5f);
        d.SetValue(1234, false);
        QCOMPARE(d.GetPosition(), 0.0f);
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_ccdrivers)
#include "tst_ccdrivers.moc"
