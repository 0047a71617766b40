// Polygon rasterisers: a common set-up (top and bottom vertex, scanline
// range), scanline walkers for perspective-correct textures and reflection
// maps, and a fixed-point walker for flat polygons. Each scanline hands one
// span to the filler chosen by `begin`.
//
// Pixel centres are at integer coordinates; a pixel x is covered when
// ceil(left edge) <= x < ceil(right edge), and scanlines ceil(top) ..
// ceil(bottom) - 1 are drawn. Left edges run forward through the vertex list
// from the top vertex, right edges backward, so only polygons whose vertices
// run counter-clockwise on the screen draw.
#include "render/Fixed.h"
#include "render/Stages.h"

#include <algorithm>
#include <cmath>

namespace Morvu::stages {

namespace {

using fixed::ceilPixel;

// Vertices farther out than this are not drawn: the 16.16 edge arithmetic
// would overflow, and the pipeline never delivers them when the clip mask
// names the planes the polygon crosses.
constexpr float CoordinateLimit = 16384.0f;

struct PolygonSetup {
    int top = 0, bottom = 0;
    int32_t yStart = 0, yEnd = 0;
};

bool setUp(int count, Vertex** list, PolygonSetup& p)
{
    if (count < 3)
        return false;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = *list[i];
        if (!(std::fabs(v.x) <= CoordinateLimit && std::fabs(v.y) <= CoordinateLimit))
            return false;
        if (v.y < list[p.top]->y)
            p.top = i;
        if (v.y > list[p.bottom]->y)
            p.bottom = i;
    }
    p.yStart = ceilPixel(list[p.top]->y);
    p.yEnd = ceilPixel(list[p.bottom]->y);
    return p.yStart < p.yEnd;
}

int stepIndex(int index, int direction, int count)
{
    index += direction;
    return index == count ? 0 : index < 0 ? count - 1 : index;
}

// Row and span limits of the target: rows and columns outside it are never
// touched, whatever the polygon.
struct Target {
    Target()
        : pixels(renderState.pixels), depth(renderState.depth.data()), pitch(renderState.pitch),
          bytes(renderState.bytesPerPixel), width(renderState.width), height(renderState.height)
    {
    }
    bool rowInside(int32_t y) const { return y >= 0 && y < height; }
    uint8_t* pixel(int32_t y, int32_t x) const { return pixels + size_t(y) * pitch + size_t(x) * bytes; }
    uint32_t* depthAt(int32_t y, int32_t x) const { return depth + size_t(y) * width + x; }

    uint8_t* pixels;
    uint32_t* depth;
    int32_t pitch, bytes, width, height;
};

// ---------------------------------------------------------------------------
// Perspective-correct walker (textures and reflection maps)

// Attributes divided by z (and q = 1/z) are linear in screen space.
struct PerspectiveEdge {
    int index = 0;
    int32_t endY = 0;
    double x = 0, dx = 0, a = 0, da = 0, b = 0, db = 0, q = 0, dq = 0;

