// The scene-graph items without a window: the render base item's dirty flags
// and tick, its node and geometry built through updatePaintNode, the point
// list, the compiled-in shaders and textures, and the geometry of the two
// meter clip items.
#include <QtTest>

#include <QFile>
#include <QImage>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <cmath>
#include <limits>
#include <memory>

#include "metering/quaditem.h"
#include "metering/render/colortexturematerial.h"
#include "metering/render/fadermeterclipitem.h"
#include "metering/render/meterclipitem.h"
#include "metering/render/renderbaseitem.h"
#include "support/logcapture.h"

using meteringtest::cQuadItem;

namespace
{

// The using-declaration makes updatePaintNode public, so a test can run the paint step itself
// instead of waiting for a window's render loop.
class cClip : public cMeterClipItem
{
public:
    using cMeterClipItem::updatePaintNode;
};

class cFaderClip : public cFaderMeterClipItem
{
public:
    using cFaderMeterClipItem::updatePaintNode;
};

// Owns what updatePaintNode hands back.
using tNode = std::unique_ptr<QSGNode>;
// The cast is unchecked, so pass only a node known to be a geometry node, not the plain one of the
// wrong-node tests. The geometry belongs to the node and must not be used after the node is gone.
QSGGeometry* Geometry(const tNode& node) { return static_cast<QSGGeometryNode*>(node.get())->geometry(); }

// Plays the scene graph's part in a repaint: the first call passes no node and receives a new one,
// later calls hand the previous node back in, as in `node = Paint(item, std::move(node))`.
template <class Item>
tNode Paint(Item& item, tNode old = nullptr)
{
    // Ownership has to leave the smart pointer before the call, because the item normally returns
    // the very node it was given. If `old` still held it, the node would be deleted on return
    // while the result pointed at it.
    QSGNode* previous = old.release();
    QSGNode* node = item.updatePaintNode(previous, nullptr);
    return tNode(node);
}

// Reads vertices as bare x/y float pairs, so it fits the 8-byte layout of the meter clip item. The
// quad's 20-byte and the fader's 12-byte vertices carry more fields and are read through their own
// types.
QList<QPointF> Points(const QSGGeometry* g)
{
    QList<QPointF> out;
    const auto* v = g->vertexDataAsPoint2D();
    for (int i = 0; i < g->vertexCount(); ++i)
        out.append(QPointF(v[i].x, v[i].y));
    return out;
}

// A resource that cannot be opened comes back empty, so a missing one shows up in the callers'
// isEmpty checks.
QByteArray Resource(const char* path)
{
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The items under test keep two separate marks. "Update needed" is taken by UpdateTimer() when it
// asks for a repaint; "geometry dirty" is taken by a paint that really built vertices. Tests
// therefore tick or paint first to clear the starting marks, so that a later check sees the effect
// of one change. The fader item is followed through IsRebuildNeeded() instead.
class tst_renderitems : public QObject
{
    Q_OBJECT

private slots:
    // --- render base item ---------------------------------------------------
    void sameColourSchedulesNothing()
    {
        cQuadItem item;
        item.UpdateTimer();  // the first tick takes the start flag
        QVERIFY(!item.IsUpdateNeeded());
        QSignalSpy spy(&item, &cQSGRenderBaseItem::colorChanged);
        // White is the colour an item starts with, so the setter sees no change: no signal, and
        // the mark just cleared stays clear.
        item.setColor(QColor("white"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!item.IsUpdateNeeded());
        item.setColor(QColor("red"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(item.IsUpdateNeeded());
        QVERIFY(item.IsGeometryDirty());  // still from the start: no paint yet
    }

    void zeroSizeGivesNoVerticesAndStaysDirty_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("no width") << 0.0 << 30.0;
        QTest::newRow("no height") << 30.0 << 0.0;
    }
    void zeroSizeGivesNoVerticesAndStaysDirty()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        cQuadItem item;
        item.setSize(QSizeF(width, height));
        tNode node = Paint(item);
        QCOMPARE(node->type(), QSGNode::GeometryNodeType);
        QCOMPARE(Geometry(node)->vertexCount(), 0);
        // The vertex layout is set even when there is nothing to draw: two floats of position, two
        // of texture coordinate and four colour bytes, 8 + 8 + 4 = 20.
        QCOMPARE(Geometry(node)->sizeOfVertex(), 20);
        // The mark has to survive an empty paint. Were it cleared here, the item would count as up
        // to date without ever having built its vertices.
        QVERIFY(item.IsGeometryDirty());
        QCOMPARE(item.builds, 0);

        item.setSize(QSizeF(40, 30));
        QVERIFY(item.IsUpdateNeeded());
        node = Paint(item, std::move(node));
        QCOMPARE(Geometry(node)->vertexCount(), 4);
        QVERIFY(!item.IsGeometryDirty());
        const auto* v = static_cast<const sColorTextureVertex*>(Geometry(node)->vertexData());
        // Vertex 3 is the quad's last corner, at (width, height), so it shows that the new size
        // reached the buffer.
        QCOMPARE(v[3].x, 40.0f);
        QCOMPARE(v[3].y, 30.0f);
        QCOMPARE(int(v[3].r), 255);

        // Not dirty: the next paint rebuilds nothing.
        node = Paint(item, std::move(node));
        QCOMPARE(item.builds, 1);
    }

    void hiddenDirtyItemWaitsUntilShown()
    {
        cQuadItem item;
        item.setSize(QSizeF(10, 10));
        // Uses up the starting mark, so that the one seen below can come only from
        // SetGeometryDirty().
        item.UpdateTimer();
        item.setVisible(false);
        item.SetGeometryDirty();
        // Ticks on a hidden item must leave the mark standing. If they took it, the change would
        // be forgotten and the item would have no repaint pending when shown again.
        item.UpdateTimer();
        item.UpdateTimer();
        QVERIFY(item.IsUpdateNeeded());  // no update() asked for
        item.setVisible(true);
        QVERIFY(item.IsGeometryDirty());
        item.UpdateTimer();
        QVERIFY(!item.IsUpdateNeeded());
    }

    void wrongNodeComesBackUnchanged()
    {
        cQuadItem item;
        item.setSize(QSizeF(10, 10));
        LogCapture log;
        tNode other(new QSGNode());
        // Noted before the move empties `other`. The same address coming back shows that the item
        // neither replaced nor deleted a node it cannot use, and `back` then frees it.
        QSGNode* raw = other.get();
        tNode back = Paint(item, std::move(other));
        QCOMPARE(back.get(), raw);
        QCOMPARE(back->type(), QSGNode::BasicNodeType);
        QCOMPARE(log.count("Could not get geometry node"), 1);
        QVERIFY(item.IsGeometryDirty());
    }

    void flatColourFollowsAtTheNextPaint()
    {
        cQuadItem item;
        item.setSize(QSizeF(10, 10));
        tNode node = Paint(item);
        // Fetched once and read again after the second paint. That works because the repaint keeps
        // the node and its material and changes the colour in place; a new material would leave
        // this pointer dangling.
        auto* material = dynamic_cast<QSGFlatColorMaterial*>(static_cast<QSGGeometryNode*>(node.get())->material());
        QVERIFY(material);
        QCOMPARE(material->color(), QColor("white"));
        item.setColor(QColor(10, 20, 30));
        node = Paint(item, std::move(node));
        QCOMPARE(material->color(), QColor(10, 20, 30));
    }

    // Without a window there is no texture: the material draws without one
    // and does not blend.
    void textureMaterialWithoutWindow()
    {
        // False selects the colour-texture material in place of the flat-colour one.
        cQuadItem item(false);
        item.setSize(QSizeF(10, 10));
        tNode node = Paint(item);
        auto* material = dynamic_cast<cQSGColorTextureMaterial*>(static_cast<QSGGeometryNode*>(node.get())->material());
        QVERIFY(material);
        QCOMPARE(material->texture(), nullptr);
        QVERIFY(!(material->flags() & QSGMaterial::Blending));
        cQSGColorTextureMaterial other;
        // The scene graph tells materials apart by the address of their type, so two instances
        // must share it for their shader to be shared and their geometry to be batched.
        QCOMPARE(material->type(), other.type());
    }

    void colourTextureAttributes()
    {
        const QSGGeometry::AttributeSet& set = cQSGRenderBaseItem::ColorTextureAttributes();
        // QSGGeometry keeps a reference to the attribute set and does not copy it. The set must
        // outlive the geometries built on it, and the same address on both calls shows one shared
        // object.
        QCOMPARE(&set, &cQSGRenderBaseItem::ColorTextureAttributes());
        QCOMPARE(set.count, 3);
        QCOMPARE(set.stride, 20);
        QCOMPARE(set.attributes[0].tupleSize, 2);
        QCOMPARE(set.attributes[0].type, int(QSGGeometry::FloatType));
        QCOMPARE(int(set.attributes[0].attributeType), int(QSGGeometry::PositionAttribute));
        // The position is the input location in the vertex shader. The order here, position 0,
        // texture coordinate 1, colour 2, has to agree with the shader and with the field order of
        // sColorTextureVertex.
        QCOMPARE(set.attributes[1].position, 1);
        QCOMPARE(int(set.attributes[1].attributeType), int(QSGGeometry::TexCoordAttribute));
        QCOMPARE(set.attributes[2].tupleSize, 4);
        QCOMPARE(set.attributes[2].type, int(QSGGeometry::UnsignedByteType));
        QCOMPARE(int(set.attributes[2].attributeType), int(QSGGeometry::ColorAttribute));
    }

    void pointList()
    {
        cQMLPointList list;
        QSignalSpy spy(&list, &cQMLPointList::pointsChanged);
        list.SetPoints({{1, 2}, {3, 4}});
        QCOMPARE(list.x(), (QList<qreal>{1, 3}));
        QCOMPARE(list.y(), (QList<qreal>{2, 4}));
        // Kept to compare addresses: a list of the same length is written into the existing
        // storage, so the pointer must not move.
        const qreal* before = list.x().constData();
        list.SetPoints({{5, 6}, {7, 8}});
        QCOMPARE(list.x().constData(), before);  // overwritten in place
        QCOMPARE(list.y(), (QList<qreal>{6, 8}));
        list.SetPoints({{5, 6}, {7, 8}});
        QCOMPARE(spy.count(), 3);  // also when nothing changed
        list.SetPoints({});
        QVERIFY(list.x().isEmpty());
        QVERIFY(list.y().isEmpty());
        QCOMPARE(list.Count(), 0);
        // Reads through the property system, the way QML does, to show that the emptied list is
        // what a binding would get.
        QCOMPARE(list.property("x").value<QList<qreal>>(), QList<qreal>{});
    }

    // --- compiled-in resources -------------------------------------------------
    void shadersAreBakedAndBatchable()
    {
        // The baked shaders are stored compressed, so a text search finds nothing until they are
        // unpacked. Missing data unpacks to an empty array, which the next checks catch.
        const QByteArray vert = qUncompress(Resource(":/ColorTextureVert"));
        const QByteArray frag = qUncompress(Resource(":/ColorTextureFrag"));
        QVERIFY(!vert.isEmpty());
        QVERIFY(!frag.isEmpty());
        QVERIFY(vert.contains("qt_Matrix"));
        QVERIFY(vert.contains("_qt_order"));  // the batchable variant
        QVERIFY(frag.contains("qt_Texture"));
        // This is the constant the fragment shader adds to the vertex alpha: 128/255 + 0.2 is
        // about 0.70, the factor the window test reads back from the screen.
        QVERIFY(frag.contains("0.2"));
    }

    void solidColourTexture()
    {
        // Opaque white is neutral when multiplied, so an item using this texture shows its vertex
        // colours alone.
        const QImage image(QStringLiteral(":/SolidColor"));
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(!image.hasAlphaChannel());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    }

    void barGradientTexture()
    {
        const QImage image(QStringLiteral(":/RTABarGradient"));
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(image.hasAlphaChannel());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The picture is opaque grey throughout, and the gradient fills just the upper
                // left 32 x 32 pixels; the other three quarters are plain white.
                const QRgb p = image.pixel(x, y);
                QCOMPARE(qAlpha(p), 255);
                QCOMPARE(qRed(p), qGreen(p));
                QCOMPARE(qRed(p), qBlue(p));
                if (x >= 32 || y >= 32)
                    QCOMPARE(qRed(p), 255);
            }
        // Across a row the grey climbs from 168 at the left edge to about 242 at x = 8, then falls
        // to about 187 at x = 31. Pixels 4 and 20 are probed to show that both slopes are gradual.
        // The two interpolated levels get a tolerance of 2.
        for (int y = 0; y < 32; ++y)
        {
            QCOMPARE(qGray(image.pixel(0, y)), 168);
            QVERIFY(qAbs(qGray(image.pixel(8, y)) - 242) <= 2);
            QVERIFY(qAbs(qGray(image.pixel(31, y)) - 187) <= 2);
            QVERIFY(qGray(image.pixel(4, y)) > 168 && qGray(image.pixel(4, y)) < 242);
            QVERIFY(qGray(image.pixel(20, y)) < 242 && qGray(image.pixel(20, y)) > 187);
        }
    }

    // --- meter clip item -------------------------------------------------------
    void clipHeight_data()
    {
        QTest::addColumn<int>("minDb");
        QTest::addColumn<int>("maxDb");
        QTest::addColumn<int>("currentDb");
        QTest::addColumn<float>("clip");
        // The masked part is height x (max - current) / (max - min). With the defaults that is 100
        // x 4608 / 12288 = 37.5.
        QTest::newRow("defaults") << -7680 << 4608 << 0 << 37.5f;
        QTest::newRow("ratio 0.5") << -7680 << 4608 << -1536 << 50.0f;
        QTest::newRow("at max") << -7680 << 4608 << 4608 << 0.0f;
        QTest::newRow("above max") << -7680 << 4608 << 32767 << 0.0f;
        QTest::newRow("at min") << -7680 << 4608 << -7680 << 100.0f;
        QTest::newRow("no signal") << -7680 << 4608 << -32767 << 100.0f;
        // With min equal to max the ratio would divide by zero. The level is compared with the
        // limit instead: at or above it nothing is masked, below it the whole height is.
        QTest::newRow("empty range, above") << 0 << 0 << 1 << 0.0f;
        QTest::newRow("empty range, at it") << 0 << 0 << 0 << 0.0f;
        QTest::newRow("empty range, below") << 0 << 0 << -1 << 100.0f;
        // Both differences turn negative and the ratio stays usable: -7680 / -12288 = 0.625.
        QTest::newRow("reversed range") << 4608 << -7680 << 0 << 62.5f;
        // The span of 4294967295 does not fit into an int, so the differences have to be taken in
        // a wider type. A result of 50 shows that nothing wrapped.
        QTest::newRow("extreme ints") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 0
                                      << 50.0f;
    }
    void clipHeight()
    {
        QFETCH(int, minDb);
        QFETCH(int, maxDb);
        QFETCH(int, currentDb);
        QFETCH(float, clip);
        cClip item;
        item.setWidth(20);
        item.setMinDb(minDb);
        item.setMaxDb(maxDb);
        // Setting the range does not recompute the mask and setting an unchanged level does
        // nothing. A different level goes in first, so that the last call is a real change and
        // computes with the range under test.
        item.setCurrentDb(currentDb == 0 ? 1 : 0);  // a change, then the level
        item.setHeight(100);
        item.setCurrentDb(currentDb);
        QVERIFY(!std::isnan(item.clipHeight()));
        QCOMPARE(item.clipHeight(), clip);
    }

    void defaultsAtHeight100()
    {
        cClip item;
        QSignalSpy spy(&item, &cMeterClipItem::clipHeightChanged);
        item.setHeight(100);
        QCOMPARE(item.clipHeight(), 37.5f);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(item.minDb(), -7680);
        QCOMPARE(item.maxDb(), 4608);
        QCOMPARE(item.color(), QColor("white"));
    }

    void rangeAloneDoesNotMoveTheMask()
    {
        cClip item;
        item.setSize(QSizeF(20, 100));
        QSignalSpy spy(&item, &cMeterClipItem::clipHeightChanged);
        item.setMinDb(-4608);
        item.setMaxDb(0);
        // In the new range a level of 0 sits at the maximum and would give 0. The old 37.5 stays
        // until the level or the height changes.
        QCOMPARE(item.clipHeight(), 37.5f);
        QCOMPARE(spy.count(), 0);
        item.setCurrentDb(-2304);
        QCOMPARE(item.clipHeight(), 50.0f);
        item.setClipHeight(10);  // written directly...
        QCOMPARE(item.clipHeight(), 10.0f);
        // The level is still -2304, half way down the range, so the new height gives 200 x 0.5 =
        // 100 and the 10 written by hand is lost.
        item.setHeight(200);  // ...and computed again at the next height change
        QCOMPARE(item.clipHeight(), 100.0f);
    }

    void settersSignalOnlyChanges()
    {
        cClip item;
        QSignalSpy radius(&item, &cMeterClipItem::radiusChanged);
        QSignalSpy current(&item, &cMeterClipItem::currentDbChanged);
        QSignalSpy invert(&item, &cMeterClipItem::invertYChanged);
        item.setRadius(-3);  // stored as 0: no change
        QCOMPARE(radius.count(), 0);
        item.setRadius(4);
        item.setRadius(4);
        item.setRadius(-1);
        QCOMPARE(item.radius(), 0.0f);
        // The two signals are 0 to 4 and 4 back to 0; the repeated 4 adds none, and -1 is limited
        // to 0.
        QCOMPARE(radius.count(), 2);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        item.setRadius(nan);
        item.setRadius(nan);  // a NaN always counts as a change
        QCOMPARE(radius.count(), 4);
        item.setCurrentDb(0);
        QCOMPARE(current.count(), 0);
        item.setInvertY(false);
        item.setInvertY(true);
        QCOMPARE(invert.count(), 1);
    }

    void clipRectangle_data()
    {
        QTest::addColumn<bool>("invertY");
        QTest::addColumn<float>("radius");
        QTest::addColumn<QList<QPointF>>("points");
        // W 20, H 100, clip 37.5.
        QTest::newRow("top band") << false << 0.0f << QList<QPointF>{{0, 0}, {20, 0}, {0, 37.5}, {20, 37.5}};
        // Inverting moves the band to the other end without changing its height: it starts at 100
        // - 37.5 = 62.5 and runs to the bottom edge.
        QTest::newRow("bottom band") << true << 0.0f << QList<QPointF>{{0, 62.5}, {20, 62.5}, {0, 100}, {20, 100}};
        // Below 0.1 the arc step is not defined: the rectangle.
        QTest::newRow("radius 0.05") << false << 0.05f << QList<QPointF>{{0, 0}, {20, 0}, {0, 37.5}, {20, 37.5}};
        QTest::newRow("radius NaN") << false << std::numeric_limits<float>::quiet_NaN()
                                    << QList<QPointF>{{0, 0}, {20, 0}, {0, 37.5}, {20, 37.5}};
        // Radius 0.5: one step per corner, 8 vertices.
        QTest::newRow("radius 0.5") << false << 0.5f
                                    << QList<QPointF>{{0.5, 0},  {19.5, 0},  {0, 0.5},    {20, 0.5},
                                                      {0, 37.5}, {20, 37.5}, {0.5, 37.5}, {19.5, 37.5}};
        // Rounding belongs to the whole item, not to the band. The item's rounded outline is
        // clamped into the band, so the corners at the item's edge stay round while those beyond
        // the cut collapse onto it. Here the top corner points all land on 62.5 and the bottom
        // ones keep 99.5 and 100.
        QTest::newRow("radius 0.5 inverted")
            << true << 0.5f << QList<QPointF>{{0.5, 62.5}, {19.5, 62.5}, {0, 62.5},  {20, 62.5},
                                              {0, 99.5},   {20, 99.5},   {0.5, 100}, {19.5, 100}};
    }
    void clipRectangle()
    {
        QFETCH(bool, invertY);
        QFETCH(float, radius);
        QFETCH(QList<QPointF>, points);
        cClip item;
        item.setSize(QSizeF(20, 100));
        item.setInvertY(invertY);
        item.setRadius(radius);
        tNode node = Paint(item);
        const QList<QPointF> got = Points(Geometry(node));
        QCOMPARE(got.size(), points.size());
        for (int i = 0; i < got.size(); ++i)
        {
            // Corner points come out of float arithmetic, hence the small tolerance in place of an
            // exact comparison.
            QVERIFY2(qAbs(got[i].x() - points[i].x()) < 1e-4 && qAbs(got[i].y() - points[i].y()) < 1e-4,
                     qPrintable(QStringLiteral("vertex %1: %2,%3").arg(i).arg(got[i].x()).arg(got[i].y())));
        }
        // The expected points depend on this mode: they come in left and right pairs from top to
        // bottom, and a strip joins neighbouring pairs into a band.
        QCOMPARE(int(Geometry(node)->drawingMode()), int(QSGGeometry::DrawTriangleStrip));
        QVERIFY(!item.IsGeometryDirty());
    }

    // The radius is limited to half the width and half the height.
    void radiusLimits_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<float>("radius");
        QTest::addColumn<float>("limited");
        QTest::newRow("half the width") << 20.0f << 100.0f << 50.0f << 10.0f;
        QTest::newRow("half the height") << 100.0f << 12.0f << 50.0f << 6.0f;
        QTest::newRow("within") << 100.0f << 100.0f << 4.0f << 4.0f;
        // An infinite radius is cut to half the side like any other large value, so it cannot
        // reach the arc arithmetic.
        QTest::newRow("huge") << 100.0f << 100.0f << std::numeric_limits<float>::infinity() << 50.0f;
    }
    void radiusLimits()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(float, radius);
        QFETCH(float, limited);
        cClip item;
        item.setSize(QSizeF(width, height));
        // With the whole height masked, the clamp cuts nothing off and the corners at both ends
        // can be checked.
        item.setCurrentDb(-32767);  // the whole height masked
        item.setRadius(radius);
        tNode node = Paint(item);
        const QList<QPointF> got = Points(Geometry(node));
        // An arc step adds a left and right pair at the top and another at the bottom, so the
        // count grows by four. One step per corner gives the minimum of 8.
        QVERIFY(got.size() >= 8 && got.size() % 4 == 0);
        QVERIFY(qAbs(got[0].x() - limited) < 1e-4);  // the top edge starts after the corner
        QCOMPARE(got[0].y(), 0.0);
        QCOMPARE(got.last().x(), double(width - limited));
        QCOMPARE(got.last().y(), double(height));
    }

