// The band curves over a mapping stand-in (no graph item, no window): the
// responses at the figures the filters are built for, the width and type
// fall-backs with their log lines, drags, pinches and the dynamic band.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "processing/eq/peqbands.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

namespace
{
// Tests the PEQ band classes without a graph by giving them a plain mapping between columns and
// frequency codes and between rows and dB. A typical test sets up a band, runs
// UpdateSPlaneCalculation and then reads Response(), in dB per column, or Curve(), the points to
// draw; the results belong to the last calculation, so it must run after the setters. The drag and
// pinch tests skip the calculation and look at the stored values and signals. Bands point at the
// shared mMap, which init() restores.
constexpr UWORD k1kHz = 36706;  // HzToFreqCode(1000)

// The graph's default range (20 Hz ... 20 kHz, +-20 dB, 325 rows) over 1000
// columns.
sPEQGraphMapping Mapping(int columns = 1000)
{
    sPEQGraphMapping m;
    m.W = columns;
    m.cMin = HzToFreqCode(20);
    m.cMax = HzToFreqCode(20000);
    return m;
}

// The column whose frequency code is nearest the band's.
size_t ColumnOf(const sPEQGraphMapping& m, UWORD code) { return size_t(std::lround(m.FreqToXPixel(code))); }
}  // namespace

class tst_eqbands : public QObject
{
    Q_OBJECT

    sPEQGraphMapping mMap = Mapping();

    template <class B>
    std::unique_ptr<B> Band(UWORD frequency = k1kHz, GAIN gain = 0, UWORD width = 0)
    {
        auto band = std::make_unique<B>();
        band->SetOwner(&mMap);
        band->SetPointCount(mMap.W);
        band->SetFrequency(frequency);
        // The setter takes an unsigned word, so a negative gain travels as its two's complement:
        // -3072 becomes 62464.
        band->SetGain(UWORD(gain));
        band->SetWidth(width);
        return band;
    }

private slots:
    void init() { mMap = Mapping(); }

    void mappingFigures()
    {
        QCOMPARE(HzToFreqCode(1000), k1kHz);
        QCOMPARE(mMap.DbToYPixel(0), 163.0f);
        // 325 rows over 40 dB are 8.125 rows per dB: 12 dB lies 97.5 rows above row 163, at 65.5.
        QCOMPARE(mMap.DbToYPixel(12), 65.5f);
        QCOMPARE(mMap.XPixelToFreq(0), UWORD(10699));
        QCOMPARE(mMap.XPixelToFreq(-5), UWORD(mMap.cMax));  // wraps to a large column, limited to W
        QCOMPARE(mMap.XPixelToFreq(1000), UWORD(mMap.cMax));
        // Row 400 is below the last row and would work out near -29 dB; it is limited to the
        // bottom of the range.
        QCOMPARE(mMap.YPixelToGain(400), -20.0 * 256);
        sPEQGraphMapping none = mMap;
        none.W = 0;
        QCOMPARE(none.XPixelToFreq(300), UWORD(0));
    }

    void flatBellForEveryWidth()
    {
        for (UWORD index = 0; index < 25; ++index)
        {
            // The width index sits in the high byte: 24 << 8 is 6144, the last of the 25 steps
            // tested.
            auto bell = Band<cPEQQmlBand>(k1kHz, 0, UWORD(index << 8));
            bell->UpdateSPlaneCalculation();
            for (double dB : bell->Response())
                QVERIFY2(qAbs(dB) < 1e-9, qPrintable(QString::number(index)));
            QCOMPARE(bell->Curve().size(), size_t(2));
        }
    }

    void bellGainAtItsCentre_data()
    {
        QTest::addColumn<int>("gain");
        QTest::addColumn<double>("dB");
        // Gains are in 1/256 dB: 3840 / 256 is 15.
        QTest::newRow("+15 dB") << 3840 << 15.0;
        QTest::newRow("-12 dB") << -3072 << -12.0;
    }
    void bellGainAtItsCentre()
    {
        QFETCH(int, gain);
        QFETCH(double, dB);
        // The band at the frequency of column 500 exactly.
        const UWORD centre = mMap.XPixelToFreq(500);
        auto bell = Band<cPEQQmlBand>(centre, GAIN(gain), 10 << 8);
        bell->UpdateSPlaneCalculation();
        QVERIFY(qAbs(bell->Response()[500] - dB) < 1e-6);
        QVERIFY(qAbs(bell->Response()[0]) < 0.5);
    }

    void butterworthTwelveIsThreeDecibelsDownAtItsCorner()
    {
        const UWORD corner = mMap.XPixelToFreq(300);
        auto hpf = Band<cHPFQmlBand>(corner);
        hpf->UpdateSPlaneCalculation();
        // A Butterworth filter passes half the power at its corner, and 10 * log10(0.5) is
        // -3.0103. Column 300 is the one to read because the corner was taken from it.
        QVERIFY(qAbs(hpf->Response()[300] - (-3.0103)) < 1e-4);
        QVERIFY(hpf->Response()[0] < -30);
        QVERIFY(qAbs(hpf->Response()[1000]) < 0.01);
    }

