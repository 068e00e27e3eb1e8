// The pure curve geometry: premultiplied colours, polyline thinning, strip
// joins, thick lines, fills, drag handles and the triangle-strip clipping.
#include <QtTest>

#include "processing/eq/eqgeometry.h"
#include "support/logcapture.h"

using namespace eqgeometry;

namespace
{
// Checks curve geometry on small inputs whose results can be worked out by hand. Vertices are
// printed as text, position first and then the four colour channels, so a whole strip compares as
// one string list and a mismatch shows place and colour together. The cases share no state: each
// builds its own points or strip, calls one or two geometry functions and compares the result.
// They go from colour and thinning through joins, lines, fills and handles, which append to a
// caller's strip, to clipping, which returns a new one.
QString Text(const tVertex& v)
{
    return QStringLiteral("%1,%2 %3 %4 %5 %6").arg(v.x).arg(v.y).arg(v.r).arg(v.g).arg(v.b).arg(v.a);
}

QStringList Texts(const tStrip& strip)
{
    QStringList out;
    for (const tVertex& v : strip)
        out << Text(v);
    return out;
}

tVertex V(float x, float y, sRgba c)
{
    tVertex v;
    v.set(x, y, c.r, c.g, c.b, c.a);
    return v;
}
}  // namespace

class tst_eqgeometry : public QObject
{
    Q_OBJECT

private slots:
    void premultipliesWithTruncation()
    {
        // Each channel is multiplied by alpha / 255 and cut, not rounded: 150 * 100 / 255 = 58.8
        // gives 58 and 50 * 100 / 255 = 19.6 gives 19, where rounding would give 59 and 20.
        QCOMPARE(Premultiplied(QColor(150, 100, 50, 100)), (sRgba{58, 39, 19, 100}));
        QCOMPARE(Premultiplied(QColor(0, 255, 0)), (sRgba{0, 255, 0, 255}));
    }

