/*
 * Builds outlines from points and collects them in a Path. The direction of a contour carries its
 * meaning: unite() turns contours to a positive signed area, cut() to a negative one, so callers
 * may list points either way round. The curve functions turn a few control points into dense point
 * lists; smoothClosed() gives a contour, while the open lines suit stroke() and taperedStroke(),
 * which unite a band with two round caps.
 */
#include "tools/assets/paint/Path.h"

#include <algorithm>
#include <cmath>

namespace Morvu::paint {

namespace {
constexpr float Pi = 3.14159265f;

int segmentsFor(float radius)
{
    // Larger circles get more segments: radius 10 gives 27, and the limit of 160 is reached at
    // about radius 99.
    return std::clamp(int(radius * 1.5f) + 12, 12, 160);
}

Vec2 catmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents. Neighbouring segments
    // share the tangent at their common point, so the curve has no kink there.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vec2 normalised(Vec2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Coinciding points have no direction; zero avoids dividing by a tiny length.
    return length > 1e-6f ? v * (1.0f / length) : Vec2{0.0f, 0.0f};
}
} // namespace

float signedArea(const Contour& contour)
{
    float area = 0.0f;
    // j trails i and starts at the last point, which closes the contour. A rect() of 2 by 1 gives
    // +2, so positive means clockwise with y pointing down.
    for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
        area += contour[j].x * contour[i].y - contour[i].x * contour[j].y;
    return area * 0.5f;
}

Path& Path::unite(Contour contour)
{
    if (contour.size() < 3)
        return *this;
    if (signedArea(contour) < 0.0f)
        std::reverse(contour.begin(), contour.end());
    contours.push_back(std::move(contour));
    return *this;
}

Path& Path::unite(const Path& other)
{
    // Copied without the area test, so holes cut in the other path keep their negative direction.
    for (const Contour& contour : other.contours)
        contours.push_back(contour);
    return *this;
}

Path& Path::cut(Contour contour)
{
    if (contour.size() < 3)
        return *this;
    if (signedArea(contour) > 0.0f)
        std::reverse(contour.begin(), contour.end());
    contours.push_back(std::move(contour));
    return *this;
}

Contour ellipse(Vec2 centre, float rx, float ry, float rotation)
{
    const int n = segmentsFor(std::max(rx, ry));
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    Contour points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * Pi * float(i) / float(n);
        const float x = std::cos(a) * rx;
        const float y = std::sin(a) * ry;
        points.push_back({centre.x + x * c - y * s, centre.y + x * s + y * c});
    }
    return points;
}

Contour circle(Vec2 centre, float radius)
{
    return ellipse(centre, radius, radius);
}

Contour rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Contour roundRect(float x, float y, float w, float h, float radius)
{
    // A 100 by 20 rectangle asked for radius 30 gets 10, which makes its short ends half circles.
    radius = std::min({radius, w * 0.5f, h * 0.5f});
    if (radius <= 0.0f)
        return rect(x, y, w, h);
    const int n = std::max(3, segmentsFor(radius) / 4);
    const Vec2 corners[4] = {{x + w - radius, y + radius},
                             {x + w - radius, y + h - radius},
                             {x + radius, y + h - radius},
                             {x + radius, y + radius}};
    Contour points;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= n; ++i) {
            // Each corner sweeps a quarter turn, starting straight up at the top right and going
            // clockwise. Both ends of each arc are included, so the straight sides arise between
            // one corner's last point and the next one's first.
            const float a = -Pi * 0.5f + Pi * 0.5f * (float(k) + float(i) / float(n));
            points.push_back({corners[k].x + std::cos(a) * radius, corners[k].y + std::sin(a) * radius});
        }
    }
    return points;
}

Contour smoothClosed(const std::vector<Vec2>& points, int stepsPerSegment)
{
    const size_t n = points.size();
    Contour out;
    if (n < 3)
        return out;
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero when i is
        // 0.
        const Vec2 p0 = points[(i + n - 1) % n];
        const Vec2 p1 = points[i];
        const Vec2 p2 = points[(i + 1) % n];
        const Vec2 p3 = points[(i + 2) % n];
        // Stops short of t = 1, since that point opens the next segment and would appear twice.
        for (int s = 0; s < stepsPerSegment; ++s)
            out.push_back(catmullRom(p0, p1, p2, p3, float(s) / float(stepsPerSegment)));
    }
    return out;
}

std::vector<Vec2> smoothOpen(const std::vector<Vec2>& points, int stepsPerSegment)
{
    const size_t n = points.size();
    if (n < 3)
        return points;
    std::vector<Vec2> out;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The end points stand in for the missing neighbours, so the curve still starts and ends
        // exactly on them.
        const Vec2 p0 = points[i == 0 ? 0 : i - 1];
        const Vec2 p3 = points[std::min(i + 2, n - 1)];
        for (int s = 0; s < stepsPerSegment; ++s)
            out.push_back(catmullRom(p0, points[i], points[i + 1], p3, float(s) / float(stepsPerSegment)));
    }
    // The segments leave out their own end, so the last point is added here.
    out.push_back(points.back());
    return out;
}

std::vector<Vec2> quadratic(Vec2 a, Vec2 control, Vec2 b, int steps)
{
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        // Repeated interpolation: at t = 0.5 the point is a quarter a, half control and a quarter
        // b. Both ends are included, giving steps + 1 points.
        out.push_back(lerp(lerp(a, control, t), lerp(control, b, t), t));
    }
    return out;
}

std::vector<Vec2> cubic(Vec2 a, Vec2 c1, Vec2 c2, Vec2 b, int steps)
{
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const Vec2 ab = lerp(a, c1, t), bc = lerp(c1, c2, t), cd = lerp(c2, b, t);
        out.push_back(lerp(lerp(ab, bc, t), lerp(bc, cd, t), t));
    }
    return out;
}

Path stroke(const std::vector<Vec2>& points, float width)
{
    return taperedStroke(points, width, width);
}

Path taperedStroke(const std::vector<Vec2>& points, float startWidth, float endWidth)
{
    Path path;
    if (points.empty())
        return path;
    const size_t n = points.size();
    // The width follows the point's index, not the distance along the line: five points from 10 to
    // 2 get 10, 8, 6, 4, 2. Unevenly spaced points therefore taper unevenly.
    auto widthAt = [&](size_t i) {
        return n == 1 ? startWidth : startWidth + (endWidth - startWidth) * float(i) / float(n - 1);
    };
    if (n == 1) {
        path.unite(circle(points[0], startWidth * 0.5f));
        return path;
    }
    // One band along the whole line (smooth where the line is), plus round
    // caps at both ends.
    Contour left, right;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 before = points[i == 0 ? 0 : i - 1];
        const Vec2 after = points[i + 1 < n ? i + 1 : n - 1];
        // Taken between both neighbours, so the band's edges turn gradually at a bend; the ends
        // use their single neighbour.
        const Vec2 direction = normalised(after - before);
        const Vec2 normal{-direction.y, direction.x};
        const float half = widthAt(i) * 0.5f;
        left.push_back(points[i] + normal * half);
        right.push_back(points[i] - normal * half);
    }
    Contour band = left;
    // The right side is appended backwards so that the outline runs out along one side and returns
    // along the other. In forward order it would cross itself.
    band.insert(band.end(), right.rbegin(), right.rend());
    path.unite(band);
    // The caps overlap the band as contours of their own, with the same direction from unite().
    path.unite(circle(points.front(), startWidth * 0.5f));
    path.unite(circle(points.back(), endWidth * 0.5f));
    return path;
}

} // namespace Morvu::paint
