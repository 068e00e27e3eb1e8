// The multiband compressor's graph without a window: the ratio table and
// the gains, the layout and grid, the band shapes in the strip, the three
// curves of the main plot over the holder of FX return 3 (unit 2), and the
// computations the 80 ms period allows.
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "processing/fx/fxholderbench.h"
#include "processing/fx/mbcgraph.h"
#include "support/logcapture.h"

namespace
{
constexpr int kUnit = 2;
constexpr UWORD kCode100Hz = 21398;
constexpr UWORD kCode1kHz = 36706;
constexpr UWORD kCode5kHz = 47405;
constexpr double kZeroDbY = 90.19456;  // 20 dB below the top at 0.6383 * 325 / 46 pixels per dB
constexpr double kPlotBottom = 207.4475;

double DbAt(std::complex<double> z) { return 20 * std::log10(std::abs(z)); }
}  // namespace

class tst_mbcgraph : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<FxHolderBench<cMBCDriverHolder>> mBench;
    std::unique_ptr<cMBCBackEnd> mGraph;
    QList<cMBCQmlBand*> mBands;

    // Sets a program parameter and lets the queued band updates through.
    void Set(int index, UWORD value)
    {
        mBench->FromConsole(kUnit, index, value);
        QCoreApplication::processEvents();
    }
    void Meter(int band, GAIN value) { mBench->holder->gainMeterDrivers()->items().at(band)->SetGain(value); }
    // The points of a list with the largest x.
    static QList<double> YsAtRightEdge(const cQMLPointList* list)
    {
        double right = -1;
        for (double x : list->x())
            right = std::max(right, x);
        QList<double> ys;
        for (int i = 0; i < list->Count(); ++i)
            if (list->x().at(i) == right)
                ys << list->y().at(i);
        return ys;
    }

