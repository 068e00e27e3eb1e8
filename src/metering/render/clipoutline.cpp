/*
 * Turns a meter level into the height of its masked band and prepares the rounded outline for it.
 * The constructor limits the radius and picks the arc step count once; VertexCount and Write then
 * both rely on that count.
 */
#include "metering/render/clipoutline.h"

#include <cstdint>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kMinArcRadius = 0.1f;
constexpr float kArcTolerance = 0.2f;
}  // namespace

float MeterClipHeight(int currentDb, int minDb, int maxDb, float height)
{
    float h;
    if (maxDb == minDb)
    {
        // An empty range: the level is above it (no mask) or not.
        h = currentDb >= maxDb ? 0.0f : height;
    }
    else
    {
        // Widening to 64 bits first keeps the differences from overflowing. With -7680 to 4608 and
        // a level of 0 the ratio is 7680 / 12288 = 0.625, so 0.375 of the height is masked.
        const float ratio = float(int64_t(currentDb) - minDb) / float(int64_t(maxDb) - minDb);
        h = (1.0f - ratio) * height;
    }
    if (!(h > 0.0f))  // NaN too
        h = 0.0f;
    if (h > height)
        h = height;
    return h;
}

float ClipOutlineArcStep(int steps) { return kPi / (2.0f * float(steps)); }

sClipOutline::sClipOutline(float w, float h, float clipHeight, float r, bool invert)
    : width(w), height(h), clip(clipHeight), invertY(invert)
{
    if (r != 0.0f)
    {
        r = std::min(r, w * 0.5f);
        r = std::min(r, h * 0.5f);
    }
    if (!(r >= kMinArcRadius))
        return;
    // A chord spanning 2a strays r * (1 - cos a) from its arc, so a is the half step that reaches
    // the tolerance. For r = 10, a is about 0.2003 and n = ceil(3.92) = 4.
    const float a = std::acos(std::max(-1.0f, 1.0f - kArcTolerance / r));
    const float n = std::ceil(kPi / (4.0f * a));
    radius = r;
    steps = n >= 1.0f && n <= float(kMaxArcSteps) ? int(n) : kMaxArcSteps;
}
