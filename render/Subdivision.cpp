// Subdivision of flat polygons: one depth per span is only close enough on
// small polygons, so polygons are split across their longest edge until it is
// at most 64 pixels long, at most seven levels deep.
#include "render/Stages.h"

namespace Morvu::stages {

namespace {

constexpr float MaxEdgeSquared = 4096.0f; // 64 pixels
constexpr int MaxDepth = 6;
constexpr int MaxVertices = RenderState::ClipCapacity + 2;

float squared(float a) { return a * a; }

// Index of the first strictly longest edge (from vertex i to its successor).
int longestEdge(int count, Vertex** list, float& length)
{
    int best = 0;
    length = -1.0f;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = *list[i];
        const Vertex& b = *list[i + 1 == count ? 0 : i + 1];
        const float d = squared(b.x - a.x) + squared(b.y - a.y);
        if (d > length) {
            length = d;
            best = i;
        }
    }
    return best;
}

// The vertex farthest (in x, along the edge's slope) from edge A->B, or -1
// when every other vertex lies on it.
int splitVertex(int count, Vertex** list, int a, int b)
{
    const Vertex& A = *list[a];
    const Vertex& B = *list[b];
    const float slope = B.y == A.y ? 0.0f : (B.x - A.x) / (B.y - A.y);
    int split = -1;
    float best = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (i == a || i == b)
            continue;
        const Vertex& P = *list[i];
        const float d = squared(slope * P.y - P.x + A.x - slope * A.y);
        if (d > best) {
            best = d;
            split = i;
        }
    }
    return split;
}

} // namespace

void subdivide(int count, Vertex** list)
{
    RenderState& s = renderState;
    const PolygonStage rasterise = s.stages.flatRasteriser;
    if (count < 3 || count > RenderState::ClipCapacity) {
        rasterise(count, list);
        return;
    }
    float length = 0.0f;
    const int a = longestEdge(count, list, length);
    const int b = a + 1 == count ? 0 : a + 1;
    if (!(length > MaxEdgeSquared)) {
        rasterise(count, list);
        return;
    }
    const int split = splitVertex(count, list, a, b);
    if (split < 0) {
        rasterise(count, list);
        return;
    }

    const Vertex* A = list[a];
    const Vertex* B = list[b];
    Vertex middle; // lives until both halves are drawn
    if (squared(B->y - A->y) >= squared(B->x - A->x))
        s.stages.yInterpolator(&middle, A, B, A->y + 0.5f * (B->y - A->y));
    else
        s.stages.xInterpolator(&middle, A, B, A->x + 0.5f * (B->x - A->x));

    // First half: split .. A, then the midpoint. Second: midpoint, B .. split.
    Vertex* first[MaxVertices];
    Vertex* second[MaxVertices];
    int n1 = 0, n2 = 0;
    for (int i = split;; i = i + 1 == count ? 0 : i + 1) {
        first[n1++] = list[i];
        if (i == a)
            break;
    }
    first[n1++] = &middle;
    second[n2++] = &middle;
    for (int i = b;; i = i + 1 == count ? 0 : i + 1) {
        second[n2++] = list[i];
        if (i == split)
            break;
    }

    if (s.subdivisionDepth < MaxDepth) {
        ++s.subdivisionDepth;
        subdivide(n1, first);
        subdivide(n2, second);
        --s.subdivisionDepth;
    } else {
        rasterise(n1, first);
        rasterise(n2, second);
    }
}

} // namespace Morvu::stages
