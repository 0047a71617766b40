// Wireframe: edge stages that turn polygon edges with their flag set into
// lines, the z-range and screen clippers for lines, and the anti-aliased line
// rasteriser.
#include "render/Fixed.h"
#include "render/Stages.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Morvu::stages {

namespace {

constexpr float NearZ = 1.0f;
constexpr float FarZ = 65535.0f;

// Moves (x, y, z) along the line from the other end to depth `target`.
void moveToDepth(float& x, float& y, float& z, float ox, float oy, float oz, float target)
{
    const float t = (target - oz) / (z - oz);
    x = ox + t * (x - ox);
    y = oy + t * (y - oy);
    z = target;
}

// The line's rectangle: one pixel inside the viewport, because the
// rasteriser touches a second pixel beside each one, and never closer than
// that to the target's edges either (the stepping may round a hair past an
// end, which must not carry it off the target).
struct LineBounds {
    float xMin, xMax, yMin, yMax;
};

LineBounds lineBounds()
{
    const RenderState& s = renderState;
    return {std::max(s.left + 1.0f, 1.0f), std::min(s.right - 1.0f, float(s.width - 2)),
            std::max(s.top + 1.0f, 1.0f), std::min(s.bottom - 1.0f, float(s.height - 2))};
}

int outcode(const LineBounds& r, float x, float y)
{
    int code = 0;
    if (x < r.xMin)
        code |= 8;
    else if (x > r.xMax)
        code |= 4;
    if (y < r.yMin)
        code |= 2;
    else if (y > r.yMax)
        code |= 1;
    return code;
}

} // namespace

void polygonEdges(int count, Vertex** list)
{
    const Line2DStage line = renderState.stages.line2D;
    for (int i = 0; i + 1 < count; ++i)
        if (list[i]->edgeFlag)
            line(list[i]->x, list[i]->y, list[i + 1]->x, list[i + 1]->y);
    if (count > 1 && list[count - 1]->edgeFlag)
        line(list[count - 1]->x, list[count - 1]->y, list[0]->x, list[0]->y);
}

void edges3D(int count, Vertex** list)
{
    const Line3DStage line = renderState.stages.line3D;
    for (int i = 0; i + 1 < count; ++i) {
        const Vertex& a = *list[i];
        const Vertex& b = *list[i + 1];
        if (a.edgeFlag)
            line(a.x, a.y, a.z, b.x, b.y, b.z);
    }
    if (count > 1 && list[count - 1]->edgeFlag) {
        const Vertex& a = *list[count - 1];
        const Vertex& b = *list[0];
        line(a.x, a.y, a.z, b.x, b.y, b.z);
    }
}

void clipLine3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    if (z1 >= NearZ && z2 < NearZ)
        moveToDepth(x2, y2, z2, x1, y1, z1, NearZ);
    if (z1 > FarZ && z2 > FarZ)
        return;
    if (z1 > FarZ) {
        moveToDepth(x1, y1, z1, x2, y2, z2, FarZ);
    } else {
        if (z1 < NearZ && z2 < NearZ)
            return;
        if (z1 < NearZ)
            moveToDepth(x1, y1, z1, x2, y2, z2, NearZ);
    }
    if (z2 > FarZ)
        moveToDepth(x2, y2, z2, x1, y1, z1, FarZ);

    Vertex a, b;
    a.x = x1; a.y = y1; a.z = z1;
    b.x = x2; b.y = y2; b.z = z2;
    project(a);
    project(b);
    renderState.stages.line2D(a.x, a.y, b.x, b.y);
}

void clipLine2D(float x1, float y1, float x2, float y2)
{
    const LineBounds r = lineBounds();
    int c1 = outcode(r, x1, y1), c2 = outcode(r, x2, y2);
    // Each move puts one end on a boundary; four moves per end suffice.
    for (int moves = 0; (c1 | c2) != 0; ++moves) {
        if ((c1 & c2) || moves == 8)
            return;
        const bool first = c1 != 0;
        const int code = first ? c1 : c2;
        float& x = first ? x1 : x2;
        float& y = first ? y1 : y2;
        const float ox = first ? x2 : x1, oy = first ? y2 : y1;
        if (code & 8) {
            y = y + (oy - y) * (r.xMin - x) / (ox - x);
            x = r.xMin;
        } else if (code & 4) {
            y = y + (oy - y) * (r.xMax - x) / (ox - x);
            x = r.xMax;
        } else if (code & 2) {
            x = x + (ox - x) * (r.yMin - y) / (oy - y);
            y = r.yMin;
        } else {
            x = x + (ox - x) * (r.yMax - y) / (oy - y);
            y = r.yMax;
        }
        (first ? c1 : c2) = outcode(r, x, y);
    }
    renderState.stages.lineRasteriser(x1, y1, x2, y2);
}

void rasteriseLine(float x1, float y1, float x2, float y2)
{
    const RenderState& s = renderState;
    // Lines reach here inside the line bounds; anything else (NaN included)
    // would put the pixel pair outside the target.
    const auto inside = [&](float x, float y) {
        return x >= 1.0f && x <= float(s.width - 2) && y >= 1.0f && y <= float(s.height - 2);
    };
    if (!inside(x1, y1) || !inside(x2, y2))
        return;
    const int32_t width = s.width;
    const double k = (double(y2) - y1) / (double(x2) - x1);
    if (std::fabs(k) <= 1.0) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t xs = fixed::ceilPixel(x1), xe = fixed::ceilPixel(x2);
        const int n = xe - xs;
        if (n <= 0)
            return;
        const double ys = (xs - double(x1)) * k + y1;
        const int32_t step = fixed::round32(k * fixed::One);
        const int32_t yi = truncToInt32(ys);
        const uint32_t fraction = uint32_t(std::clamp(fixed::round32((ys - yi) * fixed::One), 0, 0xFFFF));
        uint8_t* start = s.pixels + (size_t(yi) * width + xs) * s.bytesPerPixel;
        if (k >= 0.0)
            s.stages.lineSpanXMajor(start, n, fraction, step, width + 1, -0x10000);
        else
            s.stages.lineSpanXMajor(start, n, fraction, step, 1 - width, 0x10000);
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t ys = fixed::ceilPixel(y1), ye = fixed::ceilPixel(y2);
        const int n = ye - ys;
        if (n <= 0)
            return;
        const double kk = (double(x2) - x1) / (double(y2) - y1);
        const double xs = (ys - double(y1)) * kk + x1;
        const int32_t step = fixed::round32(kk * fixed::One);
        const int32_t xi = truncToInt32(xs);
        const uint32_t fraction = uint32_t(std::clamp(fixed::round32((xs - xi) * fixed::One), 0, 0xFFFF));
        uint8_t* start = s.pixels + (size_t(ys) * width + xi) * s.bytesPerPixel;
        if (kk >= 0.0)
            s.stages.lineSpanYMajor(start, n, fraction, step, width + 1, -0x10000);
        else
            s.stages.lineSpanYMajor(start, n, fraction, step, width - 1, 0x10000);
    }
}

} // namespace Morvu::stages
