// The analyser bars item over a standard graph item fed with type-22
// payloads of chosen codes: where the bars, peaks, lines, backgrounds and
// frames lie, their colours, and a vertex count that depends only on the
// band count and the drawing flags.
#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <memory>

#include "metering/drivers/meterfixture.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/rtagraph/rtabarsitem.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

namespace
{

UWORD Code(int value) { return UWORD(0x8000 + value); }

// A standard item of 1000 x 200 with 12-pixel bands (segment 4, safe width
// 12), 100 pixels high, the left side's bottom at 110 and the right's at 200.
struct sBench
{
    DriverFixture f;
    QObject root;
    cIndicatorManager* indicators = new cIndicatorManager(&root);
    std::unique_ptr<cRTAGraphItemSTD> graph;
    cRTABarsItem bars;

    sBench()
    {
        graph = std::make_unique<cRTAGraphItemSTD>();
        graph->setSize(QSizeF(1000, 200));
        graph->setBandWidth(12);
        graph->setBandHeight(100);
        graph->setLeftBase(110);
        graph->setRightBase(200);
        bars.setSize(QSizeF(1000, 200));
        bars.setGraphItem(graph.get());
    }
    ~sBench()
    {
        graph.reset();
        delete indicators;
    }
    // -2816 is half way up the default -40 ... +18 dB range.
    void Feed(int value = -2816, int peak = 4608, UBYTE dominant = 7)
    {
        cRtaMeterDriver* d = indicators->rtaSTDMeterDriver();
        QSignalSpy updated(d, &cRtaMeterDriver::GuiGainsUpdated);
        f.FromConsole(meter::UniformAnalyserPayload(Code(value), Code(peak), dominant));
        QVERIFY(updated.wait(2000));
        graph->BuildVertices();
    }
    const QSGGeometry::ColoredPoint2D& V(int i) const { return bars.Vertices()[i]; }
};

// The first vertex of a quad: its top-left corner and colour.
void CompareCorner(const QSGGeometry::ColoredPoint2D& v, float x, float y, int r, int g, int b, int a)
{
    QCOMPARE(v.x, x);
    QCOMPARE(v.y, y);
    QCOMPARE(int(v.r), r);
    QCOMPARE(int(v.g), g);
    QCOMPARE(int(v.b), b);
    QCOMPARE(int(v.a), a);
}

// The quad of six vertices from `at` draws nothing.
bool Empty(const sBench& b, int at)
{
    for (int i = at; i < at + 6; ++i)
        if (b.V(i).a != 0 || b.V(i).x != b.V(at).x || b.V(i).y != b.V(at).y)
            return false;
    return true;
}

}  // namespace

class tst_rtabarsitem : public QObject
{
    Q_OBJECT

private slots:
    // Stereo: 31 bands a side, a bar and a peak each, left side first.
    void barsAndPeaksOfBothSides()
    {
        sBench b;
        b.Feed();
        QCOMPARE(b.graph->dominantBand(), 7);
        QVERIFY(b.bars.BuildVertices());
        QCOMPARE(b.bars.VertexCount(), 2 * 31 * 12);
        // Band 0 at x = 1000 x 0.0686 + 6 = 74.6: left edge floor(74.6 - 6).
        // The bar from 10 + (1 - 0.5) x 100 down to 110 in rgba(1, 1, 0, 0.66)
        // premultiplied.
        CompareCorner(b.V(0), 68, 60, 168, 168, 0, 168);
        QCOMPARE(b.V(4).x, 80.0f);
        QCOMPARE(b.V(4).y, 110.0f);
        // Its peak (at the top, +18 dB): 2 pixels high, opaque yellow.
        CompareCorner(b.V(6), 68, 10, 255, 255, 0, 255);
        QCOMPARE(b.V(10).y, 12.0f);
        // Dominant band 7 is right band 3 (2 x 3 + 1): rgba(1, 0, 0, 0.75)
        // and its peak opaque red; the right side's bottom is at 200.
        const int right3 = 31 * 12 + 3 * 12;
        CompareCorner(b.V(right3), std::floor(1000 * 0.15425f + 6 - 6), 150, 191, 0, 0, 191);
        QCOMPARE(b.V(right3 + 4).y, 200.0f);
        CompareCorner(b.V(right3 + 6), std::floor(1000 * 0.15425f + 6 - 6), 100, 255, 0, 0, 255);
        // Left band 3 is not dominant.
        QCOMPARE(int(b.V(3 * 12).g), 168);
    }

