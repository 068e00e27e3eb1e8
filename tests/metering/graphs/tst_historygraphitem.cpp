// The history graph item: bars per sample of a history metering driver,
// right-aligned, hanging from the top or rising from the bottom.
#include <QPointer>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSignalSpy>
#include <QTest>

#include "metering/graphs/historygraphitem.h"
#include "services/update/globalupdate.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{

using eSource = cMeteringDriverBase::eMeterSource;
using eSide = cMeteringDriverBase::eMeterSide;

// Positions: -7680 (-30 dB) is 1, -3840 is 0.5, -1920 is 0.25, 0 is 0.
constexpr GAIN kFull = -7680;
// Gains are in 1/256 dB, so this is -15 dB, half of the 30 dB that fill the item. The next value
// is -7.5 dB, a quarter.
constexpr GAIN kHalf = -3840;
constexpr GAIN kQuarter = -1920;

// Makes the protected paint function callable, so that paintNode() can check the nodes without a
// window or a render thread.
class cPaintableGraph : public cHistoryGraphItem
{
public:
    using cHistoryGraphItem::updatePaintNode;
};

}  // namespace

// Every test gets a fresh hub fixture and a fresh driver without samples. Tests push gains into
// the driver with SetGain() or call the item's NewData() themselves, then look at the stored
// positions through Values() and at the geometry through BarVertices().
class tst_historygraphitem : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    // A plain pointer, because deletedDriverIsForgotten() deletes the driver itself and sets this
    // to null. The delete in cleanup() then does nothing.
    cHistoryMeteringDriver* driver = nullptr;

    static QList<double> Ys(const QList<QPointF>& v)
    {
        QList<double> out;
        for (const QPointF& p : v)
            out << p.y();
        return out;
    }
    static QList<double> Xs(const QList<QPointF>& v)
    {
        QList<double> out;
        for (const QPointF& p : v)
            out << p.x();
        return out;
    }