    void clipZeroSize()
    {
        cClip item;
        item.setWidth(20);
        tNode node = Paint(item);
        QCOMPARE(Geometry(node)->vertexCount(), 0);
        QVERIFY(item.IsGeometryDirty());
        // Position only, two floats; the layout is right even though no vertex was built.
        QCOMPARE(Geometry(node)->sizeOfVertex(), 8);
    }

    void clipChangesMarkTheGeometry()
    {
        cClip item;
        item.setSize(QSizeF(20, 100));
        tNode node = Paint(item);
        QVERIFY(!item.IsGeometryDirty());
        item.setCurrentDb(-1536);
        QVERIFY(item.IsGeometryDirty());
        QVERIFY(item.IsUpdateNeeded());
        node = Paint(item, std::move(node));
        // The level -1536 masks half the height, so the strip ends at the right edge at y = 50.
        QCOMPARE(Points(Geometry(node)).last(), QPointF(20, 50));
        item.setRadius(2);
        QVERIFY(item.IsGeometryDirty());
    }

    // --- fader meter clip item ---------------------------------------------------
    void faderGeometry_data()
    {
        QTest::addColumn<float>("radius");
        QTest::addColumn<int>("outline");
        QTest::newRow("rectangle") << 0.0f << 4;
        QTest::newRow("radius 0.5") << 0.5f << 8;
        // The number of arc steps for a larger radius is left open: -1 skips the outline count,
        // and the remaining checks work from the count found.
        QTest::newRow("radius 3") << 3.0f << -1;
    }
    void faderGeometry()
    {
        QFETCH(float, radius);
        QFETCH(int, outline);
        cFaderClip item;
        item.setSize(QSizeF(40, 200));  // clip height 75 at 0 dB
        item.setRadius(radius);
        item.setColor(QColor(0, 0, 0, 179));
        item.setKnobColor(QColor(200, 210, 220));
        item.setKnobYPos(60);
        item.setKnobHeight(30);
        item.setKnobStripeYPos(14);
        item.setKnobStripeHeight(2);
        QCOMPARE(item.clipHeight(), 75.0f);
        tNode node = Paint(item);
        const QSGGeometry* g = Geometry(node);
        // One strip holds the outline, the shadow and the knob's lines. Outline and shadow have n
        // vertices each; the fixed 20 are 2 joining vertices between them, 1 after the shadow and
        // 17 for the lines. For a plain rectangle n is 4 and the total 28.
        const int n = (g->vertexCount() - 20) / 2;
        if (outline > 0)
            QCOMPARE(n, outline);
        QCOMPARE(g->vertexCount(), 2 * n + 20);
        // Two floats of position and four colour bytes: 8 + 4.
        QCOMPARE(g->sizeOfVertex(), 12);
        QVERIFY(!item.IsRebuildNeeded());
        const auto* v = g->vertexDataAsColoredPoint2D();
        auto rgba = [&](int i) { return QList<int>{v[i].r, v[i].g, v[i].b, v[i].a}; };

        for (int i = 0; i < n; ++i)
            QCOMPARE(rgba(i), (QList<int>{0, 0, 0, 179}));
        // Repeating the last vertex of one part and the first of the next makes triangles without
        // area, so the strip can jump to the next part without drawing a connection.
        QCOMPARE(v[n].x, v[n - 1].x);
        QCOMPARE(v[n].y, v[n - 1].y);
        // The shadow: the outline clamped into the knob band 60..90.
        for (int i = 0; i < n; ++i)
        {
            const auto& s = v[n + 2 + i];
            QCOMPARE(rgba(n + 2 + i), (QList<int>{50, 50, 50, 64}));
            QCOMPARE(s.x, v[i].x);
            // For the plain rectangle, the outline's y values 0 and 75 become 60 and 75: the
            // shadow covers just the part of the knob that lies in the masked band.
            QCOMPARE(s.y, std::max(60.0f, std::min(v[i].y, 90.0f)));
        }
        QCOMPARE(v[n + 1].x, v[0].x);
        // The knob's lines.
        const int k = 2 * n + 2;
        // Three bars across the full width: the knob's top edge at 60 to 61, the stripe at 60 + 14
        // = 74 to 76, and the bottom edge at 89 to 90. The doubled points at the start and end of
        // a bar are again the joins without area.
        const QList<QPointF> lines = {{0, 60}, {0, 60}, {40, 60}, {0, 61}, {40, 61}, {40, 61},
                                      {0, 74}, {0, 74}, {40, 74}, {0, 76}, {40, 76}, {40, 76},
                                      {0, 89}, {0, 89}, {40, 89}, {0, 90}, {40, 90}};
        for (int i = 0; i < lines.size(); ++i)
        {
            QCOMPARE(QPointF(v[k + 1 + i].x, v[k + 1 + i].y), lines[i]);
            QCOMPARE(rgba(k + 1 + i), (QList<int>{200, 210, 220, 255}));
        }
        QCOMPARE(v[k].x, v[k - 1].x);
    }

