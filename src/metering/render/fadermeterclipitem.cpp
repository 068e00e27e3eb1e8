/*
 * Draws a meter mask, the knob's shadow on it and the knob's lines as a single strip. Property
 * setters emit their change signals, most of which lead to SetGeometryDirty, which raises mRebuild
 * and requests a repaint. The scene graph then calls updatePaintNode, where BuildGeometry rewrites
 * all vertices from the current properties. Level and item height act indirectly, through the clip
 * height that UpdateClipHeight derives from them.
 */
#include "metering/render/fadermeterclipitem.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>

#include "metering/render/clipoutline.h"
#include "protocol/wire/log.h"

namespace
{

// The vertex-colour material takes premultiplied colours.
struct sRgba
{
    unsigned char r, g, b, a;
};

// qPremultiply scales the colour channels by alpha: white at alpha 128 becomes 128, 128, 128, 128.
// Without this a translucent mask would blend too brightly.
sRgba Premultiplied(const QColor& c)
{
    const QRgb p = qPremultiply(c.rgba());
    return {uchar(qRed(p)), uchar(qGreen(p)), uchar(qBlue(p)), uchar(qAlpha(p))};
}

// Float properties compare exactly; a NaN always counts as a change.
template <class T>
bool Store(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

cFaderMeterClipItem::cFaderMeterClipItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // The dB signals are absent from this list because they do not feed the vertices directly: a
    // new level arrives here as clipHeightChanged, and only if the computed height really differs.
    for (auto signal : {&cFaderMeterClipItem::radiusChanged, &cFaderMeterClipItem::invertYChanged,
                        &cFaderMeterClipItem::clipHeightChanged, &cFaderMeterClipItem::colorChanged,
                        &cFaderMeterClipItem::knobHeightChanged, &cFaderMeterClipItem::knobStripeHeightChanged,
                        &cFaderMeterClipItem::knobYPosChanged, &cFaderMeterClipItem::knobStripeYPosChanged,
                        &cFaderMeterClipItem::knobColorChanged})
        connect(this, signal, this, &cFaderMeterClipItem::SetGeometryDirty);
    connect(this, &QQuickItem::widthChanged, this, &cFaderMeterClipItem::SetGeometryDirty);
    connect(this, &QQuickItem::heightChanged, this, &cFaderMeterClipItem::SetHeightDirty);
}

void cFaderMeterClipItem::setRadius(float radius)
{
    // A NaN passes this test unchanged, and sClipOutline then falls back to the rectangle.
    if (Store(mRadius, radius < 0 ? 0.0f : radius))
        emit radiusChanged();
}

void cFaderMeterClipItem::setInvertY(bool invertY)
{
    if (Store(mInvertY, invertY))
        emit invertYChanged();
}

void cFaderMeterClipItem::setClipHeight(float clipHeight)
{
    if (Store(mClipHeight, clipHeight))
        emit clipHeightChanged();
}

void cFaderMeterClipItem::setColor(const QColor& color)
{
    if (!Store(mColor, color))
        return;
    emit colorChanged();
    update();
}

void cFaderMeterClipItem::setKnobHeight(float height)
{
    if (Store(mKnobHeight, height))
        emit knobHeightChanged();
}

void cFaderMeterClipItem::setKnobStripeHeight(float height)
{
    if (Store(mKnobStripeHeight, height))
        emit knobStripeHeightChanged();
}

void cFaderMeterClipItem::setKnobYPos(float y)
{
    if (Store(mKnobYPos, y))
        emit knobYPosChanged();
}

void cFaderMeterClipItem::setKnobStripeYPos(float y)
{
    if (Store(mKnobStripeYPos, y))
        emit knobStripeYPosChanged();
}

void cFaderMeterClipItem::setMinDb(int minDb)
{
    if (Store(mMinDb, minDb))
        emit minDbChanged();
}

void cFaderMeterClipItem::setMaxDb(int maxDb)
{
    if (Store(mMaxDb, maxDb))
        emit maxDbChanged();
}

void cFaderMeterClipItem::setCurrentDb(int currentDb)
{
    if (!Store(mCurrentDb, currentDb))
        return;
    emit currentDbChanged();
    UpdateClipHeight();
}

void cFaderMeterClipItem::setKnobColor(const QColor& color)
{
    if (!Store(mKnobColor, color))
        return;
    emit knobColorChanged();
    update();
}

void cFaderMeterClipItem::SetGeometryDirty()
{
    mRebuild = true;
    update();
}

void cFaderMeterClipItem::SetHeightDirty()
{
    // The clip height is a share of the item height, so it has to be recomputed before the
    // rebuild. The rebuild is requested even if the clip height stays the same, as the outline
    // itself depends on the item height.
    UpdateClipHeight();
    SetGeometryDirty();
}

void cFaderMeterClipItem::UpdateClipHeight()
{
    // Overwrites whatever setClipHeight stored before, since both write the same field.
    const float h = MeterClipHeight(mCurrentDb, mMinDb, mMaxDb, float(height()));
    if (Store(mClipHeight, h))
        emit clipHeightChanged();
}

QSGNode* cFaderMeterClipItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The static_cast below is valid only for a geometry node, so another type is handed back
    // untouched.
    if (oldNode && oldNode->type() != QSGNode::GeometryNodeType)
    {
        LOG_ERROR("Could not get geometry node");
        return oldNode;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node)
    {
        // The three vertices are a placeholder, as BuildGeometry allocates the real number. The
        // index count of 0 means that the strip is drawn in vertex order.
        auto* geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 3, 0, QSGGeometry::UnsignedShortType);
        geometry->setLineWidth(1.0f);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node = new QSGGeometryNode();
        node->setGeometry(geometry);
        // With this flag and OwnsMaterial the node deletes both objects itself, so the item keeps
        // no pointer to them.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial());
        node->setFlag(QSGNode::OwnsMaterial);
        // A fresh node has no usable vertices yet, even if the properties have not changed since
        // the last build.
        mRebuild = true;
    }
    if (mRebuild)
    {
        BuildGeometry(node->geometry());
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return node;
}

