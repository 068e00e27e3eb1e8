/*
 * Paints analyser bars, peak marks, band backgrounds and an optional curve as coloured triangles,
 * taken from the point lists of a graph item. Changes only set mRepaintRequested; the update tick
 * turns that into polish(), updatePolish builds the vertices in a buffer on the GUI thread, and
 * updatePaintNode copies the buffer into the node. Two flags separate these stages:
 * mRepaintRequested means the buffer is out of date, mGeometryDirty that the node is. Bands
 * without a visible level still write empty quads, so changing levels leave the vertex count alone
 * and the geometry keeps its allocation.
 */
#include "metering/rtagraph/rtabarsitem.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "metering/render/pixels.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "protocol/wire/log.h"
#include "services/update/globalupdate.h"

namespace
{

// A premultiplied colour as the vertex-colour material takes it.
struct sRgba
{
    // The zero defaults make {} fully transparent, which the empty quads and the faded line edges
    // rely on.
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
};

// The vertex-colour material blends premultiplied colours, so each channel is scaled by alpha
// first: red at alpha 128 becomes 128, 0, 0, 128.
sRgba Premultiplied(const QColor& c)
{
    const QRgb p = qPremultiply(c.rgba());
    return {static_cast<unsigned char>(qRed(p)), static_cast<unsigned char>(qGreen(p)),
            static_cast<unsigned char>(qBlue(p)), static_cast<unsigned char>(qAlpha(p))};
}

const sRgba kBlack{0, 0, 0, 255};

// Writes quads as two triangles each.
class cQuadWriter
{
public:
    // The writer neither owns nor bounds the buffer; the caller has to keep the position within
    // it.
    explicit cQuadWriter(QSGGeometry::ColoredPoint2D* v) : mV(v) {}

    // The rectangle [x0, x1] x [y0, y1] in one colour.
    void Rect(int& at, float x0, float y0, float x1, float y1, sRgba c)
    {
        // The corners go in as top left, top right, bottom left, bottom right, the order Quad
        // expects.
        Quad(at, x0, y0, c, x1, y0, c, x0, y1, c, x1, y1, c);
    }

    // A quad that draws nothing, so the vertex count does not depend on
    // what is shown.
    void Empty(int& at) { Quad(at, 0, 0, {}, 0, 0, {}, 0, 0, {}, 0, 0, {}); }

    // Corners a-b on one edge, c-d on the opposite edge (c under a).
    void Quad(int& at, float ax, float ay, sRgba a, float bx, float by, sRgba b, float cx, float cy, sRgba c, float dx,
              float dy, sRgba d)
    {
        QSGGeometry::ColoredPoint2D* v = mV + at;
        // Triangles a-b-c and b-d-c share the edge b-c. The geometry has no indices, so b and c
        // are written twice and a quad costs six vertices. Corners of different colour give a
        // gradient.
        v[0].set(ax, ay, a.r, a.g, a.b, a.a);
        v[1].set(bx, by, b.r, b.g, b.b, b.a);
        v[2].set(cx, cy, c.r, c.g, c.b, c.a);
        v[3].set(bx, by, b.r, b.g, b.b, b.a);
        v[4].set(dx, dy, d.r, d.g, d.b, d.a);
        v[5].set(cx, cy, c.r, c.g, c.b, c.a);
        at += 6;
    }

private:
    QSGGeometry::ColoredPoint2D* mV;
};

}  // namespace

// One side of the graph: its lists, its base line and how its band indices
// compare with the dominant band.
struct cRTABarsItem::sSide
{
    QList<qreal> xs;
    // Levels are fractions of the band height: 0 lies on the base line, 1 at the top.
    QList<qreal> ys;
    QList<qreal> peakYs;
    // The y of the bottom edge; y grows downwards.
    float base = 0;
    bool stereo = false;
    // The index of this side's first band in the interleaved stereo numbering: 0 for left, 1 for
    // right.
    int first = 0;
};

// The buffer is allocated once at its largest size, so a rebuild allocates no vertex memory on the
// GUI thread.
cRTABarsItem::cRTABarsItem(QQuickItem* parent)
    : QQuickItem(parent), mVertices(std::make_unique<QSGGeometry::ColoredPoint2D[]>(kMaxVertices))
{
    setFlag(ItemHasContents, true);
    connect(this, &QQuickItem::visibleChanged, this, &cRTABarsItem::Repaint);
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cRTABarsItem::UpdateTimer);
}

cRTABarsItem::~cRTABarsItem() = default;