    // A knob entirely outside the masked band casts a shadow of no height.
    void knobOutsideTheMask()
    {
        cFaderClip item;
        item.setSize(QSizeF(40, 200));
        item.setKnobYPos(150);
        item.setKnobHeight(30);
        tNode node = Paint(item);
        const auto* v = Geometry(node)->vertexDataAsColoredPoint2D();
        // At 0 dB the mask ends at 75, above the knob band 150 to 180. Clamping lifts the
        // outline's points to the same 150, so the shadow keeps its four vertices but has no area.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(v[4 + 2 + i].y, 150.0f);
    }

    void faderChangesRebuildAtOnce()
    {
        cFaderClip item;
        item.setSize(QSizeF(40, 200));
        tNode node = Paint(item);
        QVERIFY(!item.IsRebuildNeeded());
        QSignalSpy clip(&item, &cFaderMeterClipItem::clipHeightChanged);
        item.setCurrentDb(-1536);
        QCOMPARE(clip.count(), 1);
        QCOMPARE(item.clipHeight(), 100.0f);
        QVERIFY(item.IsRebuildNeeded());
        // Painting between the changes clears the rebuild mark, so that each check below answers
        // for the one setter before it.
        node = Paint(item, std::move(node));
        item.setKnobColor(QColor("red"));
        QVERIFY(item.IsRebuildNeeded());
        node = Paint(item, std::move(node));
        item.setHeight(100);
        // The level still stands at half the range, so the mask follows the height from 100 to 50.
        QCOMPARE(item.clipHeight(), 50.0f);
        QVERIFY(item.IsRebuildNeeded());
        node = Paint(item, std::move(node));
        item.setMinDb(-4000);  // the range alone moves nothing
        QVERIFY(!item.IsRebuildNeeded());
        QCOMPARE(item.clipHeight(), 50.0f);
    }

    void faderWrongNodeAndZeroSize()
    {
        cFaderClip item;
        LogCapture log;
        tNode other(new QSGNode());
        QSGNode* raw = other.get();
        tNode back = Paint(item, std::move(other));
        QCOMPARE(back.get(), raw);
        QCOMPARE(log.count("Could not get geometry node"), 1);
        // After the refused node, a paint without one starts afresh. The item has no size yet, so
        // the new geometry is empty and the rebuild stays pending.
        tNode node = Paint(item);
        QCOMPARE(Geometry(node)->vertexCount(), 0);
        QVERIFY(item.IsRebuildNeeded());
    }
};

QTEST_MAIN(tst_renderitems)
#include "tst_renderitems.moc"
