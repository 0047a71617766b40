#pragma once
// Coverage rasteriser: fills a Path with the non-zero winding rule and hands
// every touched pixel with its covered fraction (0..1] to a plot function.
// Each pixel row is sampled on SubRows horizontal lines; along each line the
// covered span is measured exactly, so edges get smooth, even anti-aliasing.
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/paint/Path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Morvu::paint {

struct Edge {
    float x0, y0, x1, y1; // y0 < y1
    float slope;          // dx / dy
    int direction;        // +1 downwards in the contour, -1 upwards
};

struct RasterArea {
    int left, top, right, bottom; // pixel columns left..right-1, rows top..bottom-1
    bool empty() const { return left >= right || top >= bottom; }
};

// Edges of the path and the clipped pixel area they can touch.
RasterArea collectEdges(const Path& path, int width, int height, std::vector<Edge>& edges);

// Adds the coverage of one pixel row (SubRows samples) of the edges to cover,
// indexed from area.left; returns the first and last touched column + 1.
void coverRow(const std::vector<Edge>& edges, const RasterArea& area, int y, std::vector<float>& cover,
              int& first, int& last);

template <class Plot>
void rasterize(const Path& path, int width, int height, Plot&& plot)
{
    thread_local std::vector<Edge> edges;
    thread_local std::vector<float> cover;
    const RasterArea area = collectEdges(path, width, height, edges);
    if (area.empty())
        return;
    cover.assign(size_t(area.right - area.left) + 2, 0.0f);
    for (int y = area.top; y < area.bottom; ++y) {
        int first = 0, last = 0;
        coverRow(edges, area, y, cover, first, last);
        for (int i = first; i < last; ++i) {
            const float c = cover[size_t(i)];
            cover[size_t(i)] = 0.0f;
            if (c > 0.002f)
                plot(area.left + i, y, std::min(c, 1.0f));
        }
    }
}

// The path as it lands on the canvas (the canvas transform applied).
Path placed(const Canvas& canvas, const Path& path);

// Fills with one colour at the given opacity.
inline void fill(Canvas& canvas, const Path& path, Rgb colour, float opacity = 1.0f)
{
    rasterize(canvas.transformed() ? placed(canvas, path) : path, canvas.width(), canvas.height(),
              [&](int x, int y, float c) { canvas.blend(x, y, colour, c * opacity); });
}

// Fills where paint(x, y, colour) says: it gets the pixel centre in the
// coordinates of the path, sets the colour and returns an opacity (0 leaves
// the pixel alone).
template <class Paint>
void fillWith(Canvas& canvas, const Path& path, Paint&& paint)
{
    const bool transformed = canvas.transformed();
    rasterize(transformed ? placed(canvas, path) : path, canvas.width(), canvas.height(),
              [&](int x, int y, float c) {
                  Rgb colour;
                  float lx = float(x) + 0.5f, ly = float(y) + 0.5f;
                  if (transformed)
                      canvas.toLocal(lx, ly, lx, ly);
                  const float opacity = paint(lx, ly, colour);
                  if (opacity > 0.0f)
                      canvas.blend(x, y, colour, c * opacity);
              });
}

// Fills with a colour computed per pixel: shade(x, y) at the pixel centre (in
// the coordinates of the path), returning the colour; opacity scales the
// coverage.
template <class Shade>
void fillShaded(Canvas& canvas, const Path& path, Shade&& shade, float opacity = 1.0f)
{
    fillWith(canvas, path, [&](float x, float y, Rgb& colour) {
        colour = shade(x, y);
        return opacity;
    });
}

// A linear gradient from colour a at point pa to colour b at point pb.
struct LinearGradient {
    Vec2 pa, pb;
    Rgb a, b;
    Rgb operator()(float x, float y) const
    {
        const Vec2 d = pb - pa;
        const float lengthSquared = d.x * d.x + d.y * d.y;
        float t = lengthSquared > 0.0f ? ((x - pa.x) * d.x + (y - pa.y) * d.y) / lengthSquared : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        return mix(a, b, t);
    }
};

// A radial gradient: colour inner at the centre to outer at radius (elliptic
// when rx and ry differ).
struct RadialGradient {
    Vec2 centre;
    float rx, ry;
    Rgb inner, outer;
    Rgb operator()(float x, float y) const
    {
        const float dx = (x - centre.x) / rx;
        const float dy = (y - centre.y) / ry;
        const float t = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        return mix(inner, outer, t * t * (3.0f - 2.0f * t));
    }
};

} // namespace Morvu::paint