    void dominantBandWithOffset()
    {
        sBench b;
        b.Feed(-2816, 4608, 9);
        b.bars.setBandOffset(-2);
        b.bars.BuildVertices();
        // 9 - 2 = 7: right band 3 again.
        QCOMPARE(int(b.V(31 * 12 + 3 * 12).g), 0);
        QCOMPARE(int(b.V(31 * 12 + 4 * 12).g), 168);
    }

    // An offset past every band is refused with a log; the last good one stays.
    void hostileBandOffsetIsRefused_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
        QTest::newRow("257") << 257;
        QTest::newRow("-257") << -257;
    }
    void hostileBandOffsetIsRefused()
    {
        QFETCH(int, offset);
        sBench b;
        b.Feed(-2816, 4608, 9);
        b.bars.setBandOffset(-2);
        LogCapture log;
        b.bars.setBandOffset(offset);
        QCOMPARE(b.bars.bandOffset(), -2);
        QCOMPARE(log.count(QStringLiteral("Band offset")), 1);
        b.bars.BuildVertices();
        QCOMPARE(int(b.V(31 * 12 + 3 * 12).g), 0);
    }

    // Bars below the range and peaks at no signal draw nothing, and the
    // vertex count (and the buffer) stay as they were.
    void hiddenBarsKeepTheVertexCount()
    {
        sBench b;
        b.Feed();
        b.bars.BuildVertices();
        const QSGGeometry::ColoredPoint2D* buffer = b.bars.Vertices();
        b.graph->setMinDb(0);
        b.Feed(-2816, -32767);
        b.bars.BuildVertices();
        QCOMPARE(b.bars.VertexCount(), 2 * 31 * 12);
        QCOMPARE(b.bars.Vertices(), buffer);
        for (int band = 0; band < 62; ++band)
        {
            QVERIFY(Empty(b, 12 * band));
            QVERIFY(Empty(b, 12 * band + 6));
        }
    }

    // The drawing flags alone set the vertex count.
    void vertexCounts_data()
    {
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("peaks");
        QTest::addColumn<int>("count");
        QTest::newRow("stereo bars and peaks") << true << false << false << false << true << 62 * 12;
        QTest::newRow("mono bars and peaks") << false << false << false << false << true << 61 * 12;
        QTest::newRow("mono bars") << false << false << false << false << false << 61 * 6;
        // 60 segments of two quads, then the peaks.
        QTest::newRow("mono line") << false << true << false << false << true << 60 * 12 + 61 * 6;
        // Background, four frame edges, bar, peak.
        QTest::newRow("backgrounds") << true << false << true << false << true << 62 * 42;
        QTest::newRow("backgrounds with track") << true << false << true << true << true << 62 * 48;
    }
    void vertexCounts()
    {
        QFETCH(bool, stereo);
        QFETCH(bool, line);
        QFETCH(bool, background);
        QFETCH(bool, track);
        QFETCH(bool, peaks);
        QFETCH(int, count);
        sBench b;
        b.graph->setStereoMode(stereo);
        b.graph->setMaxIndicator(peaks);
        b.Feed();
        b.bars.setLineMode(line);
        b.bars.setDrawBackground(background);
        b.bars.setDrawTrack(track);
        QVERIFY(b.bars.BuildVertices());
        QCOMPARE(b.bars.VertexCount(), count);
    }

    // Line mode: one pixel of the line colour through each point, fading to
    // nothing a pixel to either side; no bars.
    void lineThroughThePoints()
    {
        sBench b;
        b.graph->setStereoMode(false);
        b.Feed();
        b.bars.setLineMode(true);
        b.bars.setLineColor(QColor(0, 255, 0));
        b.bars.BuildVertices();
        // A flat line at 10 + 0.5 x 100 from band 0 to band 1.
        const float x0 = 1000 * 0.0686f + 6;
        const float x1 = 1000 * 0.0829f + 6;
        CompareCorner(b.V(0), x0, 61, 0, 0, 0, 0);
        CompareCorner(b.V(2), x0, 60, 0, 255, 0, 255);
        CompareCorner(b.V(4), x1, 60, 0, 255, 0, 255);
        CompareCorner(b.V(6), x0, 60, 0, 255, 0, 255);
        CompareCorner(b.V(8), x0, 59, 0, 0, 0, 0);
        // After the 60 segments come the peaks, no bars.
        CompareCorner(b.V(60 * 12), std::floor(x0 - 6), 10, 255, 255, 0, 255);
    }

    // Where both values are at the bottom the line breaks.
    void lineBreaksAtTheBottom()
    {
        sBench b;
        b.graph->setStereoMode(false);
        b.Feed(-32767, 4608);
        b.bars.setLineMode(true);
        b.bars.BuildVertices();
        for (int segment = 0; segment < 60; ++segment)
        {
            QVERIFY(Empty(b, 12 * segment));
            QVERIFY(Empty(b, 12 * segment + 6));
        }
    }

    // Backgrounds: the band's rectangle, its black track in the middle
    // segment, then the one-pixel black frame; the dominant band's
    // background is rgba(0.25, 0, 0, 0.5).
    void backgroundsTrackAndFrame()
    {
        sBench b;
        b.graph->setStereoMode(false);
        b.Feed(-2816, 4608, 1);
        b.bars.setDrawBackground(true);
        b.bars.setDrawTrack(true);
        b.bars.BuildVertices();
        CompareCorner(b.V(0), 68, 10, 0x1e, 0x21, 0x27, 255);
        QCOMPARE(b.V(4).x, 80.0f);
        QCOMPARE(b.V(4).y, 110.0f);
        CompareCorner(b.V(6), 72, 10, 0, 0, 0, 255);
        QCOMPARE(b.V(10).x, 76.0f);
        CompareCorner(b.V(12), 68, 10, 0, 0, 0, 255);  // top edge
        QCOMPARE(b.V(16).y, 11.0f);
        CompareCorner(b.V(18), 68, 109, 0, 0, 0, 255);  // bottom edge
        CompareCorner(b.V(24), 68, 11, 0, 0, 0, 255);   // left edge
        QCOMPARE(b.V(28).x, 69.0f);
        CompareCorner(b.V(30), 79, 11, 0, 0, 0, 255);  // right edge
        // Band 1 is dominant (premultiplied).
        QCOMPARE(int(b.V(48).r), 32);
        QCOMPARE(int(b.V(48).a), 128);
    }

    // showRTA off: nothing at all without backgrounds; with them, the
    // backgrounds and no bars, peaks or dominant colour.
    void showRTAOff()
    {
        sBench b;
        b.graph->setStereoMode(false);
        b.Feed(-2816, 4608, 0);
        b.graph->setShowRTA(false);
        QVERIFY(!b.bars.BuildVertices());
        QCOMPARE(b.bars.VertexCount(), 0);
        b.bars.setDrawBackground(true);
        QVERIFY(b.bars.BuildVertices());
        QCOMPARE(b.bars.VertexCount(), 61 * 42);
        QCOMPARE(int(b.V(0).r), 0x1e);
        QVERIFY(Empty(b, 30));
        QVERIFY(Empty(b, 36));
    }

    void nothingWithoutAGraphItem()
    {
        cRTABarsItem bars;
        bars.setSize(QSizeF(100, 100));
        QVERIFY(!bars.BuildVertices());
        QCOMPARE(bars.VertexCount(), 0);
        QCOMPARE(bars.paints(), 0);
    }

    // Bars above the range are cut at the item's top, as on a canvas.
    void barsStayInsideTheItem()
    {
        sBench b;
        b.graph->setStereoMode(false);
        b.graph->setMaxDb(0);
        b.Feed(4608, -32767);
        b.bars.setSize(QSizeF(1000, 80));
        b.bars.BuildVertices();
        QCOMPARE(b.V(0).y, 0.0f);
        QCOMPARE(b.V(4).y, 80.0f);
    }
};

QTEST_MAIN(tst_rtabarsitem)
#include "tst_rtabarsitem.moc"
