/*
 * Turns pixel polylines into coloured triangle strips that collect in one list. The line, fill and
 * disc builders each fill a strip of their own and hand it to AppendStrip, while ClipTriangleStrip
 * takes a whole strip and returns a cut copy. Fading works by shrinking all four bytes of a
 * premultiplied colour, alpha included, so a faded vertex turns transparent and not dark. Points
 * stay in double precision until they become vertices.
 */
#include "processing/eq/eqgeometry.h"

#include <algorithm>
#include <cmath>

#include "protocol/wire/log.h"

namespace eqgeometry
{
bool StoreScaleMargin(float& field, float margin)
{
    // The range test is negated so that NaN, which fails both comparisons, is refused.
    if (margin == field || !(margin >= 0 && margin <= 65535))
        return false;
    field = margin;
    return true;
}

namespace
{
tVertex Vertex(QPointF p, sRgba c)
{
    tVertex v;
    v.set(float(p.x()), float(p.y()), c.r, c.g, c.b, c.a);
    return v;
}

// v itself when its length is 1, the zero vector when it has none, else v
// scaled to length 1 (lengths in single precision).
QPointF Unit(QPointF v)
{
    const float length = std::hypot(float(v.x()), float(v.y()));
    if (std::fabs(length - 1.0f) <= 1e-5f)
        return v;
    if (length <= 1e-5f)
        return {0, 0};
    return v / double(length);
}

// A quarter turn of d, brought to length 1: (10, 0) gives (0, 1), and a segment of no length gives
// the zero vector.
QPointF Normal(QPointF d) { return Unit(QPointF(-d.y(), d.x())); }

unsigned char Mix(unsigned char a, unsigned char b, double t)
{
    return static_cast<unsigned char>(std::clamp((1.0 - t) * a + t * b, 0.0, 255.0));
}
}  // namespace

sRgba Premultiplied(const QColor& colour)
{
    const QRgb rgba = colour.rgba();
    const int alpha = qAlpha(rgba);
    // With alpha 128 a component of 100 becomes 50 (50.2 truncated).
    const auto scale = [alpha](int component)
    { return static_cast<unsigned char>(double(alpha) / 255.0 * double(component)); };
    return {scale(qRed(rgba)), scale(qGreen(rgba)), scale(qBlue(rgba)), static_cast<unsigned char>(alpha)};
}

sRgba Scaled(sRgba colour, double factor)
{
    // A factor that is not a number scales to nothing.
    const auto scale = [factor](unsigned char byte)
    {
        const double v = double(byte) * factor;
        return static_cast<unsigned char>(v > 0 ? std::min(v, 255.0) : 0.0);
    };
    return {scale(colour.r), scale(colour.g), scale(colour.b), scale(colour.a)};
}

tPolyline ThinPolyline(const tPolyline& points)
{
    tPolyline current = points;
    for (;;)
    {
        if (current.size() < 3)
            return current;
        tPolyline kept;
        kept.reserve(current.size());
        size_t d = 0;
        // A pass tests the points at odd places; the others stay and may be tested once a later
        // pass has shifted their places. Five points on a straight line, evenly spaced, shrink to
        // 0, 2, 4 and then to 0, 4. Both ends survive.
        for (; d + 2 < current.size(); d += 2)
        {
            const QPointF p0 = current[d];
            const QPointF p1 = current[d + 1];
            const QPointF chord = current[d + 2] - p0;
            const QPointF off = p0 - p1;
            // u is where p1 projects onto the chord, so e is the part of the offset at right
            // angles to it. Its squared length is compared, which spares a root.
            const double u = QPointF::dotProduct(off, chord) / QPointF::dotProduct(chord, chord);
            const QPointF e = off - u * chord;
            kept.push_back(p0);
            // A NaN distance (a chord of length 0) fails the test: dropped.
            if (e.x() * e.x() + e.y() * e.y() >= 0.1 * 0.1)
                kept.push_back(p1);
        }
        kept.insert(kept.end(), current.begin() + std::ptrdiff_t(d), current.end());
        if (kept.size() == current.size())
            return kept;
        current.swap(kept);
    }
}

void AppendStrip(tStrip& list, const tStrip& strip)
{
    if (strip.empty())
        return;
    if (!list.empty())
    {
        // A join costs two vertices: 4 in the list and 4 in the strip give 10.
        const tVertex last = list.back();
        list.push_back(last);
        list.push_back(strip.front());
    }
    list.insert(list.end(), strip.begin(), strip.end());
}

void AddThickLine(tStrip& list, const tPolyline& points, float width, sRgba colour)
{
    const size_t n = points.size();
    if (n < 2)
        return;
    const sRgba edge = Scaled(colour, 0.2);
    const double half = double(width) * 0.5;
    for (const double side : {1.0, -1.0})
    {
        tStrip strip;
        strip.reserve(2 * n);
        QPointF previous = points[1] - points[0];
        QPointF normal;
        for (size_t i = 0; i + 1 < n; ++i)
        {
            strip.push_back(Vertex(points[i], colour));
            const QPointF d = points[i + 1] - points[i];
            normal = Normal(d);
            // The mitre is not lengthened at corners: with width 2 and a right angle the edge
            // vertex lies 1 pixel out on the diagonal, about 0.7 from either segment. A line that
            // turns straight back has a zero mitre, and its edge vertex falls on the point. At the
            // first point both normals are the same.
            const QPointF mitre = Unit(side * normal + side * Normal(previous));
            strip.push_back(Vertex(points[i] + mitre * half, edge));
            previous = d;
        }
        strip.push_back(Vertex(points[n - 1], colour));
        strip.push_back(Vertex(points[n - 1] + side * normal * half, edge));
        AppendStrip(list, strip);
    }
}

void AddFillStrip(tStrip& list, const tPolyline& points, float base, float falloff, sRgba colour)
{
    const size_t n = points.size();
    if (n < 2)
        return;
    const sRgba foot = Scaled(colour, 1.0 - double(falloff));
    const double yb = double(base);
    tStrip strip;
    strip.reserve(2 * n + 8);
    for (size_t i = 0; i < n; ++i)
    {
        const QPointF p = points[i];
        strip.push_back(Vertex(p, colour));
        strip.push_back(Vertex(QPointF(p.x(), yb), foot));
        if (i + 1 == n)
            break;
        const QPointF q = points[i + 1];
        // The comparisons are strict, so the divisor below cannot be 0, and a point on the base
        // needs no crossing because its own pair already meets there. From (0, 10) to (10, 30)
        // with base 15 the crossing lies at x = 2.5. Doubling it closes the fill on one side
        // before the other begins.
        if ((p.y() < yb && q.y() > yb) || (p.y() > yb && q.y() < yb))
        {
            const QPointF crossing(p.x() + (q.x() - p.x()) * (yb - p.y()) / (q.y() - p.y()), yb);
            strip.push_back(Vertex(crossing, colour));
            strip.push_back(Vertex(crossing, colour));
        }
    }
    AppendStrip(list, strip);
}

tPolyline HandleRing(QPointF centre, double radius)
{
    tPolyline ring;
    ring.reserve(38);
    // The angle is a running sum, so the number of points depends on both constants and on
    // rounding. AddDragHandle takes the ring in pairs and would leave out the last point of an odd
    // number.
    for (double theta = 0; theta < 6.2831854; theta += 0.1745329277777778)
        ring.emplace_back(centre.x() + radius * std::cos(theta), centre.y() + radius * std::sin(theta));
    ring.push_back(ring.front());
    return ring;
}

void AddDragHandle(tStrip& list, QPointF centre, double radius, float lineWidth, sRgba line, bool selected, sRgba fill)
{
    const tPolyline ring = HandleRing(centre, radius);
    AddThickLine(list, ring, lineWidth, line);
    if (!selected)
        return;
    // The centre after every second ring point, the point before it
    // doubled: c, p0, p1, p1, c, p2, p3, p3, c, ...
    tStrip disc;
    disc.reserve(2 * ring.size() + 1);
    disc.push_back(Vertex(centre, fill));
    // c, p0, p1 is one wedge and p1, c, p2 the next; the triangles in between repeat a vertex and
    // have no area.
    for (size_t k = 0; k + 1 < ring.size(); k += 2)
    {
        disc.push_back(Vertex(ring[k], fill));
        disc.push_back(Vertex(ring[k + 1], fill));
        disc.push_back(Vertex(ring[k + 1], fill));
        disc.push_back(Vertex(centre, fill));
    }
    AppendStrip(list, disc);
}

namespace
{
struct sClipLine
{
    QPointF q;
    QPointF d;
    // Positive means cut away. For direction (1, 0) through y = 50, a vertex at y = 40 gives 10
    // and goes, one at y = 60 gives -10 and stays.
    double Side(const tVertex& v) const { return d.y() * (v.x - q.x()) - d.x() * (v.y - q.y()); }

