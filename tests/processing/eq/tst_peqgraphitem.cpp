// The EQ graph item without a window: the scale paths and labels, the
// driver binding, frames built by hand (the polish step's work), the
// combined curve and the vertex counts of what a frame draws.
#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <memory>

#include "fakepeqdriver.h"
#include "processing/eq/peqgraphitem.h"
#include "support/logcapture.h"

// Runs the graph item without a window by calling its steps by hand: properties and drivers change
// its state, InternalActionTick() sends pending scale signals and asks for a frame, and
// BuildFrame() computes curves, handles and vertices. Most tests take their graph from Graph(),
// usually at 1000 by 325 pixels. Over the default range of 40 dB that is 325 / 40 = 8.125 pixels
// per dB, the number behind most expected positions. The later tests write extreme values and
// check that mappings stay usable and vertices finite.
class tst_peqgraphitem : public QObject
{
    Q_OBJECT

    // A started graph of the given size with `bands` bells.
    std::unique_ptr<cPEQQmlBackEnd> Graph(int width, int height, int bands = 1)
    {
        // Size changes are allowed before the size is set, and the bands are in place before the
        // start. No driver is bound, so the bands keep their own values until a test sets them.
        auto graph = std::make_unique<cPEQQmlBackEnd>();
        graph->setAllowSizeChanges(true);
        for (int i = 0; i < bands; ++i)
            graph->AppendBand(new cPEQQmlBand(graph.get()));
        graph->setSize(QSizeF(width, height));
        graph->setQMLPEQObjectAndStart(nullptr);
        return graph;
    }
    // Each line of a scale path begins with its own move command, so counting those counts the
    // lines.
    static int Count(const QString& path) { return int(path.count(QStringLiteral("M "))); }

private slots:
    void zeroLineAndGainLabels()
    {
        auto graph = Graph(1000, 325);
        QCOMPARE(graph->zeroYPos(), 163.5);
        QCOMPARE(graph->svgPathDataScaleZero(), QStringLiteral("M 0,163.5 L 1000,163.5 "));
        QStringList labels;
        // Labels sit at the exact position, the lines half a pixel lower: +6 dB is 163 - 6 * 8.125
        // = 114.25 for the label, while its line is drawn at 114.75.
        for (cPEQScaleText* label : graph->scaleTextList()->items())
            labels << label->scaleText() + "@" + QString::number(label->position().y());
        // +-20 dB fall on the top and bottom rows and go; cuts keep their sign.
        QCOMPARE(labels, QStringList({"50@325", "100@325", "200@325", "500@325", "1k@325", "2k@325", "5k@325",
                                      "10k@325", "+12@65.5", "+6@114.25", "0@163", "-6@211.75", "-12@260.5"}));
    }

    void frequencyLines()
    {
        auto graph = Graph(1000, 325);
        // 20 ... 90, 200 ... 900, 2000 ... 9000 Hz minor, the four gain lines
        // with them; 100, 1000, 10000 Hz major.
        QCOMPARE(Count(graph->svgPathDataScaleMinor()), 24 + 4);
        QCOMPARE(Count(graph->svgPathDataScaleMajor()), 3);
        QVERIFY(graph->svgPathDataScaleMajor().startsWith(QStringLiteral("M 232.5,0 L 232.5,325 M 566.5,0")));
        QVERIFY(graph->svgPathDataScaleMinor().startsWith(
            QStringLiteral("M 0.5,0 L 0.5,325 M 58.5,0 L 58.5,325 M 100.5,0 L 100.5,325 ")));
        QVERIFY(graph->svgPathDataScaleMinor().contains(QStringLiteral("M 0,114.75 L 1000,114.75 ")));

        // A left margin drops the lines left of it; the same margin again
        // rebuilds nothing.
        const int builds = graph->ScaleBuilds();
        QSignalSpy margin(graph.get(), &cPEQQmlBackEnd::yScaleMarginChanged);
        // The two lines that go are 20 Hz at 0.5 and 30 Hz at 58.5; the next one, at 100.5, is
        // just right of the margin and stays.
        graph->setYScaleMargin(100);
        graph->setYScaleMargin(100);
        QCOMPARE(margin.count(), 1);
        QCOMPARE(graph->ScaleBuilds(), builds + 1);
        QCOMPARE(Count(graph->svgPathDataScaleMinor()), 24 + 4 - 2);
        // The x margin is 0 already, so this write must not count as a change.
        graph->setXScaleMargin(0);
        QCOMPARE(graph->ScaleBuilds(), builds + 1);
    }

