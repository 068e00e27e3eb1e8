/*
 * Turns a point list into one triangle strip, in item coordinates, for the scene graph. Setters
 * never build anything themselves: they request a polish, directly or through styleChanged, so
 * several changes can share one rebuild. BuildStrip then thins the points, adds the fill for the
 * mode, lays the line over it and clips the result.
 */
#include "processing/fx/mbccurveitem.h"

#include <algorithm>

using namespace eqgeometry;

cMBCCurveItem::cMBCCurveItem(QQuickItem* parent) : cStripItem(parent)
{
    connect(this, &cMBCCurveItem::styleChanged, this, &QQuickItem::polish);
}

void cMBCCurveItem::setPoints(cQMLPointList* points)
{
    if (points == mPoints)
        return;
    // Only the old list's connections to this item are cut, so a list that has been replaced can
    // no longer request a polish.
    if (mPoints)
        disconnect(mPoints, nullptr, this, nullptr);
    mPoints = points;
    if (points != nullptr)
        connect(points, &cQMLPointList::pointsChanged, this, &QQuickItem::polish);
    emit pointsChanged();
    polish();
}

void cMBCCurveItem::setMode(eMode mode)
{
    if (mode == mMode)
        return;
    mMode = mode;
    emit styleChanged();
}

void cMBCCurveItem::setLineColor(const QColor& colour)
{
    if (colour == mLineColor)
        return;
    mLineColor = colour;
    emit styleChanged();
}

void cMBCCurveItem::setFillColor(const QColor& colour)
{
    if (colour == mFillColor)
        return;
    mFillColor = colour;
    emit styleChanged();
}

void cMBCCurveItem::setLineWidth(double width)
{
    // The negated range test also rejects NaN, for which both comparisons are false.
    if (qFuzzyCompare(width, mLineWidth) || !(width >= 0 && width <= 100))
        return;
    mLineWidth = width;
    emit styleChanged();
}

// Splits the outline where x stops growing, reverses the second part so that both curves run left
// to right, and walks the x values of both in order, emitting an upper and a lower vertex at each.
// With x values 0, 1, 2, 2, 1, 0 the turn is index 2, the upper curve is points 0-2 and the lower
// one points 5, 4, 3.
void cMBCCurveItem::AddOutlineFill(tStrip& list, const tPolyline& outline, sRgba colour)
{
    // The turn: the first point after which x stops growing.
    size_t turn = 0;
    while (turn + 1 < outline.size() && outline[turn + 1].x() > outline[turn].x())
        ++turn;
    // Without at least two points before the turn and one after it there is no region to fill.
    if (turn == 0 || turn + 1 >= outline.size())
        return;
    const tPolyline upper(outline.begin(), outline.begin() + qsizetype(turn) + 1);
    const tPolyline lower(outline.rbegin(), outline.rend() - qsizetype(turn) - 1);
    // y of a curve (x ascending) at x, linear between its points.
    const auto at = [](const tPolyline& curve, size_t& i, double x)
    {
        // The index is kept between calls and only moves forward, so the queried x values must not
        // decrease.
        while (i + 2 < curve.size() && curve[i + 1].x() < x)
            ++i;
        const QPointF a = curve[i];
        const QPointF b = curve[std::min(i + 1, curve.size() - 1)];
        // Avoids a division by zero on a vertical step and at the curve's last point.
        if (b.x() <= a.x())
            return a.y();
        // The clamp holds the end value where one curve is shorter than the other.
        const double t = std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0);
        return a.y() + t * (b.y() - a.y());
    };
    tStrip strip;
    size_t iu = 0;
    size_t il = 0;
    size_t nu = 0;
    size_t nl = 0;
    const auto vertex = [colour](double x, double y)
    {
        tVertex v;
        v.set(float(x), float(y), colour.r, colour.g, colour.b, colour.a);
        return v;
    };
    // Every x of either curve, in order.
    while (nu < upper.size() || nl < lower.size())
    {
        double x;
        if (nl >= lower.size() || (nu < upper.size() && upper[nu].x() <= lower[nl].x()))
            x = upper[nu++].x();
        else
            x = lower[nl++].x();
        // An x that both curves share gives one vertex pair. The comparison is made in float, as
        // the vertex stores it, so values that differ only in double precision are merged too.
        if (!strip.empty() && strip.back().x == float(x))
            continue;
        strip.push_back(vertex(x, at(upper, iu, x)));
        strip.push_back(vertex(x, at(lower, il, x)));
    }
    AppendStrip(list, strip);
}

void cMBCCurveItem::BuildStrip()
{
    mVertices.clear();
    if (!mPoints)
        return;
    const QList<qreal> xs = mPoints->x();
    const QList<qreal> ys = mPoints->y();
    // Lists of unequal length are cut to the shorter one, and a single point draws nothing.
    const qsizetype n = std::min(xs.size(), ys.size());
    if (n < 2)
        return;
    tPolyline curve;
    curve.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        curve.emplace_back(xs[i], ys[i]);
    // One point per pixel column is far more than the rasteriser needs.
    curve = ThinPolyline(curve);
    const sRgba fill = Premultiplied(mFillColor);
    switch (mMode)
    {
        case FILL_TO_BOTTOM:
            if (mFillColor.alpha() != 0)
                AddFillStrip(mVertices, curve, float(height()), 0.0f, fill);
            break;
        case FILL_OUTLINE:
            if (mFillColor.alpha() != 0)
                AddOutlineFill(mVertices, curve, fill);
            break;
        case LINE: break;
    }
    // Appended after the fill, so that the line is drawn on top of it.
    if (mLineWidth > 0 && mLineColor.alpha() != 0)
        AddThickLine(mVertices, curve, float(mLineWidth), Premultiplied(mLineColor));
    // The two clips follow the top and bottom edges in opposite directions, leaving what lies
    // between them; the left and right sides are not clipped here.
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, 0), QPointF(1, 0));
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, height()), QPointF(-1, 0));
}
