// Near-plane clipping with projection and the four screen-edge clippers.
// New vertices come from the clip pool; the screen interpolators are
// perspective-correct.
#include "render/Stages.h"

namespace Morvu::stages {

namespace {

// A polygon's output list; a polygon that would overflow it is dropped.
struct Output {
    bool push(Vertex* v)
    {
        if (!v || count == RenderState::ClipCapacity)
            return ok = false;
        list[count++] = v;
        return true;
    }
    Vertex* list[RenderState::ClipCapacity];
    int count = 0;
    bool ok = true;
};

// Carried attributes as pointers to members, so one template serves all.
template <Carried C>
struct Attributes;
template <>
struct Attributes<Carried::Position> {
    static constexpr int Count = 0;
    static constexpr float Vertex::* member[1] = {nullptr};
};
template <>
struct Attributes<Carried::Texture> {
    static constexpr int Count = 2;
    static constexpr float Vertex::* member[2] = {&Vertex::u, &Vertex::v};
};
template <>
struct Attributes<Carried::Reflection> {
    static constexpr int Count = 2;
    static constexpr float Vertex::* member[2] = {&Vertex::envU, &Vertex::envV};
};

// Linear in z: z of the new vertex is the plane value exactly.
template <Carried C>
void nearLerp(Vertex* out, const Vertex* outside, const Vertex* inside, float plane)
{
    const float t = (plane - outside->z) / (inside->z - outside->z);
    out->x = outside->x + t * (inside->x - outside->x);
    out->y = outside->y + t * (inside->y - outside->y);
    for (int i = 0; i < Attributes<C>::Count; ++i) {
        const auto m = Attributes<C>::member[i];
        out->*m = outside->*m + t * (inside->*m - outside->*m);
    }
    out->z = plane;
}

// Screen-space plane of constant `Along` (y for top/bottom, x for left/right).
// 1/z and attribute/z are linear in screen space.
template <Carried C, float Vertex::*Along, float Vertex::*Across>
void screenLerp(Vertex* out, const Vertex* outside, const Vertex* inside, float plane)
{
    const float t = (plane - outside->*Along) / (inside->*Along - outside->*Along);
    out->*Along = plane;
    out->*Across = outside->*Across + t * (inside->*Across - outside->*Across);
    const float qOut = 1.0f / outside->z, qIn = 1.0f / inside->z;
    const float z = 1.0f / (qOut + t * (qIn - qOut));
    out->z = z;
    for (int i = 0; i < Attributes<C>::Count; ++i) {
        const auto m = Attributes<C>::member[i];
        const float aOut = outside->*m / outside->z, aIn = inside->*m / inside->z;
        out->*m = z * (aOut + t * (aIn - aOut));
    }
}

// Walks the edges of a polygon and keeps the part inside one plane.
template <class Inside>
bool clipAgainst(int count, Vertex** list, Output& out, Interpolator lerp, float plane, Inside inside)
{
    for (int i = 0; i < count; ++i) {
        Vertex* current = list[i];
        Vertex* next = list[i + 1 == count ? 0 : i + 1];
        const bool currentIn = inside(*current), nextIn = inside(*next);
        if (currentIn)
            out.push(current);
        if (currentIn != nextIn) {
            Vertex* made = newClipVertex();
            if (made) {
                if (currentIn)
                    lerp(made, next, current, plane);
                else
                    lerp(made, current, next, plane);
                made->edgeFlag = current->edgeFlag;
            }
            out.push(made);
        }
    }
    return out.ok;
}

// True when every vertex is inside: clipping would hand on the same list.
template <class Inside>
bool allInside(int count, Vertex** list, Inside inside)
{
    for (int i = 0; i < count; ++i)
        if (!inside(*list[i]))
            return false;
    return count <= RenderState::ClipCapacity;
}

template <class Inside>
void screenClip(int count, Vertex** list, PolygonStage next, Interpolator lerp, float plane, Inside inside)
{
    if (allInside(count, list, inside)) {
        // most polygons lie inside the plane: no walk, no copies
        if (count > 0)
            next(count, list);
        renderState.poolCount = 0;
        return;
    }
    Output out;
    const bool ok = clipAgainst(count, list, out, lerp, plane, inside);
    if (ok && out.count > 0) {
        Vertex* handOff[RenderState::ClipCapacity];
        for (int i = 0; i < out.count; ++i)
            handOff[i] = out.list[i];
        next(out.count, handOff);
    }
    renderState.poolCount = 0;
}

} // namespace

void project(Vertex& v)
{
    const RenderState& s = renderState;
    v.x = s.halfWidth * v.x / v.z + s.centreXf;
    v.y = s.halfHeight * (-v.y / v.z) + s.centreYf;
}

namespace {

// The inside of each screen edge, for its clipper and for the shortcut past
// the clippers alike. A vertex on the edge, or with a NaN coordinate, is
// inside.
struct BelowTop {
    float top;
    bool operator()(const Vertex& v) const { return !(v.y < top); }
};
struct AboveBottom {
    float bottom;
    bool operator()(const Vertex& v) const { return !(v.y > bottom); }
};
struct RightOfLeft {
    float left;
    bool operator()(const Vertex& v) const { return !(v.x < left); }
};
struct LeftOfRight {
    float right;
    bool operator()(const Vertex& v) const { return !(v.x > right); }
};

// Hands a projected polygon to the screen clippers. One that lies inside all
// four screen edges would pass each of them unchanged, as the same list, so
// it goes straight to the stage after them: most of a mesh's polygons, which
// then skip up to four calls. The pool is left empty afterwards, as the
// clippers leave it.
void handOnProjected(int count, Vertex** list)
{
    RenderState& s = renderState;
    if (s.stages.afterScreenClip && count > 0 && count <= RenderState::ClipCapacity) {
        const BelowTop top{s.top};
        const AboveBottom bottom{s.bottom};
        const RightOfLeft left{s.left};
        const LeftOfRight right{s.right};
        int inside = 1; // no branch per vertex or edge: most polygons are inside
        for (int i = 0; i < count; ++i) {
            const Vertex& v = *list[i];
            inside &= int(top(v)) & int(bottom(v)) & int(left(v)) & int(right(v));
        }
        if (inside) {
            s.stages.afterScreenClip(count, list);
            s.poolCount = 0;
            return;
        }
    }
    s.stages.afterProjection(count, list);
}

} // namespace

void nearClipProject(int count, Vertex** list)
{
    RenderState& s = renderState;
    s.poolCount = 0;
    const auto inside = [](const Vertex& v) { return v.z >= 1.0f; };
    if (count > 0 && allInside(count, list, inside)) {
        projectOnly(count, list);
        return;
    }
    Output out;
    const bool ok = clipAgainst(count, list, out, s.stages.nearInterpolator, 1.0f, inside);
    if (!ok || out.count == 0)
        return;
    for (int i = 0; i < out.count; ++i)
        project(*out.list[i]);
    handOnProjected(out.count, out.list);
}

void projectOnly(int count, Vertex** list)
{
    for (int i = 0; i < count; ++i)
        project(*list[i]);
    handOnProjected(count, list);
}

void clipTop(int count, Vertex** list)
{
    const RenderState& s = renderState;
    screenClip(count, list, s.stages.topNext, s.stages.yInterpolator, s.top, BelowTop{s.top});
}

void clipBottom(int count, Vertex** list)
{
    const RenderState& s = renderState;
    screenClip(count, list, s.stages.bottomNext, s.stages.yInterpolator, s.bottom, AboveBottom{s.bottom});
}

void clipLeft(int count, Vertex** list)
{
    const RenderState& s = renderState;
    screenClip(count, list, s.stages.leftNext, s.stages.xInterpolator, s.left, RightOfLeft{s.left});
}

void clipRight(int count, Vertex** list)
{
    const RenderState& s = renderState;
    screenClip(count, list, s.stages.rightNext, s.stages.xInterpolator, s.right, LeftOfRight{s.right});
}

Interpolator nearInterpolator(Carried c)
{
    switch (c) {
    case Carried::Texture: return nearLerp<Carried::Texture>;
    case Carried::Reflection: return nearLerp<Carried::Reflection>;
    default: return nearLerp<Carried::Position>;
    }
}

Interpolator yInterpolator(Carried c)
{
    switch (c) {
    case Carried::Texture: return screenLerp<Carried::Texture, &Vertex::y, &Vertex::x>;
    case Carried::Reflection: return screenLerp<Carried::Reflection, &Vertex::y, &Vertex::x>;
    default: return screenLerp<Carried::Position, &Vertex::y, &Vertex::x>;
    }
}

Interpolator xInterpolator(Carried c)
{
    switch (c) {
    case Carried::Texture: return screenLerp<Carried::Texture, &Vertex::x, &Vertex::y>;
    case Carried::Reflection: return screenLerp<Carried::Reflection, &Vertex::x, &Vertex::y>;
    default: return screenLerp<Carried::Position, &Vertex::x, &Vertex::y>;
    }
}

} // namespace Morvu::stages
