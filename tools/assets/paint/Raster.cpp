/*
 * Turns outlines into per-pixel coverage in two stages, which rasterize in Raster.h calls in turn.
 * collectEdges breaks the contours into edges and clips their bounds to the canvas; coverRow then
 * adds up, for one pixel row, the spans where the winding number is not zero. cover must arrive
 * zeroed, which rasterize ensures by clearing the cells it reads, and must be at least one cell
 * longer than the area is wide. placed comes before both when the canvas has a transform.
 */
#include "tools/assets/paint/Raster.h"

namespace Morvu::paint {

namespace {
// Each line is worth 0.2 of a pixel; for row 3 they lie at 3.1, 3.3, 3.5, 3.7 and 3.9.
constexpr int SubRows = 5;

struct Crossing {
    float x;
    int direction;
};

// Adds weight times the covered part of each pixel of [a, b) (columns
// relative to the area's left side).
void addSpan(std::vector<float>& cover, float a, float b, float weight, float limit)
{
    a = std::clamp(a, 0.0f, limit);
    b = std::clamp(b, 0.0f, limit);
    if (b <= a)
        return;
    const int ia = int(a);
    const int ib = int(b);
    if (ia == ib) {
        cover[size_t(ia)] += (b - a) * weight;
        return;
    }
    // With a = 1.25, b = 3.5 and weight 0.2, cell 1 gains 0.15, cell 2 gains 0.2 and cell 3 gains
    // 0.1.
    cover[size_t(ia)] += (float(ia + 1) - a) * weight;
    for (int i = ia + 1; i < ib; ++i)
        cover[size_t(i)] += weight;
    // When b equals limit this adds 0 to the cell after the last column, which is why cover needs
    // a spare one.
    cover[size_t(ib)] += (b - float(ib)) * weight;
}
} // namespace

Path placed(const Canvas& canvas, const Path& path)
{
    Path out = path;
    for (Contour& contour : out.contours)
        for (Vec2& p : contour)
            canvas.toCanvas(p.x, p.y, p.x, p.y);
    return out;
}

RasterArea collectEdges(const Path& path, int width, int height, std::vector<Edge>& edges)
{
    edges.clear();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Contour& contour : path.contours) {
        const size_t n = contour.size();
        if (n < 3)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = contour[i];
            const Vec2 b = contour[(i + 1) % n];
            if (!std::isfinite(a.x) || !std::isfinite(a.y))
                continue;
            minX = std::min(minX, a.x);
            maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, a.y);
            // Level edges cross no sample line and would divide by zero in the slope. Their points
            // have already counted for the bounds.
            if (a.y == b.y || !std::isfinite(b.x) || !std::isfinite(b.y))
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, (b.x - a.x) / (b.y - a.y), 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, (a.x - b.x) / (a.y - b.y), -1});
        }
    }
    if (edges.empty())
        return {0, 0, 0, 0};
    RasterArea area;
    area.left = std::max(0, int(std::floor(minX)));
    area.right = std::min(width, int(std::floor(maxX)) + 1);
    area.top = std::max(0, int(std::floor(minY)));
    area.bottom = std::min(height, int(std::floor(maxY)) + 1);
    return area;
}

void coverRow(const std::vector<Edge>& edges, const RasterArea& area, int y, std::vector<float>& cover,
              int& first, int& last)
{
    thread_local std::vector<Crossing> crossings;
    const float limit = float(area.right - area.left);
    const float weight = 1.0f / float(SubRows);
    float lowest = limit, highest = 0.0f;
    for (int s = 0; s < SubRows; ++s) {
        const float sampleY = float(y) + (float(s) + 0.5f) * weight;
        crossings.clear();
        for (const Edge& e : edges) {
            // The lower end is excluded, so a corner on the sample line where one edge ends and
            // the next begins counts once.
            if (sampleY >= e.y0 && sampleY < e.y1)
                crossings.push_back({e.x0 + (sampleY - e.y0) * e.slope - float(area.left), e.direction});
        }
        if (crossings.size() < 2)
            continue;
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        float start = 0.0f;
        for (const Crossing& c : crossings) {
            const int before = winding;
            winding += c.direction;
            // Overlaps merge: directions +1, +1, -1, -1 give one span from the first crossing to
            // the last.
            if (before == 0 && winding != 0) {
                start = c.x;
            } else if (before != 0 && winding == 0) {
                addSpan(cover, start, c.x, weight, limit);
                lowest = std::min(lowest, start);
                highest = std::max(highest, c.x);
            }
        }
    }
    // Without a span lowest is still limit and highest 0; last is then raised to first and the
    // caller's loop does nothing.
    first = std::max(0, int(std::floor(std::max(lowest, 0.0f))));
    last = std::min(int(limit), int(std::ceil(std::min(highest, limit))) + 1);
    if (last < first)
        last = first;
}

} // namespace Morvu::paint
