// Flat-colour rasterisers: edges in 16.16 fixed point, biased so that
// x16 >> 16 = ceil(x); with depth, one z per span taken from the screen-space
// plane of the polygon's first three vertices (flat polygons are subdivided
// so that this stays close).
#include "render/FlatFill.h"
#include "render/RasterSetup.h"
#include "render/Stages.h"

#include <algorithm>

namespace Morvu::stages {

namespace {

using namespace raster;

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

int64_t trunc64(double f) { return truncClamped(f, -FixedLimit, FixedLimit); }

template <bool Depth>
bool advanceFlat(FlatEdge& e, int direction, int count, Vertex** list, int bottom, const DepthPlane& plane)
{
    ChainEdge edge;
    if (!nextEdge(e, direction, count, list, bottom, edge))
        return false;
    const Vertex& from = *edge.from;
    const Vertex& to = *edge.to;
    const int32_t slope = fixed::round32((double(to.x) - from.x) / (double(to.y) - from.y) * fixed::One);
    const double prestep = edge.yFrom - double(from.y);
    e.dx = slope;
    e.x = trunc64(prestep * slope + double(from.x) * fixed::One + 65535.5);
    if constexpr (Depth) {
        const int32_t step = fixed::round32(slope * plane.dzdx + plane.dzdy * fixed::One);
        e.dz = step;
        e.z = trunc64(prestep * step + double(from.z) * fixed::One + fixed::RoundBias);
    }
    e.endY = edge.yTo;
    return true;
}

// The flat colour in the target's packing, and the depth base.
template <class Pixel>
struct FlatColour {
    FlatColour()
        : colour(sizeof(Pixel) == 2 ? Pixel(renderState.color16) : Pixel(renderState.color32)),
          base(renderState.depthBase)
    {
    }
    const Pixel colour;
    const uint32_t base;
};

template <bool Depth, class Pixel>
void walkFlat(int count, Vertex** list)
{
    PolygonSetup p;
    if (!setUp(count, list, p))
        return;
    const DepthPlane plane = Depth ? depthPlane(list) : DepthPlane{};
    const Target t;
    const FlatColour<Pixel> fill;
    FlatEdge left, right;
    walkRows(
        p, left, right,
        [&](FlatEdge& e, int direction) {
            // only the left edge carries z
            return direction > 0 ? advanceFlat<Depth>(e, direction, count, list, p.bottom, plane)
                                 : advanceFlat<false>(e, direction, count, list, p.bottom, plane);
        },
        [&](int32_t y, int32_t stop) {
            for (; y < stop; ++y) {
                const int64_t start = std::max<int64_t>(left.x >> 16, 0);
                const int64_t end = std::min<int64_t>(right.x >> 16, t.width);
                if (t.rowInside(y) && end > start) {
                    const int32_t xs = int32_t(start);
                    const int n = int(end - start);
                    Pixel* row = reinterpret_cast<Pixel*>(t.pixel(y, xs));
                    if constexpr (Depth) {
                        // one depth for the span: the edge's z moved to the
                        // first pixel centre, in 1/256 pixel
                        const int64_t z = left.z + ((~left.x >> 8) & 0xFF) * int64_t(plane.dzdx16 >> 8);
                        const uint32_t z16 = uint32_t(std::clamp<int64_t>(z, 0, 0xFFFFFFFF)) >> 16;
                        spans::fillFlatDepth(row, t.depthAt(y, xs), n, fill.colour, fill.base | z16);
                    } else {
                        spans::fillFlat(row, n, fill.colour);
                    }
                }
                left.x += left.dx;
                right.x += right.dx;
                if constexpr (Depth)
                    left.z += left.dz;
            }
        });
}

} // namespace

// The flat spans' loops run inline, one walker per pixel size.
void rasteriseFlat(int count, Vertex** list)
{
    if (renderState.sixteenBit)
        walkFlat<false, uint16_t>(count, list);
    else
        walkFlat<false, uint32_t>(count, list);
}

void rasteriseFlatDepth(int count, Vertex** list)
{
    if (renderState.sixteenBit)
        walkFlat<true, uint16_t>(count, list);
    else
        walkFlat<true, uint32_t>(count, list);
}

} // namespace Morvu::stages