    void slopesOneOctaveBelowTheCorner_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("perOctave");
        QTest::newRow("18 dB") << 2 << 18.0;
        QTest::newRow("24 dB") << 3 << 24.0;
        QTest::newRow("Bessel 18 dB") << 4 << 18.0;
    }
    void slopesOneOctaveBelowTheCorner()
    {
        QFETCH(int, type);
        QFETCH(double, perOctave);
        auto hpf = Band<cHPFQmlBand>(mMap.XPixelToFreq(700));
        hpf->setType(type);
        hpf->UpdateSPlaneCalculation();
        // Far below the corner each octave loses the slope.
        const UWORD low = mMap.XPixelToFreq(100);
        const size_t a = ColumnOf(mMap, low);
        // 4608 codes are one octave. The 1000 columns span just under ten octaves, so this lands
        // about 100 columns to the right of a; rounding to whole columns costs under 0.1 dB even
        // at 24 dB per octave, within the 0.2 allowed.
        const size_t b = ColumnOf(mMap, UWORD(low + 4608));
        QVERIFY(qAbs((hpf->Response()[b] - hpf->Response()[a]) - perOctave) < 0.2);
    }

    void widthIndexBeyondTheTableUsesTheLast()
    {
        auto wide = Band<cPEQQmlBand>(k1kHz, 3840, UWORD(24 << 8));
        // 6400 is 25 << 8, the first index past the table's last, 24.
        auto beyond = Band<cPEQQmlBand>(k1kHz, 3840, 6400);
        LogCapture log;
        wide->UpdateSPlaneCalculation();
        QCOMPARE(log.count("Width index out of range"), 0);
        beyond->UpdateSPlaneCalculation();
        beyond->UpdateSPlaneCalculation();
        QCOMPARE(log.count("Width index out of range 25"), 2);
        QCOMPARE(beyond->Response(), wide->Response());
    }

    void butterworthSixDrawsTheTwelveAndLogs()
    {
        auto twelve = Band<cHPFQmlBand>(k1kHz);
        auto six = Band<cHPFQmlBand>(k1kHz);
        six->setType(cHPFQmlBand::HPF_BUTTERWORTH_6_DB);
        twelve->UpdateSPlaneCalculation();
        LogCapture log;
        six->UpdateSPlaneCalculation();
        six->UpdateSPlaneCalculation();
        QCOMPARE(log.count("UpdateSPlaneCalculation mHighPassType unknown (0)"), 2);
        QCOMPARE(six->Response(), twelve->Response());
    }

    void floorsAtMinusEighty()
    {
        QCOMPARE(cPEQQmlBandBase::MagnitudeToDb(0.0), -80.0);
        // Not clamped at -80: that value stands in for zero, which has no logarithm, while 1e-5
        // gives 20 * log10(1e-5), which is -100.
        QCOMPARE(cPEQQmlBandBase::MagnitudeToDb(1e-5), -100.0);
        QCOMPARE(cPEQQmlBandBase::MagnitudeToDb(10.0), 20.0);
        // The dynamic version swaps in -80 for 1e-5 as well, yet 2e-5 still gives -93.98, so the
        // result jumps up as the magnitude falls through the limit.
        QCOMPARE(cPEQQmlBandBase::DynamicMagnitudeToDb(1e-5f), -80.0);
        QCOMPARE(cPEQQmlBandBase::DynamicMagnitudeToDb(0.0f), -80.0);
        QVERIFY(qAbs(cPEQQmlBandBase::DynamicMagnitudeToDb(2e-5f) - (-93.9794)) < 1e-3);
    }

    void verticalDragKeepsAPassBandsGain_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gain");
        // Row 163 is -0.0615 dB: -15.75, truncated.
        QTest::newRow("bell follows") << 0 << -15;
        QTest::newRow("low shelf follows") << 1 << -15;
        QTest::newRow("low pass keeps") << 3 << 3840;
        QTest::newRow("high pass keeps") << 4 << 3840;
    }
    void verticalDragKeepsAPassBandsGain()
    {
        QFETCH(int, type);
        QFETCH(int, gain);
        // Starts above the band's +15 dB range: a pass band keeps it, clamped.
        auto band = Band<cPEQQmlBand>(k1kHz, 4000);
        band->setType(type);
        QSignalSpy freq(band.get(), &cPEQQmlBandBase::FreqChanged);
        QSignalSpy gains(band.get(), &cPEQQmlBandBase::GainChanged);
        band->setDragPos(500, 163);
        QCOMPARE(int(band->Gain()), gain);
        QCOMPARE(freq.count(), 1);
        QCOMPARE(gains.count(), 1);
        QVERIFY(band->Dirty());
    }

    void negativeDragGoesToTheLeftEdgeWithinTheRange()
    {
        auto band = Band<cPEQQmlBand>();
        band->setDragPos(-40, 163);
        // The drag has to limit the column before converting it: XPixelToFreq alone turns a
        // negative column into the right edge, and the band would jump to the highest frequency.
        QCOMPARE(band->Frequency(), UWORD(10699));
        band->SetFrequencyRangeMinMax(22611, 56622);
        band->setDragPos(-40, 163);
        QCOMPARE(band->Frequency(), UWORD(22611));
        QCOMPARE(band->Gain(), GAIN(-15));
    }

    void pinchWidensAndClamps()
    {
        auto band = Band<cPEQQmlBand>(k1kHz, 0, 16 << 8);
        QSignalSpy width(band.get(), &cPEQQmlBandBase::WidthChanged);
        band->setPinchDelta(1.0);  // 6272 / 50 = 125.44 per mm, narrower index -> wider
        // 4096 - 125.44 is 3970.56, cut to 3970.
        QCOMPARE(band->Width(), UWORD(3970));
        band->setPinchDelta(100.0);
        QCOMPARE(band->Width(), UWORD(0));
        band->setPinchDelta(-100.0);
        // A delta of -100 asks for 12544 more, limited to 6272.
        QCOMPARE(band->Width(), UWORD(6272));
        QCOMPARE(width.count(), 3);
        auto hpf = Band<cHPFQmlBand>();
        hpf->setPinchDelta(5);
        QCOMPARE(hpf->Width(), UWORD(0));
    }

    void handleSitsAtTheGainForPassBandsAndHighPass()
    {
        auto hpf = Band<cHPFQmlBand>(mMap.XPixelToFreq(250));
        QCOMPARE(hpf->graphDragPoint(), QPointF(250, 163));
        auto bell = Band<cPEQQmlBand>(mMap.XPixelToFreq(600), 3072);
        QCOMPARE(bell->graphDragPoint(), QPointF(600, 65.5));
        // Without an owner there is no mapping: the handle falls back to the origin, and the drag
        // below leaves the frequency at 10699, the lowest code.
        cPEQQmlBand orphan;
        QCOMPARE(orphan.graphDragPoint(), QPointF(0, 0));
        orphan.setDragPos(10, 10);
        QCOMPARE(orphan.Frequency(), UWORD(10699));
    }

    void dynamicBandLiveCurve()
    {
        auto band = Band<cDynEqBand>(k1kHz, 0, 20);
        QVERIFY(band->Dirty());
        // The meter shapes FillCurve() while the gain shapes Curve(): here the gain stays 0 and
        // the live curve rises.
        band->SetMeter(20 * 256);
        band->UpdateSPlaneCalculation();
        auto fifteen = Band<cDynEqBand>(k1kHz, 15 * 256, 20);
        fifteen->UpdateSPlaneCalculation();
        // The live curve at +20 dB is drawn as the static one at +15 dB.
        QCOMPARE(band->FillCurve(), fifteen->Curve());
        band->SetMeter(0);
        band->UpdateSPlaneCalculation();
        QCOMPARE(band->FillCurve().size(), size_t(2));
        QCOMPARE(band->FillCurve().front().y(), 163.0);
        // Its handle rides on the static curve.
        const QPointF handle = fifteen->graphDragPoint();
        // +15 dB at the centre is row 163 - 15 * 8.125, about 41; a handle on the 0 dB row would
        // be at 163.
        QVERIFY(handle.y() < 50);
    }

    void dynamicBandOfAnotherTypeKeepsItsCurves_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0") << 0;
        QTest::newRow("3") << 3;
    }
    void dynamicBandOfAnotherTypeKeepsItsCurves()
    {
        QFETCH(int, type);
        auto band = Band<cDynEqBand>(k1kHz, 6 * 256, 10);
        band->UpdateSPlaneCalculation();
        // A copy, so the recalculation below cannot change it.
        const eqgeometry::tPolyline before = band->Curve();
        band->setType(type);
        // From +6 to -6 dB: a recalculated curve would differ, so equality shows that the old one
        // was kept.
        band->SetGain(UWORD(-6 * 256));
        band->UpdateSPlaneCalculation();
        QCOMPARE(band->Curve(), before);
    }

    void gainRangeWritesStayInRange()
    {
        cPEQQmlBand band;
        QSignalSpy changed(&band, &cPEQQmlBandBase::gainRangeMaxChanged);
        band.setGainRangeMax(15);
        QCOMPARE(changed.count(), 0);
        band.setGainRangeMax(1e9);
        // The result is the largest signed 16-bit code in 1/256 dB, about 128 dB; 1e9 would not
        // fit.
        QCOMPARE(band.gainRangeMax(), 32767 / 256.0);
        band.setFrequencyRangeMin(120);
        // Hz go in and a code comes out: 120 Hz is 22610, one less than the 22611 used as a range
        // limit in the drag test.
        QCOMPARE(band.FrequencyRangeMinCode(), UWORD(22610));
    }
};

QTEST_GUILESS_MAIN(tst_eqbands)
#include "tst_eqbands.moc"