void cFaderMeterClipItem::BuildGeometry(QSGGeometry* geometry)
{
    const float w = float(width());
    const float h = float(height());
    // Written as negated comparisons so that a NaN size also ends here. mRebuild stays set on this
    // path, so the next paint tries again.
    if (!(w > 0) || !(h > 0))
    {
        geometry->allocate(0, 0);
        return;
    }
    const sClipOutline outline(w, h, mClipHeight, mRadius, mInvertY);
    const int n = outline.VertexCount();
    // n mask vertices, 2 that bridge to the shadow, n shadow vertices and 18 for the three knob
    // bars. The plain rectangle has n = 4 and needs 28.
    geometry->allocate(2 * n + 20, 0);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();

    const sRgba mask = Premultiplied(mColor);
    // Write fills the strip from both ends towards the middle, so the vertices may be read back
    // only after it has returned.
    outline.Write([v, mask](int i, float x, float y) { v[i].set(x, y, mask.r, mask.g, mask.b, mask.a); });
    // Repeating the last mask vertex, and then the first shadow vertex, yields triangles without
    // area. The strip can thus jump to the next shape without drawing a connection.
    v[n] = v[n - 1];

    // The shadow: the outline squeezed into the knob's band.
    const float bandTop = mKnobYPos;
    const float bandBottom = mKnobYPos + mKnobHeight;
    auto shadow = [&](int to, int from)
    {
        // Vertices outside the band are moved onto its nearest edge, which flattens the triangles
        // there to nothing. With a band from 40 to 60, an outline from y = 0 to 50 gives a shadow
        // from 40 to 50. If the mask ends above the knob, no shadow remains.
        const float y = std::max(bandTop, std::min(v[from].y, bandBottom));
        v[to].set(v[from].x, y, kShadowRed, kShadowGreen, kShadowBlue, kShadowAlpha);
    };
    shadow(n + 1, 0);
    for (int i = 0; i < n; ++i)
        shadow(n + 2 + i, i);

    // The knob's top line, stripe and bottom line.
    const sRgba knob = Premultiplied(mKnobColor);
    // The first index after the mask, the bridge and the shadow. Each bar below uses six vertices:
    // the previous vertex again, its own first corner twice, then the other three corners.
    const int k = 2 * n + 2;
    const float y0 = mKnobYPos;
    const float stripeTop = y0 + mKnobStripeYPos;
    const float stripeBottom = stripeTop + mKnobStripeHeight;
    const float knobBottom = y0 + mKnobHeight;
    auto put = [&](int i, float x, float y) { v[i].set(x, y, knob.r, knob.g, knob.b, knob.a); };
    auto repeat = [&](int i) { v[i] = v[i - 1]; };
    repeat(k);
    put(k + 1, 0, y0);
    repeat(k + 2);
    put(k + 3, w, y0);
    put(k + 4, 0, y0 + 1);
    put(k + 5, w, y0 + 1);
    repeat(k + 6);
    put(k + 7, 0, stripeTop);
    repeat(k + 8);
    put(k + 9, w, stripeTop);
    put(k + 10, 0, stripeBottom);
    put(k + 11, w, stripeBottom);
    repeat(k + 12);
    put(k + 13, 0, knobBottom - 1);
    repeat(k + 14);
    put(k + 15, w, knobBottom - 1);
    put(k + 16, 0, knobBottom);
    put(k + 17, w, knobBottom);
    // Cleared only after a complete build, so an update without property changes reuses the
    // vertices.
    mRebuild = false;
}
