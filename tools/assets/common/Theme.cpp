/*
 * Draws the emblem from distance functions: negative inside a stroke, positive outside, in units
 * of half the emblem's size. Taking the minimum of several distances unites their shapes. shape()
 * evaluates the result at each pixel and turns it into coverage, so the public functions differ
 * just in which arcs they combine and how thick these are.
 */
#include "tools/assets/common/Theme.h"

#include <cmath>

namespace Morvu::assets::theme {
namespace {

constexpr float Pi = 3.14159265f;

// Distance from an arc of radius r (thickness t) with a gap of `gap` radians
// centred on angle `gapAt`.
float arcDistance(float x, float y, float r, float t, float gapAt, float gap)
{
    const float d = std::fabs(std::sqrt(x * x + y * y) - r) - t * 0.5f;
    float a = std::atan2(y, x) - gapAt;
    // Brings the angle into -Pi..Pi, so a gap lying across the atan2 seam is still recognised:
    // -6.05 becomes about 0.23.
    a = std::remainder(a, 2.0f * Pi);
    if (std::fabs(a) >= gap * 0.5f)
        return d;
    // Inside the gap: distance to the nearer arc end (a rounded cap).
    const float e1 = gapAt + gap * 0.5f, e2 = gapAt - gap * 0.5f;
    const float c1 = std::hypot(x - r * std::cos(e1), y - r * std::sin(e1));
    const float c2 = std::hypot(x - r * std::cos(e2), y - r * std::sin(e2));
    return std::min(c1, c2) - t * 0.5f;
}

template <class Distance>
Mask shape(int size, Distance distance)
{
    Mask out(size, size);
    const float c = float(size) * 0.5f;
    const float unit = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres and flips y to point up, as the arc angles expect. At size 210
            // the first column lies at -104.5 / 105, about -0.995.
            const float px = (float(x) + 0.5f - c) / unit, py = (c - float(y) - 0.5f) / unit;
            // Scaling back to pixels keeps the edge equally sharp at every size.
            out.at(x, y) = coverage(distance(px, py) * unit);
        }
    return out;
}

float arcDistance(float x, float y, const EmblemArc& arc, float turn)
{
    return arcDistance(x, y, arc.radius, arc.thickness, turn + arc.gapAt, arc.gap);
}

float outerArcs(float x, float y, float turn)
{
    const float a = arcDistance(x, y, EmblemOuter, turn);
    const float c = arcDistance(x, y, EmblemInner, turn);
    const float dot = std::sqrt(x * x + y * y) - EmblemDotRadius;
    return std::min({a, c, dot});
}

float middleArc(float x, float y, float turn) { return arcDistance(x, y, EmblemMiddle, turn); }

} // namespace

Mask emblem(int size, float turn)
{
    return shape(size, [turn](float x, float y) { return std::min(outerArcs(x, y, turn), middleArc(x, y, turn)); });
}

Mask emblemAccent(int size, float turn)
{
    return shape(size, [turn](float x, float y) { return middleArc(x, y, turn); });
}

Mask smallEmblem(int size, float turn, float stroke, bool accentOnly)
{
    const auto arc = [turn, stroke](float x, float y, const EmblemArc& a) {
        return arcDistance(x, y, a.radius, stroke, turn + a.gapAt, a.gap);
    };
    if (accentOnly)
        return shape(size, [&](float x, float y) { return arc(x, y, EmblemMiddle); });
    return shape(size, [&](float x, float y) {
        // A 12 pixel emblem with strokes of 1.25 pixels has stroke 0.208, which then replaces the
        // dot radius of 0.13.
        const float dot = std::sqrt(x * x + y * y) - std::max(EmblemDotRadius, stroke);
        return std::min({arc(x, y, EmblemOuter), arc(x, y, EmblemMiddle), dot});
    });
}

} // namespace Morvu::assets::theme
