#pragma once
// What the polygon rasterisers share: the set-up (top and bottom vertex,
// scanline range), the walk of the edge chains, and the target's rows.
//
// Pixel centres are at integer coordinates; a pixel x is covered when
// ceil(left edge) <= x < ceil(right edge), and scanlines ceil(top) ..
// ceil(bottom) - 1 are drawn. Left edges run forward through the vertex list
// from the top vertex, right edges backward, so only polygons whose vertices
// run counter-clockwise on the screen draw.
#include "render/Fixed.h"
#include "render/RenderState.h"

#include <cmath>
#include <cstddef>

namespace Morvu::stages::raster {

// Vertices farther out than this are not drawn: the 16.16 edge arithmetic
// would overflow, and the pipeline never delivers them when the clip mask
// names the planes the polygon crosses.
inline constexpr float CoordinateLimit = 16384.0f;

// ceilPixel of a coordinate within the limit: there the sum is far inside
// the int32 range, so the plain conversion gives the same value without the
// saturation.
inline int32_t ceilWithinLimit(float f) { return int32_t(double(f) + fixed::CeilBias); }

struct PolygonSetup {
    int top = 0, bottom = 0;
    int32_t yStart = 0, yEnd = 0;
};

inline bool setUp(int count, Vertex** list, PolygonSetup& p)
{
    if (count < 3)
        return false;
    float topY = list[0]->y, bottomY = topY;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = *list[i];
        if (!(std::fabs(v.x) <= CoordinateLimit && std::fabs(v.y) <= CoordinateLimit))
            return false;
        if (v.y < topY) {
            topY = v.y;
            p.top = i;
        }
        if (v.y > bottomY) {
            bottomY = v.y;
            p.bottom = i;
        }
    }
    p.yStart = ceilWithinLimit(topY);
    p.yEnd = ceilWithinLimit(bottomY);
    return p.yStart < p.yEnd;
}

inline int stepIndex(int index, int direction, int count)
{
    index += direction;
    return index == count ? 0 : index < 0 ? count - 1 : index;
}

// An edge of a chain that crosses at least one scanline: its upper end (at
// scanline yFrom, the first it covers) and its lower end (before scanline
// yTo).
struct ChainEdge {
    const Vertex* from;
    const Vertex* to;
    int32_t yFrom, yTo;
};

// Moves a side (its `index` in the list) along its chain to the next edge
// that crosses a scanline; false when the bottom vertex is reached first.
// Only called after `setUp` has accepted the polygon.
template <class Side>
bool nextEdge(Side& side, int direction, int count, Vertex** list, int bottom, ChainEdge& edge)
{
    while (side.index != bottom) {
        edge.from = list[side.index];
        side.index = stepIndex(side.index, direction, count);
        edge.to = list[side.index];
        edge.yFrom = ceilWithinLimit(edge.from->y);
        edge.yTo = ceilWithinLimit(edge.to->y);
        if (edge.yFrom != edge.yTo)
            return true;
    }
    return false;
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

// Walks a polygon's scanlines from yStart to yEnd: `advance(edge, direction)`
// moves an edge chain to its next edge that crosses a scanline (false at the
// bottom vertex); `rows(y, stop)` draws the scanlines y .. stop - 1, which lie
// between two corners, and steps both edges past them.
template <class Edge, class Advance, class Rows>
void walkRows(const PolygonSetup& p, Edge& left, Edge& right, Advance advance, Rows rows)
{
    left.index = right.index = p.top;
    bool more = advance(left, 1) && advance(right, -1);
    int32_t y = p.yStart;
    while (more && y < p.yEnd) {
        while (more && y >= left.endY)
            more = advance(left, 1);
        while (more && y >= right.endY)
            more = advance(right, -1);
        if (!more)
            break;
        const int32_t corner = left.endY < right.endY ? left.endY : right.endY;
        const int32_t stop = corner < p.yEnd ? corner : p.yEnd;
        rows(y, stop);
        y = stop;
    }
}

} // namespace Morvu::stages::raster