private slots:
    // Runs before each test and each data row. The fixture has to exist before a driver is created
    // on it.
    void init()
    {
        f = std::make_unique<DriverFixture>();
        cCMNetLocker lock;
        driver = new cHistoryMeteringDriver(eSource::SOURCE_INPUT, 0, 5, eSide::SIDE_LEFT);
    }
    // The reverse of init(): the driver goes first, under the lock, and the fixture only after the
    // lock has been released.
    void cleanup()
    {
        {
            cCMNetLocker lock;
            delete driver;
        }
        f.reset();
    }

    void defaults()
    {
        cHistoryGraphItem item;
        QCOMPARE(item.historyMeteringDriver(), nullptr);
        QCOMPARE(item.numDataPointsToDisplay(), 10);
        QCOMPARE(item.barColor(), QColor(255, 0, 0));
        QVERIFY(item.invertY());
        QVERIFY(item.flags() & QQuickItem::ItemHasContents);
        QVERIFY(item.BarVertices(100, 50).isEmpty());
    }

    // Samples stored before the item exists must show up as soon as the driver is set, oldest
    // first. Setting the same driver again emits no second signal.
    void settingADriverLoadsItsHistory()
    {
        driver->SetGain(kFull);
        driver->SetGain(kHalf);
        driver->SetGain(kQuarter);
        cHistoryGraphItem item;
        QSignalSpy changed(&item, &cHistoryGraphItem::historyMeteringDriverChanged);
        item.setHistoryMeteringDriver(driver);
        item.setHistoryMeteringDriver(driver);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(item.Values(), (QList<double>{1.0, 0.5, 0.25}));
        // Lowering the count drops values from the old end. Reading the history again must respect
        // the new count and not bring back the 1.0.
        item.setNumDataPointsToDisplay(2);
        QCOMPARE(item.Values(), (QList<double>{0.5, 0.25}));
        item.refreshData();
        QCOMPARE(item.Values(), (QList<double>{0.5, 0.25}));

        // Without a driver there is nothing to show, so the values go at once, and this counts as
        // the second change.
        item.setHistoryMeteringDriver(nullptr);
        QVERIFY(item.Values().isEmpty());
        QCOMPARE(changed.count(), 2);
    }

    void barsAreRightAligned_data()
    {
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QList<double>>("ys");
        // Two values 1.0 and 0.25 in a 40 x 20 item of N 4: step 10.
        QTest::newRow("hanging from the top") << true << QList<double>{0, 20, 0, 20, 0, 5, 0, 5};
        // Each bar has four vertices: base and tip at its left edge, then base and tip at its
        // right edge. Here the base is at y 20, and the value 0.25 puts the tip at 20 - 0.25 * 20
        // = 15.
        QTest::newRow("rising from the bottom") << false << QList<double>{20, 0, 20, 0, 20, 15, 20, 15};
    }
    void barsAreRightAligned()
    {
        QFETCH(bool, invert);
        QFETCH(QList<double>, ys);
        cHistoryGraphItem item;
        item.setNumDataPointsToDisplay(4);
        item.setInvertY(invert);
        item.setHistoryMeteringDriver(driver);
        driver->SetGain(kFull);
        driver->SetGain(kQuarter);
        // Runs the event loop until both samples have arrived, for two seconds at most.
        QTRY_COMPARE_WITH_TIMEOUT(item.Values().size(), 2, 2000);
        const QList<QPointF> v = item.BarVertices(40, 20);
        // Four slots of 10 with two values leave the left half empty: the bars span 20 to 30 and
        // 30 to 40. The repeated 30 lets one triangle strip run through both bars, because the
        // triangles between them have no area.
        QCOMPARE(Xs(v), (QList<double>{20, 20, 30, 30, 30, 30, 40, 40}));
        QCOMPARE(Ys(v), ys);
    }

    void newDataClampsAndDropsTheOldest()
    {
        cHistoryGraphItem item;
        item.setNumDataPointsToDisplay(3);
        item.setHistoryMeteringDriver(driver);
        driver->SetGain(512);     // above 0 dB: below 0, clamped to 0
        driver->SetGain(-32767);  // no signal: far below -30 dB, clamped to 1
        // With room for three values, this fourth and fifth pair of steps matters: the sample from
        // 512, stored as 0, is pushed out once the last one arrives.
        driver->SetGain(kHalf);
        driver->SetGain(kQuarter);
        QCoreApplication::processEvents();
        QCOMPARE(item.Values(), (QList<double>{1.0, 0.5, 0.25}));
        item.NewData();  // the value at the time of the call, again
        QCOMPARE(item.Values(), (QList<double>{0.5, 0.25, 0.25}));
    }

    // Samples are stored as they come and drawn with the meters on the next
    // update tick, once however many came, and not while hidden: a paint per
    // message would redraw the window out of step with the tick.
    void samplesAreDrawnOnTheTickWhileVisible()
    {
        cHistoryGraphItem item;
        item.setHistoryMeteringDriver(driver);
        // Emits the update signal by hand, so the test does not depend on a timer.
        const auto tick = [] { emit cGlobalUpdate::Instance()->Update(); };
        item.NewData();
        item.NewData();
        QCOMPARE(item.Values().size(), 2);
        QCOMPARE(item.SamplePaints(), 0);
        tick();
        QCOMPARE(item.SamplePaints(), 1);
        // A tick without new samples must not paint again; the first tick has used up the pending
        // request.
        tick();
        QCOMPARE(item.SamplePaints(), 1);
        item.setVisible(false);
        item.NewData();
        tick();
        QCOMPARE(item.SamplePaints(), 1);
        QCOMPARE(item.Values().size(), 3);
        item.setVisible(true);  // what came while hidden, at once
        QCOMPARE(item.SamplePaints(), 2);
        // The paint on becoming visible also settles the request left from the hidden time, so
        // this tick adds none.
        tick();
        QCOMPARE(item.SamplePaints(), 2);
    }

    void numberOfBars()
    {
        cHistoryGraphItem item;
        QSignalSpy changed(&item, &cHistoryGraphItem::numDataPointsToDisplayChanged);
        item.setHistoryMeteringDriver(driver);
        // On this thread the driver's newData() reaches the item directly.
        for (GAIN g : {kFull, kHalf, kQuarter})
            driver->SetGain(g);
        // A negative count is ignored: the old value stays and no signal is sent. The three
        // changes counted at the end are those to 2, 5 and 0.
        item.setNumDataPointsToDisplay(-1);
        QCOMPARE(item.numDataPointsToDisplay(), 10);
        QCOMPARE(changed.count(), 0);
        item.setNumDataPointsToDisplay(2);
        QCOMPARE(item.Values(), (QList<double>{0.5, 0.25}));
        item.setNumDataPointsToDisplay(5);  // raising keeps what is there
        QCOMPARE(item.Values(), (QList<double>{0.5, 0.25}));
        item.setNumDataPointsToDisplay(0);
        QVERIFY(item.Values().isEmpty());
        // With a count of 0 a new sample must not be kept either. There is also no bar width to
        // work out from a count of 0, so BarVertices() has to return an empty list.
        item.NewData();
        QVERIFY(item.Values().isEmpty());
        QVERIFY(item.BarVertices(0, 20).isEmpty());
        QCOMPARE(changed.count(), 3);
    }

    void deletedDriverIsForgotten()
    {
        cHistoryGraphItem item;
        item.setHistoryMeteringDriver(driver);
        driver->SetGain(kHalf);
        item.NewData();
        {
            cCMNetLocker lock;
            delete driver;
            // Keeps cleanup() from deleting the driver a second time.
            driver = nullptr;
        }
        // Nobody told the item about the deletion. It has to report null by itself, and both ways
        // of fetching data must cope with the missing driver.
        QCOMPARE(item.historyMeteringDriver(), nullptr);
        item.refreshData();
        QVERIFY(item.Values().isEmpty());
        item.NewData();
        QVERIFY(item.Values().isEmpty());
    }

    void paintNode()
    {
        cPaintableGraph item;
        item.setSize(QSizeF(30, 10));
        item.setNumDataPointsToDisplay(3);
        item.setHistoryMeteringDriver(driver);
        driver->SetGain(kHalf);
        // A null old node asks for a new one. The single value 0.5 in a 30 x 10 item with three
        // slots gives one bar from x 20 to 30, with its tip at y 5.
        QSGNode* node = item.updatePaintNode(nullptr, nullptr);
        auto* geometryNode = dynamic_cast<QSGGeometryNode*>(node);
        QVERIFY(geometryNode);
        QCOMPARE(geometryNode->geometry()->vertexCount(), 4);
        QCOMPARE(geometryNode->geometry()->drawingMode(), QSGGeometry::DrawTriangleStrip);
        const QSGGeometry::Point2D* p = geometryNode->geometry()->vertexDataAsPoint2D();
        QCOMPARE(p[0].x, 20.0f);
        QCOMPARE(p[3].x, 30.0f);
        QCOMPARE(p[3].y, 5.0f);
        item.setBarColor(QColor(128, 128, 128));
        // Passing the old node back must reuse it and only renew its contents, here the colour of
        // the material.
        QCOMPARE(item.updatePaintNode(node, nullptr), node);
        QCOMPARE(static_cast<QSGFlatColorMaterial*>(geometryNode->material())->color(), QColor(128, 128, 128));
        // No scene graph has taken the node over, so the test has to delete it.
        delete node;

        LogCapture log;
        QSGNode plain;
        // A node of another kind cannot take the bars. It is returned as it came, with one line in
        // the log.
        QCOMPARE(item.updatePaintNode(&plain, nullptr), &plain);
        QCOMPARE(log.count("Could not get geometry node"), 1);
    }
};

// Quick items need a GUI application, so the version without one will not do here.
QTEST_MAIN(tst_historygraphitem)
#include "tst_historygraphitem.moc"