    // Where the edge a -> b meets the line, colours interpolated.
    tVertex Cross(const tVertex& a, const tVertex& b) const
    {
        const double ex = double(b.x) - a.x;
        const double ey = double(b.y) - a.y;
        const double denominator = d.y() * ex - d.x() * ey;
        // Equal to Side(a) / (Side(a) - Side(b)): sides of 10 and -30 give t = 0.25.
        double t = (d.y() * (q.x() - a.x) - d.x() * (q.y() - a.y)) / denominator;
        if (denominator == 0 || !(t >= 0 && t <= 1))
        {
            LOG_ERROR("Problem getting intersection");
            // The inside end stands for the crossing.
            t = Side(a) > 0 ? 1.0 : 0.0;
        }
        tVertex x;
        x.set(float(a.x + t * ex), float(a.y + t * ey), Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t),
              Mix(a.a, b.a, t));
        return x;
    }
};
}  // namespace

tStrip ClipTriangleStrip(const tStrip& strip, QPointF point, QPointF direction)
{
    if (strip.size() <= 2)
        return strip;
    const sClipLine line{point, direction};
    tStrip out;
    out.reserve(strip.size() + strip.size() / 2);
    const size_t windows = strip.size() - 2;
    for (size_t i = 0; i < windows; ++i)
    {
        const tVertex& v0 = strip[i];
        const tVertex& v1 = strip[i + 1];
        const tVertex& v2 = strip[i + 2];
        // A window writes the start of its clipped triangle and leaves the rest to the next
        // window, which begins at v1. The last window has no successor and adds the closing
        // vertices itself.
        const bool last = i + 1 == windows;
        // Bits 1, 2 and 4 mark v0, v1 and v2 as outside; a vertex on the line counts as inside.
        // The cases below call Cross for edges whose ends differ in this.
        const int outside = (line.Side(v0) > 0 ? 1 : 0) | (line.Side(v1) > 0 ? 2 : 0) | (line.Side(v2) > 0 ? 4 : 0);
        switch (outside)
        {
            case 0:
                out.push_back(v0);
                if (last)
                    out.insert(out.end(), {v1, v2});
                break;
            case 1:
                // What remains is a quad. With the v1 and v2 that follow, the strip reads x01, v1,
                // x02, v1, v2: the middle triangle is flat and the outer two cover the quad.
                out.insert(out.end(), {line.Cross(v0, v1), v1, line.Cross(v0, v2)});
                if (last)
                    out.insert(out.end(), {v1, v2});
                break;
            case 2:
                out.insert(out.end(), {v0, line.Cross(v0, v1), v2});
                if (last)
                    out.insert(out.end(), {line.Cross(v1, v2), v2});
                break;
            case 3:
            {
                const tVertex x02 = line.Cross(v0, v2);
                // The strip comes back inside here; the doubled vertex keeps the triangles that
                // bridge the gap flat.
                out.insert(out.end(), {x02, x02});
                if (last)
                    out.insert(out.end(), {line.Cross(v1, v2), v2});
                break;
            }
            case 4:
                out.insert(out.end(), {v0, v1, line.Cross(v0, v2)});
                if (last)
                    out.insert(out.end(), {v1, line.Cross(v1, v2)});
                break;
            case 5:
                out.push_back(line.Cross(v0, v1));
                if (last)
                    out.insert(out.end(), {v1, line.Cross(v1, v2)});
                break;
            case 6:
            {
                const tVertex x02 = line.Cross(v0, v2);
                // The strip leaves here, with its end doubled for the same reason. The triangle is
                // already complete, so the last window adds nothing.
                out.insert(out.end(), {v0, line.Cross(v0, v1), x02, x02});
                break;
            }
            default: break;
        }
    }
    return out;
}
}  // namespace eqgeometry