    void scaleSignalsWaitForTheTick()
    {
        auto graph = Graph(800, 400);
        QSignalSpy major(graph.get(), &cPEQQmlBackEnd::svgPathDataScaleMajorChanged);
        QSignalSpy zero(graph.get(), &cPEQQmlBackEnd::zeroYPosChanged);
        graph->setXScaleMargin(20);
        QCOMPARE(major.count(), 0);
        // The rebuild has happened by now, but the signals are held back until a tick. The second
        // tick finds nothing pending, which keeps the count at one.
        graph->InternalActionTick();
        graph->InternalActionTick();
        QCOMPARE(major.count(), 1);
        QCOMPARE(zero.count(), 1);
    }

    void zeroOnTheTopRowDrawsNoLineAndKeepsTheOldPath()
    {
        auto graph = Graph(1000, 325);
        graph->setGainRangeMax(0);
        graph->setGainRangeMin(-40);
        // The height differs by one pixel from the current 325, so this is a real size change that
        // maps the new range of 0 to -40 dB. With 0 dB on the top row neither its line nor its
        // label is drawn, and the path keeps its earlier text instead of becoming empty.
        graph->setSize(QSizeF(1000, 326));
        QCOMPARE(graph->svgPathDataScaleZero(), QStringLiteral("M 0,163.5 L 1000,163.5 "));
        for (cPEQScaleText* label : graph->scaleTextList()->items())
            QVERIFY(label->scaleText() != QStringLiteral("0"));
    }

    void driverBindsOnceAndSetsTheBands()
    {
        auto graph = Graph(1000, 325, 5);
        FakePEQDriver driver;
        driver.bands[2].gain = 768;
        driver.bands[4].type = 3;
        driver.bands[1].bypassed = true;
        QSignalSpy changed(graph.get(), &cPEQQmlBackEnd::driverChanged);
        graph->setDriver(&driver);
        // Binding the same driver again must be a no-op; the band values set in the fake
        // beforehand are read at the first binding.
        graph->setDriver(&driver);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(graph->GetBandGain(2), GAIN(768));
        QCOMPARE(graph->GetBandType(4), 3);
        QVERIFY(graph->Bands().at(1)->bypassed());

        emit driver.GainChanged(0, -512);
        QCOMPARE(graph->GetBandGain(0), GAIN(-512));
        LogCapture log;
        emit driver.GainChanged(7, 100);
        // Of the two signals for a band that does not exist, the gain one is logged and the
        // frequency one is dropped silently. The second message counted below comes from
        // GetBandFreq(9).
        emit driver.FreqChanged(7, 100);
        QCOMPARE(log.count("Band index out of range 7"), 1);
        QCOMPARE(graph->GetBandFreq(9), UWORD(0));
        QCOMPARE(log.count("Band index out of range"), 2);

        // A drag goes to the driver once, as frequency then gain.
        graph->Bands().at(2)->setDragPos(500, 163);
        // Row 163 is half a pixel under the middle of 325 rows, 162.5, so the gain is -0.5 / 8.125
        // * 256 = -15.75, cut to -15.
        QCOMPARE(driver.writes, QStringList({"freq 2 33660", "gain 2 -15"}));
        // A second start must not connect the bands again: the next drag adds exactly two writes,
        // bringing the total to four. It also shows that dragging to the same place is written
        // again.
        graph->setQMLPEQObjectAndStart(nullptr);
        graph->Bands().at(2)->setDragPos(500, 163);
        QCOMPARE(driver.writes.size(), 4);
        graph->setDriver(nullptr);
        QCOMPARE(changed.count(), 2);
        // After unbinding, the old driver's signals no longer reach the bands, so band 0 keeps the
        // -512 from before.
        emit driver.GainChanged(0, 0);
        QCOMPARE(graph->GetBandGain(0), GAIN(-512));
    }