    void step()
    {
        x += dx;
        a += da;
        b += db;
        q += dq;
    }
};

template <float Vertex::*U, float Vertex::*V>
bool advance(PerspectiveEdge& e, int direction, int count, Vertex** list, int bottom)
{
    while (e.index != bottom) {
        const Vertex& from = *list[e.index];
        e.index = stepIndex(e.index, direction, count);
        const Vertex& to = *list[e.index];
        const int32_t yFrom = ceilPixel(from.y), yTo = ceilPixel(to.y);
        if (yFrom == yTo)
            continue; // crosses no scanline
        const double inv = 1.0 / (double(to.y) - from.y);
        e.dx = (double(to.x) - from.x) * inv;
        e.da = (double(to.*U) - from.*U) * inv;
        e.db = (double(to.*V) - from.*V) * inv;
        e.dq = (double(to.z) - from.z) * inv;
        const double prestep = yFrom - double(from.y);
        e.x = from.x + prestep * e.dx;
        e.a = from.*U + prestep * e.da;
        e.b = from.*V + prestep * e.db;
        e.q = from.z + prestep * e.dq;
        e.endY = yTo;
        return true;
    }
    return false;
}

// 65536 z (16.16 depth) kept where the span arithmetic cannot wrap: at most
// 0xFFFE0000 leaves room for the rounding of the steps over a whole span.
constexpr double DepthMin = 65536.0;
constexpr double DepthMax = 4294836224.0; // 0xFFFE0000

uint32_t depthValue(double z) { return uint32_t(fixed::truncClamped(z, 0.0, 4294967295.0)); }

template <bool Depth, int Slot>
void perspectiveSpan(const Target& t, int32_t y, const PerspectiveEdge& l, const PerspectiveEdge& r)
{
    int32_t xs = ceilPixel(l.x), xe = ceilPixel(r.x);
    xs = std::max(xs, 0);
    xe = std::min(xe, t.width);
    const int count = xe - xs;
    if (count <= 0)
        return;
    TexelSource& src = Slot == 0 ? renderState.texture : renderState.reflection;
    const double invWidth = 1.0 / (r.x - l.x);
    const double zl = fixed::One / l.q, zr = fixed::One / r.q; // 65536 z at both ends
    // 16.16 coordinates at both ends, divided back by the interpolated 1/z
    const double ul = zl * l.a, ur = zr * r.a;
    const double vl = zl * l.b, vr = zr * r.b;
    const int32_t du = fixed::round32((ur - ul) * invWidth);
    const int32_t dv = fixed::round32((vr - vl) * invWidth);
    const double prestep = xs - l.x;
    const uint32_t u0 = fixed::roundWrapped(du * prestep + ul);
    const uint32_t v0 = fixed::roundWrapped(dv * prestep + vl);
    src.du = du;
    src.dv = dv;
    if constexpr (Depth) {
        const double dl = std::clamp(zl, DepthMin, DepthMax), dr = std::clamp(zr, DepthMin, DepthMax);
        const int32_t dz = fixed::round32((dr - dl) * invWidth);
        const uint32_t z0 = depthValue(dl + dz * prestep + fixed::RoundBias);
        src.dz = dz;
        const TextureDepthSpan span = Slot == 0 ? renderState.stages.textureDepthSpan : renderState.stages.reflectionSpan;
        span(t.pixel(y, xs), t.depthAt(y, xs), count, u0, v0, z0);
    } else {
        renderState.stages.textureSpan(t.pixel(y, xs), count, u0, v0);
    }
}

// Divides the attributes and z of every vertex by z (forward) or undoes it.
template <float Vertex::*U, float Vertex::*V>
void perspectiveDivide(int count, Vertex** list)
{
    for (int i = 0; i < count; ++i) {
        Vertex& v = *list[i];
        const float q = 1.0f / v.z;
        v.*U *= q;
        v.*V *= q;
        v.z = q;
    }
}

template <bool Depth, int Slot, float Vertex::*U, float Vertex::*V>
void walkPerspective(int count, Vertex** list)
{
    PolygonSetup p;
    if (!setUp(count, list, p))
        return;
    perspectiveDivide<U, V>(count, list);
    const Target t;
    PerspectiveEdge left, right;
    left.index = right.index = p.top;
    if (advance<U, V>(left, 1, count, list, p.bottom) && advance<U, V>(right, -1, count, list, p.bottom)) {
        for (int32_t y = p.yStart; y < p.yEnd; ++y) {
            bool more = true;
            while (more && y >= left.endY)
                more = advance<U, V>(left, 1, count, list, p.bottom);
            while (more && y >= right.endY)
                more = advance<U, V>(right, -1, count, list, p.bottom);
            if (!more)
                break;
            if (t.rowInside(y))
                perspectiveSpan<Depth, Slot>(t, y, left, right);
            left.step();
            right.step();
        }
    }
    perspectiveDivide<U, V>(count, list); // the caller gets texels and clip z back
}

// ---------------------------------------------------------------------------
// Flat walker: edges in 16.16 biased so that x16 >> 16 = ceil(x)

struct FlatEdge {
    int index = 0;
    int32_t endY = 0;
    int64_t x = 0, dx = 0, z = 0, dz = 0;
};

struct DepthPlane {
    double dzdx = 0, dzdy = 0;
    int32_t dzdx16 = 0;
};

// Screen-space plane of z from the first three vertices (flat when they are
// collinear).
DepthPlane depthPlane(Vertex** list)
{
    const Vertex& a = *list[0];
    const Vertex& b = *list[1];
    const Vertex& c = *list[2];
    DepthPlane d;
    const double det = (double(a.x) - b.x) * (double(a.y) - c.y) - (double(a.x) - c.x) * (double(a.y) - b.y);
    if (det == 0.0)
        return d;
    const double f = 1.0 / det;
    d.dzdx = ((double(a.y) - c.y) * (double(a.z) - b.z) - (double(a.y) - b.y) * (double(a.z) - c.z)) * f;
    d.dzdy = -((double(a.x) - c.x) * (double(a.z) - b.z) - (double(a.x) - b.x) * (double(a.z) - c.z)) * f;
    d.dzdx16 = fixed::round32(d.dzdx * fixed::One);
    return d;
}

constexpr double FixedLimit = 9.0e15;

int64_t trunc64(double f) { return fixed::truncClamped(f, -FixedLimit, FixedLimit); }

template <bool Depth>
bool advanceFlat(FlatEdge& e, int direction, int count, Vertex** list, int bottom, const DepthPlane& plane)
{
    while (e.index != bottom) {
        const Vertex& from = *list[e.index];
        e.index = stepIndex(e.index, direction, count);
        const Vertex& to = *list[e.index];
        const int32_t yFrom = ceilPixel(from.y), yTo = ceilPixel(to.y);
        if (yFrom == yTo)
            continue;
        const int32_t slope = fixed::round32((double(to.x) - from.x) / (double(to.y) - from.y) * fixed::One);
        const double prestep = yFrom - double(from.y);
        e.dx = slope;
        e.x = trunc64(prestep * slope + double(from.x) * fixed::One + 65535.5);
        if constexpr (Depth) {
            const int32_t step = fixed::round32(slope * plane.dzdx + plane.dzdy * fixed::One);
            e.dz = step;
            e.z = trunc64(prestep * step + double(from.z) * fixed::One + fixed::RoundBias);
        }
        e.endY = yTo;
        return true;
    }
    return false;
}

template <bool Depth>
void walkFlat(int count, Vertex** list)
{
    PolygonSetup p;
    if (!setUp(count, list, p))
        return;
    const DepthPlane plane = Depth ? depthPlane(list) : DepthPlane{};
    const Target t;
    const PipelineStages& st = renderState.stages;
    FlatEdge left, right;
    left.index = right.index = p.top;
    if (!advanceFlat<Depth>(left, 1, count, list, p.bottom, plane) ||
        !advanceFlat<false>(right, -1, count, list, p.bottom, plane))
        return;
    for (int32_t y = p.yStart; y < p.yEnd; ++y) {
        bool more = true;
        while (more && y >= left.endY)
            more = advanceFlat<Depth>(left, 1, count, list, p.bottom, plane);
        while (more && y >= right.endY)
            more = advanceFlat<false>(right, -1, count, list, p.bottom, plane);
        if (!more)
            break;
        if (t.rowInside(y)) {
            const int64_t start = std::max<int64_t>(left.x >> 16, 0);
            const int64_t end = std::min<int64_t>(right.x >> 16, t.width);
            if (end > start) {
                const int32_t xs = int32_t(start);
                const int n = int(end - start);
                if constexpr (Depth) {
                    // one depth for the span: the edge's z moved to the first
                    // pixel centre, in 1/256 pixel
                    const int64_t z = left.z + ((~left.x >> 8) & 0xFF) * int64_t(plane.dzdx16 >> 8);
                    st.flatDepthSpan(t.pixel(y, xs), t.depthAt(y, xs), n,
                                     uint32_t(std::clamp<int64_t>(z, 0, 0xFFFFFFFF)));
                } else {
                    st.flatSpan(t.pixel(y, xs), n);
                }
            }
        }
        left.x += left.dx;
        right.x += right.dx;
        if constexpr (Depth)
            left.z += left.dz;
    }
}

} // namespace

void rasteriseTextured(int count, Vertex** list)
{
    walkPerspective<false, 0, &Vertex::u, &Vertex::v>(count, list);
}

void rasteriseTexturedDepth(int count, Vertex** list)
{
    walkPerspective<true, 0, &Vertex::u, &Vertex::v>(count, list);
}

void rasteriseReflection(int count, Vertex** list)
{
    walkPerspective<true, 1, &Vertex::envU, &Vertex::envV>(count, list);
}

void rasteriseFlat(int count, Vertex** list) { walkFlat<false>(count, list); }

void rasteriseFlatDepth(int count, Vertex** list) { walkFlat<true>(count, list); }

} // namespace Morvu::stages