    void thinPolyline_data()
    {
        QTest::addColumn<QList<QPointF>>("in");
        QTest::addColumn<QList<QPointF>>("out");
        QTest::newRow("two points") << QList<QPointF>{{0, 0}, {3, 7}} << QList<QPointF>{{0, 0}, {3, 7}};
        QTest::newRow("collinear") << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}
                                   << QList<QPointF>{{0, 0}, {5, 5}};
        QTest::newRow("0.1 off survives")
            << QList<QPointF>{{0, 0}, {1, 0.1}, {2, 0}} << QList<QPointF>{{0, 0}, {1, 0.1}, {2, 0}};
        // This row and the one before it pin the tolerance from both sides: the middle point is
        // measured against the chord between its neighbours, and 0.1 stays while 0.09 goes.
        QTest::newRow("0.09 off dropped")
            << QList<QPointF>{{0, 0}, {1, 0.09}, {2, 0}} << QList<QPointF>{{0, 0}, {2, 0}};
        // (1,0) and (3,5) lie exactly on the two straight parts and go; the corner (2,0) is far
        // from the chord between the ends and must stay.
        QTest::newRow("a bend stays") << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {3, 5}, {4, 10}}
                                      << QList<QPointF>{{0, 0}, {2, 0}, {4, 10}};
    }
    void thinPolyline()
    {
        QFETCH(QList<QPointF>, in);
        QFETCH(QList<QPointF>, out);
        const tPolyline thinned = ThinPolyline(tPolyline(in.begin(), in.end()));
        QCOMPARE(QList<QPointF>(thinned.begin(), thinned.end()), out);
    }

    void stripsJoinThroughDegenerateTriangles()
    {
        const sRgba red{255, 0, 0, 255};
        const sRgba blue{0, 0, 255, 255};
        tStrip list{V(1, 1, red)};
        // The join repeats the list's last vertex and the new strip's first, so 1 + 2 + 2 = 5
        // vertices. The triangles across the gap then have two equal corners and no area, and each
        // copy keeps the colour of its own side.
        AppendStrip(list, {V(2, 2, blue), V(3, 3, blue)});
        QCOMPARE(Texts(list), QStringList({"1,1 255 0 0 255", "1,1 255 0 0 255", "2,2 0 0 255 255", "2,2 0 0 255 255",
                                           "3,3 0 0 255 255"}));
    }

    void thickLineFadesToTwentyPercentAtBothEdges()
    {
        tStrip list;
        // Width 2 puts the edges 1 px from the centre line. There all four channels drop to a
        // fifth, 100 200 50 255 becoming 20 40 10 51. Each side is a strip of its own with two
        // vertices per point, so two points give 4 + 2 for the join + 4 = 10.
        AddThickLine(list, {QPointF(0, 0), QPointF(10, 0)}, 2.0f, {100, 200, 50, 255});
        QCOMPARE(Texts(list),
                 QStringList({"0,0 100 200 50 255", "0,1 20 40 10 51", "10,0 100 200 50 255", "10,1 20 40 10 51",
                              "10,1 20 40 10 51", "0,0 100 200 50 255", "0,0 100 200 50 255", "0,-1 20 40 10 51",
                              "10,0 100 200 50 255", "10,-1 20 40 10 51"}));
        // A single point has no direction to widen, so the list must stay as it was, without even
        // a join.
        AddThickLine(list, {QPointF(5, 5)}, 2.0f, {1, 1, 1, 1});
        QCOMPARE(list.size(), size_t(10));
    }

    void fillAddsAStrictCrossingTwice()
    {
        tStrip list;
        // Each point gives a curve vertex in full colour and one on the base line y = 20 at half
        // strength. Between (0,10) and (10,30) the curve passes the base at x = 5; that vertex is
        // added twice, which keeps the curve and base vertices alternating. (20,20) only touches
        // the base and adds nothing extra, so 4 * 2 + 2 = 10.
        AddFillStrip(list, {QPointF(0, 10), QPointF(10, 30), QPointF(20, 20), QPointF(30, 20)}, 20.0f, 0.5f,
                     {200, 100, 0, 200});
        QCOMPARE(Texts(list),
                 QStringList({"0,10 200 100 0 200", "0,20 100 50 0 100", "5,20 200 100 0 200", "5,20 200 100 0 200",
                              "10,30 200 100 0 200", "10,20 100 50 0 100", "20,20 200 100 0 200", "20,20 100 50 0 100",
                              "30,20 200 100 0 200", "30,20 100 50 0 100"}));
    }

    void dragHandleRingAndSelectedDisc()
    {
        const tPolyline ring = HandleRing(QPointF(100, 50), 10);
        QCOMPARE(ring.size(), size_t(38));
        QCOMPARE(ring.front(), QPointF(110, 50));
        // The last point is an exact copy of the first, while point 36, a full turn in steps of 10
        // degrees, comes back to it only within rounding. Point 9 is the quarter turn, at y + 10.
        QCOMPARE(ring.back(), ring.front());
        QVERIFY(qAbs(ring[36].x() - 110) < 1e-4 && qAbs(ring[36].y() - 50) < 1e-4);
        QVERIFY(qAbs(ring[9].x() - 100) < 1e-6 && qAbs(ring[9].y() - 60) < 1e-6);

        const sRgba line{0, 255, 0, 255};
        const sRgba fill{0, 127, 0, 127};
        tStrip unselected;
        AddDragHandle(unselected, QPointF(100, 50), 10, 2.0f, line, false, fill);
        // The ring is a thick line over 38 points: 76 vertices a side and two for the join, 154 in
        // all.
        QCOMPARE(unselected.size(), size_t(2 * 76 + 2));
        tStrip selected;
        AddDragHandle(selected, QPointF(100, 50), 10, 2.0f, line, true, fill);
        // The disc follows the ring after a join of two, so it starts at index 156 with the
        // centre. The 38 ring points then go in 19 pairs of four vertices each.
        QCOMPARE(selected.size(), size_t(154 + 2 + 1 + 19 * 4));
        const auto at = [&](size_t i) { return QPointF(selected[i].x, selected[i].y); };
        const QPointF centre(100, 50);
        // The ring's points are narrowed to float first, so that precision lost on the way into a
        // vertex does not count as a difference.
        const QPointF p0(float(ring[0].x()), float(ring[0].y()));
        const QPointF p1(float(ring[1].x()), float(ring[1].y()));
        const QPointF p2(float(ring[2].x()), float(ring[2].y()));
        QCOMPARE(at(156), centre);
        QCOMPARE(at(157), p0);
        QCOMPARE(at(158), p1);
        // Doubling p1 before the return to the centre puts two triangles without area between the
        // slices, so one strip can draw a fan: centre p0 p1, then p1 centre p2.
        QCOMPARE(at(159), p1);
        QCOMPARE(at(160), centre);
        QCOMPARE(at(161), p2);
        QCOMPARE(Text(selected[156]), QStringLiteral("100,50 0 127 0 127"));
    }

    // One window (three vertices, so also the last window) below the line
    // y = 10; a vertex at y = 20 is outside, and every cut lies half way.
    void clipTriangleStrip_data()
    {
        QTest::addColumn<QList<int>>("ys");
        QTest::addColumn<QStringList>("out");
        const QString v0 = "0,0 200 0 0 200", v1 = "10,0 0 200 0 200", v2 = "20,0 0 0 200 200";
        QTest::newRow("none") << QList<int>{0, 0, 0} << QStringList{v0, v1, v2};
        // With V0 outside, the kept part has four corners. The cut towards V1 is at 5,10 and the
        // one towards V2 at 10,10, each with the mean of its two end colours; the repeated V1
        // makes a triangle without area that links the two real ones.
        QTest::newRow("V0") << QList<int>{20, 0, 0}
                            << QStringList{"5,10 100 100 0 200", v1, "10,10 100 0 100 200", v1, v2};
        QTest::newRow("V1") << QList<int>{0, 20, 0}
                            << QStringList{v0, "5,10 100 100 0 200", v2, "15,10 0 100 100 200", v2};
        QTest::newRow("V0 V1") << QList<int>{20, 20, 0}
                               << QStringList{"10,10 100 0 100 200", "10,10 100 0 100 200", "15,10 0 100 100 200", v2};
        QTest::newRow("V2") << QList<int>{0, 0, 20}
                            << QStringList{v0, v1, "10,10 100 0 100 200", v1, "15,10 0 100 100 200"};
        QTest::newRow("V0 V2") << QList<int>{20, 0, 20} << QStringList{"5,10 100 100 0 200", v1, "15,10 0 100 100 200"};
        QTest::newRow("V1 V2") << QList<int>{0, 20, 20}
                               << QStringList{v0, "5,10 100 100 0 200", "10,10 100 0 100 200", "10,10 100 0 100 200"};
        QTest::newRow("all") << QList<int>{20, 20, 20} << QStringList{};
    }
    void clipTriangleStrip()
    {
        QFETCH(QList<int>, ys);
        QFETCH(QStringList, out);
        const tStrip strip{V(0, float(ys[0]), {200, 0, 0, 200}), V(10, float(ys[1]), {0, 200, 0, 200}),
                           V(20, float(ys[2]), {0, 0, 200, 200})};
        // The capture must exist before the clipping runs, since it shows that each needed cut was
        // found without a complaint.
        LogCapture log;
        QCOMPARE(Texts(ClipTriangleStrip(strip, QPointF(0, 10), QPointF(-1, 0))), out);
        QCOMPARE(log.count("Problem getting intersection"), 0);
    }

    void clipKeepsTheWindowColumnBeforeTheLast()
    {
        const sRgba c{0, 0, 0, 255};
        // Two overlapping windows: the first has V0 outside and gives 5,10, V1 and 10,10; the last
        // is wholly inside and gives all three of its vertices, so V1 at 10,0 appears twice.
        const tStrip strip{V(0, 20, c), V(10, 0, c), V(20, 0, c), V(30, 0, c)};
        QCOMPARE(Texts(ClipTriangleStrip(strip, QPointF(0, 10), QPointF(-1, 0))),
                 QStringList({"5,10 0 0 0 255", "10,0 0 0 0 255", "10,10 0 0 0 255", "10,0 0 0 0 255", "20,0 0 0 0 255",
                              "30,0 0 0 0 255"}));
        // Two vertices form no window, so they come back untouched although both lie outside the
        // line.
        QCOMPARE(ClipTriangleStrip({V(0, 99, c), V(1, 99, c)}, QPointF(0, 10), QPointF(-1, 0)).size(), size_t(2));
    }
};

QTEST_APPLESS_MAIN(tst_eqgeometry)
#include "tst_eqgeometry.moc"
