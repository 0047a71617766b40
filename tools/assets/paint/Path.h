#pragma once
// Outlines for the coverage rasteriser: closed contours of points in pixel
// coordinates (the centre of pixel (x, y) is (x + 0.5, y + 0.5)), filled by
// the non-zero winding rule. Shape builders flatten curves into contours.
#include <vector>

namespace Morvu::paint {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

using Contour = std::vector<Vec2>;

struct Path {
    std::vector<Contour> contours;

    Path() = default;
    Path(Contour contour) { contours.push_back(std::move(contour)); }

    // Adds the contour turned so that it winds positively: pieces added this
    // way always unite and never cut holes into each other.
    Path& unite(Contour contour);
    Path& unite(const Path& other);
    // Adds the contour turned negatively: a hole in what was united before.
    Path& cut(Contour contour);
};

float signedArea(const Contour& contour);

// --- shape builders ------------------------------------------------------------
Contour ellipse(Vec2 centre, float rx, float ry, float rotation = 0.0f);
Contour circle(Vec2 centre, float radius);
Contour rect(float x, float y, float w, float h);
Contour roundRect(float x, float y, float w, float h, float radius);
// A closed smooth curve through the points (Catmull-Rom), flattened.
Contour smoothClosed(const std::vector<Vec2>& points, int stepsPerSegment = 8);
// An open smooth curve through the points, flattened (end points kept).
std::vector<Vec2> smoothOpen(const std::vector<Vec2>& points, int stepsPerSegment = 8);
std::vector<Vec2> quadratic(Vec2 a, Vec2 control, Vec2 b, int steps = 16);
std::vector<Vec2> cubic(Vec2 a, Vec2 c1, Vec2 c2, Vec2 b, int steps = 20);
// The outline of a line through the points with round ends and joins.
Path stroke(const std::vector<Vec2>& points, float width);
// A stroke whose width goes linearly from startWidth to endWidth (tapered hair
// strands, eyebrows), with round ends.
Path taperedStroke(const std::vector<Vec2>& points, float startWidth, float endWidth);

} // namespace Morvu::paint