    void driverGainRangeWithoutHeightKeepsTheScale()
    {
        auto graph = Graph(1000, 325);
        FakePEQDriver driver;
        // Equal limits give a range of 0 dB, which would make the pixels per dB a division by
        // zero. The scale from the start is kept and a message logged instead.
        driver.gainMin = 6;
        driver.gainMax = 6;
        LogCapture log;
        graph->setDriver(&driver);
        QCOMPARE(graph->Mapping().P, 8.125);
        // A maximum under the minimum is refused as well, even together with a new size; the
        // mapping stays at 8.125 although 300 rows would fit differently.
        graph->setGainRangeMax(-30);
        graph->setSize(QSizeF(900, 300));
        QCOMPARE(graph->Mapping().P, 8.125);
        QCOMPARE(log.count("has no height"), 2);
        graph->BuildFrame();
        for (const auto& v : graph->Vertices())
            QVERIFY(std::isfinite(v.x) && std::isfinite(v.y));
    }

    // Values QML may write that are not numbers or far out of range change
    // nothing that turns into an integer.
    void outlandishWritesFromQml()
    {
        auto graph = Graph(1000, 325, 2);
        const int builds = graph->ScaleBuilds();
        // A comparison with not-a-number is false, so a plain range check could let it through;
        // neither this nor the huge margin may cause a rebuild.
        graph->setXScaleMargin(std::numeric_limits<float>::quiet_NaN());
        graph->setYScaleMargin(1e30f);
        QCOMPARE(graph->ScaleBuilds(), builds);
        graph->setOpacityFalloff(std::numeric_limits<float>::quiet_NaN());
        // The pinch reaches selected bands only, so band 0 has to be selected for the bad delta to
        // be tried on it. Its width must still be 0 at the end.
        graph->Bands().at(0)->setBandSelected(true);
        graph->setPinchDelta(std::numeric_limits<double>::quiet_NaN());
        graph->Bands().at(1)->setDragPos(-1000000, 1000000);
        graph->Bands().at(1)->SetFrequencyRangeMinMax(0, 65535);
        graph->Bands().at(1)->SetFrequency(65535);
        graph->BuildFrame();
        QCOMPARE(graph->GetBandWidth(0), UWORD(0));
        QVERIFY(!graph->Vertices().empty());
    }