void cRTABarsItem::setGraphItem(cRTAGraphItem* item)
{
    if (item == mGraphItem)
        return;
    // Without this the previous graph item would go on requesting repaints.
    if (mGraphItem)
        disconnect(mGraphItem, nullptr, this, nullptr);
    mGraphItem = item;
    if (item)
    {
        connect(item, &cRTAGraphItem::pointListChanged, this, &cRTABarsItem::Repaint);
        connect(item, &cRTAGraphItem::dominantBandChanged, this, &cRTABarsItem::Repaint);
        connect(item, &cRTAGraphItem::showRTAChanged, this, &cRTABarsItem::Repaint);
        connect(item, &QObject::destroyed, this, &cRTABarsItem::Repaint);
    }
    emit graphItemChanged();
    Repaint();
}

// Shared by the switches: an equal value does nothing, a new one is stored before its signal goes
// out, so a handler reads the new state.
void cRTABarsItem::SetFlag(bool& field, bool value, void (cRTABarsItem::*changed)())
{
    if (value == field)
        return;
    field = value;
    emit(this->*changed)();
    Repaint();
}

void cRTABarsItem::setResizing(bool value)
{
    if (value == mResizing)
        return;
    mResizing = value;
    emit resizingChanged();
    // When resizing ends, this request makes the next tick draw the final size; while it lasts,
    // the tick leaves the request standing.
    Repaint();
}

void cRTABarsItem::setLineMode(bool value) { SetFlag(mLineMode, value, &cRTABarsItem::lineModeChanged); }
void cRTABarsItem::setDrawBackground(bool value)
{
    SetFlag(mDrawBackground, value, &cRTABarsItem::drawBackgroundChanged);
}
void cRTABarsItem::setDrawTrack(bool value) { SetFlag(mDrawTrack, value, &cRTABarsItem::drawTrackChanged); }

void cRTABarsItem::setBandOffset(int value)
{
    if (value == mBandOffset)
        return;
    // Dominant bands run 0 ... 255; a larger shift points at no band at all.
    if (value < -kMaxBandOffset || value > kMaxBandOffset)
    {
        // A refused value keeps the old offset and emits no signal.
        LOG_ERROR("Band offset %d refused (-%d ... %d)", value, kMaxBandOffset, kMaxBandOffset);
        return;
    }
    mBandOffset = value;
    emit bandOffsetChanged();
    Repaint();
}

void cRTABarsItem::SetColor(QColor& field, const QColor& value, void (cRTABarsItem::*changed)())
{
    if (value == field)
        return;
    field = value;
    emit(this->*changed)();
    Repaint();
}

void cRTABarsItem::setBackgroundColor(const QColor& color) { SetColor(mBackgroundColor, color); }
void cRTABarsItem::setMeterColor(const QColor& color) { SetColor(mMeterColor, color); }
void cRTABarsItem::setPeakColor(const QColor& color) { SetColor(mPeakColor, color); }
void cRTABarsItem::setDominantColor(const QColor& color) { SetColor(mDominantColor, color); }
void cRTABarsItem::setDominantPeakColor(const QColor& color) { SetColor(mDominantPeakColor, color); }
void cRTABarsItem::setDominantBackgroundColor(const QColor& color) { SetColor(mDominantBackgroundColor, color); }
void cRTABarsItem::setLineColor(const QColor& color) { SetColor(mLineColor, color, &cRTABarsItem::lineColorChanged); }

void cRTABarsItem::Repaint() { mRepaintRequested = true; }

void cRTABarsItem::UpdateTimer()
{
    // A request made while the item is hidden or resizing is kept, not dropped.
    if (mRepaintRequested && !mResizing && isVisible())
    {
        // Cleared before the polish, so a change that arrives later sets it again and gets its own
        // redraw on a following tick.
        mRepaintRequested = false;
        polish();
    }
}

void cRTABarsItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Vertices are in item coordinates, so moving the item needs no rebuild.
    if (newGeometry.size() != oldGeometry.size())
        Repaint();
}

void cRTABarsItem::updatePolish()
{
    // A resize may have begun after the request.
    if (mResizing || !isVisible())
    {
        // Puts the request back, so a later tick tries again.
        mRepaintRequested = true;
        return;
    }
    // Only builds that had something to draw are counted.
    if (BuildVertices())
    {
        ++mPaints;
        emit paintsChanged();
    }
    // Also set when nothing was built: the node must receive the empty buffer, or the old bars
    // would stay on screen.
    mGeometryDirty = true;
    update();
}

