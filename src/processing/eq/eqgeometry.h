// The pixel geometry every curve item shares: the thinning of a pixel
// polyline, and the builders of one growing triangle strip of coloured
// vertices (thick lines that fade to their edges, fills down to a base
// line, drag-handle rings and discs) with its clipping against a line.
//
// Pure functions of their arguments: no item, no window, any thread.
// Colours are premultiplied by their alpha with truncation; a strip joins
// the list through a copy of the list's last vertex and its own first
// vertex, so that the joins are degenerate triangles.
#pragma once

#include <QColor>
#include <QPointF>
#include <QSGGeometry>
#include <vector>

namespace eqgeometry
{
using tVertex = QSGGeometry::ColoredPoint2D;
using tPolyline = std::vector<QPointF>;
using tStrip = std::vector<tVertex>;

// A colour as the vertices carry it.
struct sRgba
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
    bool operator==(const sRgba&) const = default;
};

// r, g and b each become truncation(alpha / 255 * component); alpha stays.
sRgba Premultiplied(const QColor& colour);
// Every byte times `factor`, truncated and limited to 0 ... 255.
sRgba Scaled(sRgba colour, double factor);

// Stores a scale margin of a graph when it differs and lies in the 16-bit
// pixel range (not a number is refused); true when it was stored.
bool StoreScaleMargin(float& field, float margin);

// Drops the points that lie less than 0.1 pixel off the chord of their
// neighbours, pass after pass until a pass drops nothing.  Fewer than three
// points come back unchanged.
tPolyline ThinPolyline(const tPolyline& points);

// Appends `strip` to `list`, joined by degenerate triangles.
void AppendStrip(tStrip& list, const tStrip& strip);

// A line of `width` pixels through the points, full colour in the middle and
// 20 % at both edges: two strips, one per side.  Fewer than two points draw
// nothing.
void AddThickLine(tStrip& list, const tPolyline& points, float width, sRgba colour);
// The area between the points and the horizontal line y = base, the colour
// scaled by (1 - falloff) at the base; a segment crossing the base gets the
// crossing point twice.  Fewer than two points draw nothing.
void AddFillStrip(tStrip& list, const tPolyline& points, float base, float falloff, sRgba colour);

// The 37 ring points of a drag handle (angle step 10 degrees) and the first
// one again.
tPolyline HandleRing(QPointF centre, double radius);
// The ring as a thick line, and when `selected` a filled disc after it.
void AddDragHandle(tStrip& list, QPointF centre, double radius, float lineWidth, sRgba line, bool selected, sRgba fill);

// The part of a triangle strip on the side s <= 0 of the line through
// `point` with direction `direction`, s(V) = D.y (V.x - Q.x) - D.x (V.y - Q.y),
// cut at the line with interpolated colours.  Two vertices or fewer come
// back unchanged.
tStrip ClipTriangleStrip(const tStrip& strip, QPointF point, QPointF direction);
}  // namespace eqgeometry
