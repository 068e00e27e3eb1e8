// The mask of a level meter: the band above the level (or below it, with
// invertY), as a triangle strip of horizontal vertex pairs, with rounded
// corners of the given radius.  Shared by the two meter clip items.
#pragma once

#include <algorithm>
#include <cmath>

// The height of the masked band for a level within [minDb, maxDb] (all in
// 1/256 dB) on an item of the given height: 0 at or above maxDb, the whole
// height at or below minDb, never NaN.
float MeterClipHeight(int currentDb, int minDb, int maxDb, float height);

struct sClipOutline
{
    // Each arc step deviates by at most about 0.2 pixel from the true arc;
    // more steps than this per quarter circle look no different.
    static constexpr int kMaxArcSteps = 1024;

    float width = 0;
    float height = 0;
    float clip = 0;
    bool invertY = false;
    float radius = 0;  // after the limits; 0 draws the rectangle
    int steps = 0;     // arc steps per quarter circle; 0 for the rectangle

    // radius is limited to half the width and half the height; a radius
    // below 0.1 (or NaN) draws the rectangle, since the arc step is not
    // defined for it.
    sClipOutline(float w, float h, float clipHeight, float radius, bool invert);

    int VertexCount() const { return steps == 0 ? 4 : 4 * steps + 4; }

    // Calls put(index, x, y) for every vertex of the strip.
    template <class F>
    void Write(F&& put) const;
};

float ClipOutlineArcStep(int steps);

template <class F>
void sClipOutline::Write(F&& put) const
{
    const float w = width;
    const float h = height;
    const float c = clip;
    if (steps == 0)
    {
        const float top = invertY ? h - c : 0.0f;
        const float bottom = invertY ? h : c;
        put(0, 0.0f, top);
        put(1, w, top);
        put(2, 0.0f, bottom);
        put(3, w, bottom);
        return;
    }
    const int n = steps;
    const float r = radius;
    const float step = ClipOutlineArcStep(n);
    for (int j = 0; j <= n; ++j)
    {
        const float theta = float(j) * step;
        const float d = r - r * std::cos(theta);
        const float s = r - r * std::sin(theta);
        float top;
        float bottom;
        if (invertY)
        {
            top = std::max(h - c, d);
            bottom = std::max(h - c, h - d);
        }
        else
        {
            top = std::min(c, d);
            bottom = std::min(c, h - d);
        }
        put(2 * j, s, top);
        put(2 * j + 1, w - s, top);
        put(4 * n + 2 - 2 * j, s, bottom);
        put(4 * n + 3 - 2 * j, w - s, bottom);
    }
}
