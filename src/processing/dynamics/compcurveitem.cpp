/*
 * Turns the point lists of a back end into one coloured triangle strip. Changes of data or look,
 * line width included, only request a polish; several of them before the next frame cost one
 * rebuild, in which BuildStrip reads the back end afresh.
 */
#include "processing/dynamics/compcurveitem.h"

using namespace eqgeometry;

cCompCurveItem::cCompCurveItem(QQuickItem* parent) : cStripItem(parent)
{
    connect(this, &cCompCurveItem::coloursChanged, this, &QQuickItem::polish);
}

void cCompCurveItem::setBackEnd(cCompQmlBackEnd* backEnd)
{
    if (mBackEnd == backEnd)
        return;
    // Without this the former back end would go on triggering polishes; mBackEnd is already null
    // if that object was destroyed.
    if (mBackEnd != nullptr)
        disconnect(mBackEnd, nullptr, this, nullptr);
    mBackEnd = backEnd;
    if (backEnd != nullptr)
    {
        connect(backEnd, &cCompQmlBackEnd::yPixelCoordsChanged, this, &QQuickItem::polish);
        connect(backEnd, &cCompQmlBackEnd::yPixelMakeupGainChanged, this, &QQuickItem::polish);
        connect(backEnd, &cCompQmlBackEnd::bypassedChanged, this, &QQuickItem::polish);
    }
    emit backEndChanged();
    polish();
}

void cCompCurveItem::setLineWidth(double width)
{
    if (qFuzzyCompare(width, mLineWidth))
        return;
    mLineWidth = width;
    emit coloursChanged();
}

void cCompCurveItem::SetColour(QColor& member, const QColor& colour)
{
    if (member == colour)
        return;
    member = colour;
    emit coloursChanged();
}

void cCompCurveItem::BuildStrip()
{
    mVertices.clear();
    if (mBackEnd == nullptr)
        return;
    const QList<qreal> xs = mBackEnd->getXPixelCoords();
    const QList<qreal> ys = mBackEnd->getYPixelCoords();
    const qsizetype n = std::min(xs.size(), ys.size());
    // A line needs two points; with fewer the strip stays empty.
    if (n < 2)
        return;
    // Negative for a positive gain, so the second line lies higher.
    const double offset = mBackEnd->yPixelMakeupGain();
    tPolyline curve;
    tPolyline shifted;
    curve.reserve(size_t(n));
    shifted.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
    {
        curve.emplace_back(xs[i], ys[i]);
        shifted.emplace_back(xs[i], ys[i] + offset);
    }
    const bool bypassed = mBackEnd->bypassed();
    const QColor fill = bypassed ? mBypassedFillColor : mFillColor;
    const float width = float(mLineWidth);
    // Later triangles cover earlier ones: base line, fill, then the shifted line, one unit wider.
    // In bypass the shifted line stays, drawn in mBypassedLineColor.
    AddThickLine(mVertices, curve, width, Premultiplied(mBypassedLineColor));
    if (fill.alpha() != 0)
        AddFillStrip(mVertices, curve, float(height()), 0.0f, Premultiplied(fill));
    AddThickLine(mVertices, shifted, width + 1.0f, Premultiplied(bypassed ? mBypassedLineColor : mLineColor));
    // The shifted line may leave the graph at the top.
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, 0), QPointF(1, 0));
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, height()), QPointF(-1, 0));
}