bool cRTABarsItem::BuildVertices()
{
    // Stays 0 on the early returns below, which clears the picture.
    mVertexCount = 0;
    // Bars and peak marks in opaque colours never overlap, so the renderer
    // may draw them in its opaque pass, without blending.
    mOpaque = !mLineMode && !mDrawBackground && mMeterColor.alpha() == 255 && mDominantColor.alpha() == 255 &&
              mPeakColor.alpha() == 255 && mDominantPeakColor.alpha() == 255;
    const cRTAGraphItem* item = mGraphItem.data();
    if (!item || !item->pointList())
        return false;
    // With the background on, the bands are still drawn while the analyser is off; BuildSide then
    // leaves the levels empty.
    if (!item->showRTA() && !mDrawBackground)
        return false;
    // One running position serves both sides, so the right side's vertices follow directly after
    // the left's.
    int at = 0;
    sSide left;
    left.xs = item->pointList()->x();
    left.ys = item->pointList()->y();
    left.peakYs = item->maxPointList()->y();
    left.base = item->leftBase();
    left.stereo = item->stereoMode();
    BuildSide(left, at);
    if (item->stereoMode())
    {
        sSide right;
        right.xs = item->pointListR()->x();
        right.ys = item->pointListR()->y();
        right.peakYs = item->maxPointListR()->y();
        right.base = item->rightBase();
        right.stereo = true;
        right.first = 1;
        BuildSide(right, at);
    }
    mVertexCount = at;
    return true;
}

// Writes the vertices of one side from position `at` on. Within a geometry later triangles cover
// earlier ones, so each band goes background, track, frame, bar, peak mark.
void cRTABarsItem::BuildSide(const sSide& side, int& at)
{
    const cRTAGraphItem* item = mGraphItem.data();
    cQuadWriter out(mVertices.get());
    const float height = item->bandHeight();
    const float top = side.base - height;
    const float bottom = top + height;
    // Rounding up makes a band three equal whole-pixel segments: a band width of 10 gives segments
    // of 4 and a band 12 wide.
    const float segment = std::ceil(item->bandWidth() / 3.0f);
    const float safe = 3.0f * segment;
    // What lies outside the item is not drawn, as on a canvas of its size.
    const float limit = pixels::ToFloat(this->height());
    // std::clamp needs its lower bound not above the upper, hence the inner max for a negative
    // item height.
    auto clampY = [limit](float y) { return std::clamp(y, 0.0f, std::max(0.0f, limit)); };
    const bool showRTA = item->showRTA();
    // Band indices start at 0, so -1 matches none while the analyser is off.
    const int dominant = showRTA ? item->dominantBand() + mBandOffset : -1;
    // Lists of another length than the x list count as missing values.
    const int n = std::min(int(side.xs.size()), kMaxBands);
    auto yAt = [&side](int i) { return i < side.ys.size() ? float(side.ys[i]) : 0.0f; };

    if (mLineMode && n > 1)
    {
        const sRgba line = Premultiplied(mLineColor);
        const sRgba clear{};
        float px = float(side.xs[0]);
        // The level is turned over because y grows downwards: with top 100 and height 100, a level
        // of 0.25 lands at y 175.
        float py = top + (1.0f - yAt(0)) * height;
        for (int i = 1; i < n; ++i)
        {
            const float x = float(side.xs[i]);
            const float y = top + (1.0f - yAt(i)) * height;
            const float dx = x - px;
            const float dy = y - py;
            const float length = std::hypot(dx, dy);
            // A new stroke starts where this and the previous value are both
            // at or below the bottom.
            if ((yAt(i) <= 0.0f && yAt(i - 1) <= 0.0f) || !(length > 0.0f))
            {
                // Two empty quads stand in for the two of a drawn segment. The negated length test
                // also catches coinciding points and values that are not a number, before the
                // division by length.
                out.Empty(at);
                out.Empty(at);
            }
            else
            {
                // One pixel wide: full colour on the line, fading to nothing
                // a pixel to either side.
                const float nx = -dy / length;
                // (nx, ny) is the unit vector across the segment; for a horizontal one running
                // right it is (0, 1), one pixel down.
                const float ny = dx / length;
                // The two quads meet on the line itself, where both have full colour, and fade out
                // on their far edges.
                out.Quad(at, px + nx, py + ny, clear, x + nx, y + ny, clear, px, py, line, x, y, line);
                out.Quad(at, px, py, line, x, y, line, px - nx, py - ny, clear, x - nx, y - ny, clear);
            }
            // The previous point advances over gaps too, so a new stroke starts at the
            // neighbouring band.
            px = x;
            py = y;
        }
    }

    // The colours are converted once per side rather than for each band.
    const sRgba background = Premultiplied(mBackgroundColor);
    const sRgba dominantBackground = Premultiplied(mDominantBackgroundColor);
    const sRgba meter = Premultiplied(mMeterColor);
    const sRgba dominantMeter = Premultiplied(mDominantColor);
    const sRgba peak = Premultiplied(mPeakColor);
    const sRgba dominantPeak = Premultiplied(mDominantPeakColor);
    for (int i = 0; i < n; ++i)
    {
        // Since the band width is a whole number, flooring the left edge puts both edges on whole
        // pixels: centre 10.5 and width 12 give 4 to 16.
        const float left = std::floor(float(side.xs[i]) - safe / 2.0f);
        const float right = left + safe;
        // In stereo, left and right bands alternate in the dominant numbering: dominant 7 is band
        // 3 on the right (2 * 3 + 1) and none on the left. In mono it is simply band 7.
        const bool isDominant = (side.stereo ? 2 * i + side.first : i) == dominant;
        if (mDrawBackground)
        {
            out.Rect(at, left, top, right, bottom, isDominant ? dominantBackground : background);
            // The track fills the middle of the three segments.
            if (mDrawTrack)
                out.Rect(at, left + segment, top, left + 2.0f * segment, bottom, kBlack);
            // A one-pixel black frame on the band's edge.
            out.Rect(at, left, top, right, top + 1.0f, kBlack);
            out.Rect(at, left, bottom - 1.0f, right, bottom, kBlack);
            // The side strips leave out the rows that the top and bottom strips already cover.
            out.Rect(at, left, top + 1.0f, left + 1.0f, bottom - 1.0f, kBlack);
            out.Rect(at, right - 1.0f, top + 1.0f, right, bottom - 1.0f, kBlack);
        }
        if (!mLineMode)
        {
            const float y = yAt(i);
            float y0 = top + (1.0f - y) * height;
            // Opaque, the peak mark cannot be drawn over the bar: the bar
            // starts below it instead.
            const float peakY = i < side.peakYs.size() ? float(side.peakYs[i]) : 0.0f;
            // The larger y is the lower one. With top 0 and height 100, level and peak both at 0.8
            // move the bar's start from 20 to 22; with the peak at 0.9 the mark ends at 12 and the
            // bar stays at 20.
            if (mOpaque && item->maxIndicator() && peakY > 0.0f)
                y0 = std::max(y0, top + (1.0f - peakY) * height + 2.0f);
            // A negative level lies below the bottom, and a very low bar can be pushed past it by
            // the peak mark; both give an empty quad.
            if (showRTA && y >= 0.0f && y0 <= bottom)
                out.Rect(at, left, clampY(y0), right, clampY(bottom), isDominant ? dominantMeter : meter);
            else
                out.Empty(at);
        }
        // Peak marks do not depend on the line mode, so they also appear with the curve.
        if (item->maxIndicator())
        {
            const float y = i < side.peakYs.size() ? float(side.peakYs[i]) : 0.0f;
            // Unlike the bar, a peak of exactly 0 draws nothing, so no mark rests on the base
            // line.
            if (showRTA && y > 0.0f)
            {
                const float y0 = top + (1.0f - y) * height;
                // The mark is two pixels high, downwards from the peak. Outside the item both
                // edges clamp to the same y and it vanishes.
                out.Rect(at, left, clampY(y0), right, clampY(y0 + 2.0f), isDominant ? dominantPeak : peak);
            }
            else
                out.Empty(at);
        }
    }
}