private slots:
    void init()
    {
        mBench = std::make_unique<FxHolderBench<cMBCDriverHolder>>(mStore, "tst_mbcgraph", kUnit + 1);
        Set(20, kCode100Hz);
        Set(21, kCode1kHz);
        Set(22, kCode5kHz);
        Set(23, 0x8020);
        for (int b = 0; b < 4; ++b)
        {
            Set(b, 0x8000);       // threshold -18 dB
            Set(4 + b, 0x8000);   // out
            Set(8 + b, 0x8000);   // make-up 0 dB
            Set(12 + b, 0x8000);  // ratio 1 : 1
        }
        mGraph = std::make_unique<cMBCBackEnd>();
        mGraph->PeriodTimer().stop();  // periods by hand, but in the last test
        mGraph->setDriver(mBench->holder.get());
        mBands.clear();
        for (int b = 0; b < 4; ++b)
        {
            auto* band = new cMBCQmlBand(mGraph.get());
            band->setBandIndex(b);
            mGraph->AppendBand(band);
            band->setDriverHolder(mBench->holder.get());
            mBands << band;
        }
    }
    void cleanup()
    {
        mGraph.reset();
        mBench.reset();
    }

    void ratioTableAndGains()
    {
        QCOMPARE(cMBCBackEnd::kRatioTable[0], 0.0f);
        QCOMPARE(cMBCBackEnd::kRatioTable[9], 0.2f);
        QCOMPARE(cMBCBackEnd::kRatioTable[22], 0.5f);
        QCOMPARE(cMBCBackEnd::kRatioTable[30], 0.666666f);
        QCOMPARE(cMBCBackEnd::kRatioTable[51], 0.9375f);
        QCOMPARE(cMBCBackEnd::kRatioTable[52], 0.95f);
        // Threshold 0x8000 is -18 dB: ratio 2 : 1 reduces by 9 dB.
        QCOMPARE(std::round(cMBCBackEnd::StaticGain(0x8000, 0x8160) * 1e6) / 1e6, 0.354813);
        QCOMPARE(cMBCBackEnd::StaticGain(0x8000, 0x8000), 1.0);
        // -64 dB at 20 : 1 would be -60.8 dB: limited to -18 dB.
        QCOMPARE(std::round(cMBCBackEnd::StaticGain(0x7D20, 0x8340) * 1e6) / 1e6, 0.125893);
        // Ratio indexes outside 0 ... 52 count as 0.
        QCOMPARE(cMBCBackEnd::StaticGain(0x7D20, 0x8350), 1.0);
        QCOMPARE(cMBCBackEnd::StaticGain(0x7D20, 0xFFF0), 1.0);
        QCOMPARE(cMBCBackEnd::StaticGain(0x7D20, 0x7000), 1.0);
        QVERIFY(std::abs(DbAt(cMBCBackEnd::MeasuredGain(-32767)) - -146.0) < 0.01);
        QCOMPARE(cMBCBackEnd::MeasuredGain(18 * 256), 1.0);
        QCOMPARE(cMBCBackEnd::Db(1e-5), -140.0);
    }

    void layoutAndGrid()
    {
        cMBCLogGraph graph;
        QCOMPARE(graph.PixelWidth(), 649);
        QCOMPARE(graph.PixelHeight(), 325);
        QCOMPARE(graph.PlotHeight(), kPlotBottom);
        QCOMPARE(graph.zeroYPos(), 90.5f);
        QCOMPARE(graph.ColumnCode(0), UWORD(6091));
        QCOMPARE(graph.ColumnCode(648), UWORD(56543));
        QCOMPARE(graph.StripY(0), kPlotBottom);
        QCOMPARE(graph.StripY(-6), 325.0);
        QCOMPARE(graph.StripY(-40), 325.0);

        QSignalSpy redraw(&graph, &cMBCLogGraph::svgGraphRedraw);
        graph.setSize(QSizeF(800, 325));
        QCOMPARE(graph.PixelWidth(), 649);  // size changes not allowed yet
        graph.setXScaleMargin(20);
        QCOMPARE(redraw.count(), 1);
        QVERIFY(graph.svgPathDataScaleMajor().startsWith("M 59,0 L 59,305 "));
        QVERIFY(graph.svgPathDataScaleMajor().contains("M 393,0 L 393,305 "));
        QCOMPARE(graph.svgPathDataScaleZero(), QStringLiteral("M 0,90.5 L 649,90.5 "));
        QVERIFY(graph.svgPathDataScaleMinor().contains("M 0,36.5778"));
        QVERIFY(graph.svgPathDataScaleMinor().endsWith(" L 649,207.9475 "));
        QCOMPARE(graph.scaleTextList()->count(), 13);
        QCOMPARE(graph.scaleTextList()->items().at(4)->scaleText(), QStringLiteral("1k"));
        QCOMPARE(int(graph.scaleTextList()->items().at(4)->position().x()), 393);
        QCOMPARE(graph.scaleTextList()->items().at(4)->position().y(), 315.0);
        QCOMPARE(graph.scaleTextList()->items().at(8)->scaleText(), QStringLiteral("+12"));
        QCOMPARE(graph.scaleTextList()->items().at(12)->scaleText(), QStringLiteral("-12"));

        graph.setAllowSizeChanges(true);
        QCOMPARE(graph.PixelWidth(), 800);
        QCOMPARE(redraw.count(), 2);
        QVERIFY(graph.svgPathDataScaleZero().endsWith(" L 800,90.5 "));
        QCOMPARE(int(graph.scaleTextList()->items().at(4)->position().x()), 484);
    }

    // Every band recomputes once its holder is set; band 0 starts at the
    // bottom-left corner, the others end at the bottom-right one.
    void bandShapesInTheStrip()
    {
        const cQMLPointList* low = mBands[0]->bandCurve();
        const cQMLPointList* high = mBands[3]->bandCurve();
        QCOMPARE(low->Count(), 650);
        QCOMPARE(low->x().at(0), 0.0);
        QCOMPARE(low->y().at(0), 325.0);
        // 10 Hz passes at 0 dB: the strip's top; 20 kHz far below -6 dB.
        QVERIFY(std::abs(low->y().at(1) - kPlotBottom) < 0.1);
        QCOMPARE(low->y().at(649), 325.0);
        QCOMPARE(high->x().at(649), 649.0);
        QCOMPARE(high->y().at(649), 325.0);
        QCOMPARE(high->y().at(0), 325.0);
        QVERIFY2(std::abs(high->y().at(648) - kPlotBottom) < 1, qPrintable(QString::number(high->y().at(648))));
    }

    void slopesPerOctave_data()
    {
        QTest::addColumn<int>("slope");
        QTest::addColumn<double>("perOctave");
        QTest::newRow("0x8000: 6 dB") << 0x8000 << 6.0;
        QTest::newRow("0x8010: 18 dB") << 0x8010 << 18.0;
        QTest::newRow("0x8020: 24 dB") << 0x8020 << 24.0;
        QTest::newRow("any other: 6 dB") << 0x8030 << 6.0;
    }
    void slopesPerOctave()
    {
        QFETCH(int, slope);
        QFETCH(double, perOctave);
        const double crossovers[3] = {100, 1000, 5000};
        const auto at = [&](int band, double hz)
        {
            return DbAt(cMBCQmlBand::SectionsResponse(cMBCBackEnd::FOUR_BAND, band, 2 * std::numbers::pi * hz,
                                                      crossovers, UWORD(slope)));
        };
        // Band 1 far above its crossover, band 4 far below its own.
        QVERIFY(std::abs(at(0, 12800) - at(0, 6400) + perOctave) < 0.1);
        QVERIFY(std::abs(at(3, 40) - at(3, 80) + perOctave) < 0.1);
        QVERIFY(std::abs(at(0, 12)) < 0.1);
        QVERIFY(!cMBCQmlBand::HasSections(cMBCBackEnd::THREE_BAND, 3));
        QCOMPARE(cMBCQmlBand::SectionsResponse(cMBCBackEnd::THREE_BAND, 3, 100, crossovers, UWORD(slope)),
                 std::complex<double>());
    }

    // A band switched out adds its crossover response without its make-up
    // gain; switched in, with it.
    void makeUpOnlyWhenIn()
    {
        QVERIFY(mGraph->ComputeCurves());
        const QList<double> flat = mGraph->staticPoints()->y();
        Set(9, 0x80C0);  // band 2 +6 dB, still out
        QVERIFY(mGraph->ComputeCurves());
        QCOMPARE(mGraph->staticPoints()->y(), flat);
        Set(5, 0x8010);
        QVERIFY(mGraph->ComputeCurves());
        // Column 316 (about 316 Hz, between the first two crossovers).
        const cQMLPointList* s = mGraph->staticPoints();
        const int i = int(s->x().indexOf(316.0));
        const double y = i >= 0 ? s->y().at(i) : 0.0;
        QVERIFY2(y < kZeroDbY - 20, qPrintable(QString::number(y)));
        QVERIFY(std::abs(flat.first() - kZeroDbY) < 0.5);
    }

    // Potential -18 dB and make-up -12 dB on every band: the potential
    // curve lies at -30 dB, below the plot; before any meter value the
    // reduced curve lies on the plot's bottom edge.
    void reducedCurveBeforeMeters()
    {
        for (int b = 0; b < 4; ++b)
        {
            Set(b, 0x7D20);       // -64 dB
            Set(12 + b, 0x8340);  // 20 : 1
            Set(8 + b, 0x7E80);   // -12 dB
            Set(4 + b, 0x8010);
        }
        QVERIFY(mGraph->ComputeCurves());
        const cQMLPointList* outline = mGraph->grPoints();
        const int n = outline->Count();
        QVERIFY(n >= 4);
        QCOMPARE(outline->x().at(n - 1), 0.0);
        QCOMPARE(outline->y().at(n - 1), kPlotBottom);
        QCOMPARE(YsAtRightEdge(outline).last(), kPlotBottom);
        QVERIFY(std::abs(mGraph->staticPoints()->y().first() - (kZeroDbY + 12 * 4.509728)) < 0.5);
        QVERIFY(mGraph->potentialPoints()->y().first() > kPlotBottom);
    }

    // The three-band program measures its third band on the fourth meter.
    void threeBandsReadTheFourthMeter()
    {
        mGraph->setType(cMBCBackEnd::THREE_BAND);
        for (int b = 0; b < 3; ++b)
        {
            Set(b, 0x7D20);
            Set(12 + b, 0x8340);
        }
        Meter(0, 18 * 256);
        Meter(1, 18 * 256);
        Meter(2, -32767);
        Meter(3, 18 * 256);  // no reduction measured
        QVERIFY(mGraph->ComputeCurves());
        // At 20 kHz (band 3's range) the reduced curve follows the static one.
        const QList<double> ys = YsAtRightEdge(mGraph->grPoints());
        QVERIFY(!ys.isEmpty());
        for (double y : ys)
            QVERIFY2(std::abs(y - kZeroDbY) < 0.5, qPrintable(QString::number(y)));
    }

    void nothingToCompute()
    {
        LogCapture log;
        // A band list shorter than the program's bands.
        cMBCBackEnd three;
        three.setDriver(mBench->holder.get());
        for (int b = 0; b < 3; ++b)
            three.AppendBand(new cMBCQmlBand(&three));
        QVERIFY(!three.ComputeCurves());
        QCOMPARE(three.grPoints()->Count(), 0);
        three.setType(cMBCBackEnd::THREE_BAND);
        QVERIFY(three.ComputeCurves());
        three.setType(cMBCBackEnd::NUMBER_OF_MBC_BAND_NUMBERS);
        QCOMPARE(three.GetBandCount(), 0);
        QCOMPARE(log.count("Invalid Type for MBCType"), 1);
        QVERIFY(!three.ComputeCurves());  // counted as four bands

        // A band of no index, a graph of no width.
        cMBCQmlBand stray;
        stray.setBandIndex(4);
        mGraph->AppendBand(&stray);
        stray.setDriverHolder(mBench->holder.get());
        QCOMPARE(log.count("cMBCDriverHolder::GetGainDriver Band Index out of range : 4"), 1);
        mGraph->setAllowSizeChanges(true);
        mGraph->setSize(QSizeF(65536, 300));
        QCOMPARE(mGraph->PixelWidth(), 0);
        mBands[1]->UpdateSPlaneCalculationSlot();
        QVERIFY(!mBands[1]->UpdateSPlaneCalculation());
        QCOMPARE(log.count("UpdateSPlaneCalculation mPixelWidth is 0"), 1);
        QVERIFY(!mGraph->ComputeCurves());
    }

    // Changes within one period give one computation; idle periods none.
    void oneComputationPerPeriod()
    {
        mGraph->UpdateTimer();
        const int before = mGraph->computations();
        QVERIFY(!mGraph->Dirty());
        Set(12, 0x8100);
        Set(13, 0x8110);
        Meter(2, -600);
        QCoreApplication::processEvents();
        QVERIFY(mGraph->Dirty());
        mGraph->UpdateTimer();
        mGraph->UpdateTimer();
        QCOMPARE(mGraph->computations(), before + 1);
        // The timer itself.
        mGraph->PeriodTimer().start();
        Set(14, 0x8120);
        QTRY_COMPARE(mGraph->computations(), before + 2);
        QVERIFY(!mGraph->Dirty());
    }
};

QTEST_MAIN(tst_mbcgraph)
#include "tst_mbcgraph.moc"