    // A size from QML or a layout (negative, huge, infinite, not a number)
    // is limited before it becomes whole pixels: at most 16384 columns and
    // rows; one without a positive size keeps the earlier mapping.
    void hostileSizesAreLimited_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("1e300 wide") << 1e300 << 325.0 << 16384 << 325;
        QTest::newRow("infinitely high") << 1000.0 << inf << 1000 << 16384;
        QTest::newRow("both infinite") << inf << inf << 16384 << 16384;
        QTest::newRow("not a number wide") << nan << 325.0 << 1000 << 325;
        // The mapping is taken or refused as a whole: the valid width of 900 is not used either
        // when the height is unusable, and the same holds for the height of 300 in the row below.
        QTest::newRow("minus infinity high") << 900.0 << -inf << 1000 << 325;
        QTest::newRow("half a pixel wide") << 0.5 << 300.0 << 1000 << 325;
    }
    void hostileSizesAreLimited()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, columns);
        QFETCH(int, rows);
        auto graph = Graph(1000, 325);
        graph->setSize(QSizeF(width, height));
        QCOMPARE(graph->Mapping().W, columns);
        QCOMPARE(graph->Mapping().H, rows);
        // A gain of 1 dB changes the band, so the frame computes a curve on the new mapping rather
        // than a flat line.
        graph->Bands().at(0)->SetGain(256);
        graph->BuildFrame();
        for (const auto& v : graph->Vertices())
            QVERIFY(std::isfinite(v.x) && std::isfinite(v.y));
    }

    void idleTicksAskForNoFrame()
    {
        auto graph = Graph(1000, 325);
        // The first frame clears the band's dirty mark and the pending repaint; without it the
        // ticks below would have a reason to ask for a frame.
        graph->BuildFrame();
        QVERIFY(!graph->Bands().at(0)->Dirty());
        QVERIFY(!graph->RepaintPending());
        const int requests = graph->FrameRequests();
        for (int i = 0; i < 100; ++i)
            graph->InternalActionTick();
        QCOMPARE(graph->FrameRequests(), requests);
        graph->Bands().at(0)->SetGain(256);
        // The change alone does not ask for a frame; the tick sees the dirty band and makes one
        // request.
        graph->InternalActionTick();
        QCOMPARE(graph->FrameRequests(), requests + 1);
    }

    void oneColumnWithoutWidth()
    {
        auto graph = std::make_unique<cPEQQmlBackEnd>();
        auto* band = new cPEQQmlBand(graph.get());
        graph->AppendBand(band);
        graph->setQMLPEQObjectAndStart(nullptr);
        // No size was ever set, so there is no width to map. The band is marked by hand so that
        // the frame computes its curve, which must still have one column, and a pixel far outside
        // it maps to 0.
        band->SetDirty(true);
        graph->BuildFrame();
        QCOMPARE(graph->CombinedCurve().size(), size_t(1));
        QCOMPARE(graph->Mapping().XPixelToFreq(50), UWORD(0));
    }

    // One flat bell, unselected, in overview mode (no 0 dB line): a handle
    // ring (154), and either the band's line (10) and fill (4) and the
    // combined line (10), or the combined fill (4) and line (10); two
    // vertices per join.
    void verticesOfAFrame_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<int>("count");
        // A flat curve thins to two points. Its line needs two sides of four vertices and a join,
        // 10, and its fill two vertices per point, 4. The rows add up to 184 and 172.
        QTest::newRow("curves filled") << true << 10 + 2 + 4 + 2 + 154 + 2 + 10;
        QTest::newRow("handles only") << false << 154 + 2 + 4 + 2 + 10;
    }
    void verticesOfAFrame()
    {
        QFETCH(bool, fill);
        QFETCH(int, count);
        auto graph = Graph(1000, 325);
        graph->setOverviewMode(true);
        graph->setFillCurves(fill);
        // Vertices carry premultiplied colours, so 255 at alpha 128 becomes 128. The count below
        // looks for 128 128 0 128, which tells the combined fill from the other parts of the
        // frame.
        graph->setCombinedFillColor(QColor(255, 255, 0, 128));
        graph->Bands().at(0)->SetFrequency(36706);
        graph->BuildFrame();
        QCOMPARE(int(graph->Vertices().size()), count);
        int combinedFill = 0;
        for (const auto& v : graph->Vertices())
            combinedFill += v.r == 128 && v.g == 128 && v.b == 0 && v.a == 128 ? 1 : 0;
        // The fill's four and the two joins around it.
        QCOMPARE(combinedFill, fill ? 0 : 6);
    }

    void frameAnnouncesTheHandlesItMoved()
    {
        auto graph = Graph(1000, 325, 2);
        graph->BuildFrame();
        // The spies come after the first frame, since that one places the handles for the first
        // time. From here a signal means a handle moved, and the unchanged band must stay silent.
        QSignalSpy first(graph->Bands().at(0), &cPEQQmlBandBase::graphDragPointChanged);
        QSignalSpy second(graph->Bands().at(1), &cPEQQmlBandBase::graphDragPointChanged);
        graph->Bands().at(1)->SetGain(UWORD(6 * 256));
        graph->BuildFrame();
        QCOMPARE(first.count(), 0);
        QCOMPARE(second.count(), 1);
        QCOMPARE(graph->Bands().at(1)->graphDragPoint().y(), 114.25);
        // The combined curve follows: +6 dB at the band's column.
        const QPointF handle = graph->Bands().at(1)->graphDragPoint();
        bool found = false;
        // The other band is flat, so the sum at this column is the band's own +6 dB. The x values
        // are compared exactly, which needs the thinned curve to keep a point at the peak's
        // column.
        for (const QPointF& p : graph->CombinedCurve())
            found = found || (p.x() == handle.x() && qAbs(p.y() - 114.25) < 0.01);
        QVERIFY(found);
    }

    void pinchGoesToSelectedBandsOnly()
    {
        auto graph = Graph(1000, 325, 2);
        graph->Bands().at(0)->SetWidth(0x1000);
        graph->Bands().at(1)->SetWidth(0x1000);
        graph->Bands().at(1)->setBandSelected(true);
        graph->setPinchDelta(1.0);
        QCOMPARE(graph->GetBandWidth(0), UWORD(0x1000));
        // Spreading by 1.0 narrows the selected band from 4096 to 3970, while the other keeps its
        // 0x1000.
        QCOMPARE(graph->GetBandWidth(1), UWORD(3970));
    }
};

QTEST_MAIN(tst_peqgraphitem)
#include "tst_peqgraphitem.moc"
