// The multiband graph's curve item without a window: the fill between the
// two halves of an outline, and the strip each mode builds from a point
// list, cut at the item's top and bottom.
#include <QtTest>

#include "processing/fx/mbccurveitem.h"

using namespace eqgeometry;

class tst_mbccurveitem : public QObject
{
    Q_OBJECT

    static QList<QPointF> Positions(const tStrip& strip)
    {
        QList<QPointF> out;
        for (const tVertex& v : strip)
            out << QPointF(v.x, v.y);
        return out;
    }

private slots:
    void outlineFill_data()
    {
        QTest::addColumn<QList<QPointF>>("outline");
        QTest::addColumn<QList<QPointF>>("strip");
        QTest::newRow("rectangle") << QList<QPointF>{{0, 10}, {10, 10}, {10, 20}, {0, 20}}
                                   << QList<QPointF>{{0, 10}, {0, 20}, {10, 10}, {10, 20}};
        // The lower curve has no point at x 5: it is interpolated there.
        QTest::newRow("unequal points") << QList<QPointF>{{0, 0}, {5, 4}, {10, 0}, {10, 10}, {0, 20}}
                                        << QList<QPointF>{{0, 0}, {0, 20}, {5, 4}, {5, 15}, {10, 0}, {10, 10}};
        QTest::newRow("no way back") << QList<QPointF>{{0, 0}, {5, 4}, {10, 0}} << QList<QPointF>{};
        QTest::newRow("one point") << QList<QPointF>{{3, 3}} << QList<QPointF>{};
    }
    void outlineFill()
    {
        QFETCH(QList<QPointF>, outline);
        QFETCH(QList<QPointF>, strip);
        tStrip list;
        cMBCCurveItem::AddOutlineFill(list, tPolyline(outline.begin(), outline.end()), {255, 128, 0, 255});
        QCOMPARE(Positions(list), strip);
        for (const tVertex& v : list)
            QCOMPARE(int(v.g), 128);
    }

    void modes()
    {
        cMBCCurveItem item;
        item.setSize(QSizeF(100, 50));
        cQMLPointList points;
        points.SetPoints({{0, 10}, {50, 30}, {100, 10}});
        item.setPoints(&points);
        item.setLineWidth(2);
        item.BuildStrip();
        const int line = item.vertexCount();
        QVERIFY(line > 0);

        // A transparent fill adds nothing; a coloured one fills to the bottom.
        item.setMode(cMBCCurveItem::FILL_TO_BOTTOM);
        item.BuildStrip();
        QCOMPARE(item.vertexCount(), line);
        item.setFillColor(QColor(255, 0, 0, 128));
        item.BuildStrip();
        QVERIFY(item.vertexCount() > line);
        float lowest = 0;
        for (const tVertex& v : item.Vertices())
            lowest = std::max(lowest, v.y);
        QCOMPARE(lowest, 50.0f);

        // No line: only the fill, cut at the bottom.
        item.setLineWidth(0);
        item.setMode(cMBCCurveItem::FILL_OUTLINE);
        points.SetPoints({{0, 10}, {100, 10}, {100, 90}, {0, 90}});
        item.BuildStrip();
        QVERIFY(item.vertexCount() >= 4);
        for (const tVertex& v : item.Vertices())
            QVERIFY(v.y >= 0 && v.y <= 50);

        item.setPoints(nullptr);
        item.BuildStrip();
        QCOMPARE(item.vertexCount(), 0);
        item.setLineWidth(qQNaN());
        QCOMPARE(item.lineWidth(), 0.0);
    }
};

QTEST_MAIN(tst_mbccurveitem)
#include "tst_mbccurveitem.moc"