QSGNode* cRTABarsItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The cast needs no type check because the node is always one made below.
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node)
    {
        node = new QSGGeometryNode();
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGVertexColorMaterial());
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
        // A new node is empty, so the buffer has to be copied even if it has not changed since the
        // last build.
        mGeometryDirty = true;
    }
    if (mGeometryDirty)
    {
        // Equal values mean the material is in the wrong state, since blending has to be the
        // opposite of opaque. The material is marked only on a real change.
        if (node->material()->flags().testFlag(QSGMaterial::Blending) == mOpaque)
        {
            node->material()->setFlag(QSGMaterial::Blending, !mOpaque);
            node->markDirty(QSGNode::DirtyMaterial);
        }
        QSGGeometry* geometry = node->geometry();
        // Reallocates only when the count changes (band count or flags).
        if (geometry->vertexCount() != mVertexCount)
            geometry->allocate(mVertexCount, 0);
        // The buffer is read without a lock because the GUI thread waits during this call.
        if (mVertexCount > 0)
            std::memcpy(geometry->vertexData(), mVertices.get(),
                        size_t(mVertexCount) * sizeof(QSGGeometry::ColoredPoint2D));
        node->markDirty(QSGNode::DirtyGeometry);
        // Later paints without a new build return the node as it is.
        mGeometryDirty = false;
    }
    return node;
}
