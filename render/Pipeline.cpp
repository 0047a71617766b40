// Primitive assembly: `begin` wires the stage chain for the enable flags and
// the clip mask; `vertex` and the vertex arrays transform vertices in place
// and send complete primitives down the chain.
#include "render/DeviceOps.h"
#include "render/RenderDevice.h"
#include "render/Spans.h"
#include "render/Stages.h"

#include <cmath>

namespace Morvu::device {

namespace {

using stages::Carried;

void wireWireframe(RenderState& s, int32_t kind)
{
    PipelineStages& st = s.stages;
    st.nearInterpolator = stages::nearInterpolator(Carried::Position);
    st.lineRasteriser = stages::rasteriseLine;
    st.lineSpanXMajor = spans::lineSpanXMajor(s.sixteenBit);
    st.lineSpanYMajor = spans::lineSpanYMajor(s.sixteenBit);
    st.line3D = stages::clipLine3D;
    st.line2D = stages::clipLine2D;
    st.afterScreenClip = nullptr;
    if (kind == PrimitiveLines) {
        st.entry = stages::edges3D;
    } else {
        st.entry = stages::nearClipProject;
        st.afterProjection = stages::polygonEdges;
    }
}

// Builds the chain backwards from the final stage: right, left, bottom and
// top clippers as the mask asks, so they run top, bottom, left, right.
void wirePolygons(RenderState& s, PolygonStage final, Carried carried)
{
    PipelineStages& st = s.stages;
    st.nearInterpolator = stages::nearInterpolator(carried);
    st.xInterpolator = stages::xInterpolator(carried);
    st.yInterpolator = stages::yInterpolator(carried);
    const int32_t mask = s.clipMask;
    PolygonStage next = final;
    if (mask & 0x20) {
        st.rightNext = next;
        next = stages::clipRight;
    }
    if (mask & 0x10) {
        st.leftNext = next;
        next = stages::clipLeft;
    }
    if (mask & 0x08) {
        st.bottomNext = next;
        next = stages::clipBottom;
    }
    if (mask & 0x04) {
        st.topNext = next;
        next = stages::clipTop;
    }
    st.afterProjection = next;
    st.afterScreenClip = next == final ? nullptr : final;
    st.entry = (mask & 0x03) ? stages::nearClipProject : stages::projectOnly;
}

void wireFlat(RenderState& s, bool depth)
{
    s.stages.flatRasteriser = depth ? stages::rasteriseFlatDepth : stages::rasteriseFlat;
    if (depth)
        s.stages.flatDepthSpan = spans::flatDepthSpan(s.sixteenBit);
    else
        s.stages.flatSpan = spans::flatSpan(s.sixteenBit);
    wirePolygons(s, stages::subdivide, Carried::Position);
}

bool appendPending(Vertex* v)
{
    RenderState& s = renderState;
    if (s.pendingCount >= 4)
        return false;
    s.pending[s.pendingCount++] = v;
    return true;
}

// Eye-space reflection vector turned into sphere-map texels. The model-view
// and projection matrices are the current ones: their column copies serve
// while no matrix changed since `begin` (the same bits either way).
void reflect(RenderState& s, Vertex& v)
{
    ReflectionCache::Slot slot = s.reflectionCache.slot(ReflectionCache::keyOf(v));
    if (s.combinedValid && slot.fetch(v))
        return;
    v.w = 1.0f;
    if (s.combinedValid)
        s.modelViewColumns.transform(v);
    else
        s.matrices[s.modelViewIndex].transformHomogeneous(v);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vector3 e(v.x / length, v.y / length, v.z / length);
    Vector3 n(v.nx, v.ny, v.nz);
    s.normalColumns.rotate(n); // the normal matrix of the last begin
    const float twice = 2.0f * dot(n, e);
    const Vector3 r(e.x - twice * n.x, e.y - twice * n.y, e.z - twice * n.z);
    const float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
    v.envU = (r.x / m + 0.5f) * s.reflectionScaleU;
    v.envV = (0.5f - r.y / m) * s.reflectionScaleV;
    if (s.combinedValid) {
        s.projectionColumns.transform(v);
        slot.store(v);
    } else {
        s.matrices[s.projectionIndex].transformHomogeneous(v);
    }
}

// Transforms a complete polygon by the mode of the last `begin`; false when
// the mode draws nothing.
bool transformPolygon(RenderState& s, int count)
{
    const int32_t mode = s.primitiveMode;
    if (mode & (Wireframe | FlatFill | Texturing)) {
        const bool textured = !(mode & (Wireframe | FlatFill));
        for (int i = 0; i < count; ++i) {
            Vertex& v = *s.pending[i];
            v.w = 1.0f;
            s.combinedColumns.transform(v);
            if (textured) {
                v.u *= s.textureScaleU;
                v.v *= s.textureScaleV;
            }
        }
        return true;
    }
    if (mode & Reflection) {
        for (int i = 0; i < count; ++i)
            reflect(s, *s.pending[i]);
        return true;
    }
    return false;
}

void sendLine(RenderState& s)
{
    Vertex& a = *s.pending[0];
    Vertex& b = *s.pending[1];
    a.w = b.w = 1.0f;
    s.combinedColumns.transform(a);
    s.combinedColumns.transform(b);
    if (s.stages.line3D)
        s.stages.line3D(a.x, a.y, a.z, b.x, b.y, b.z);
}

void loadArray(FloatArray& array, int32_t count, const float* xyz, bool points)
{
    RenderState& s = renderState;
    if (count <= 0) {
        array.count = 0;
        return;
    }
    array.ensure(size_t(count) * 3 - 1);
    for (int32_t i = 0; i < count; ++i) {
        Vector3 p(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
        if (points)
            s.combined.transformPoint(p);
        else
            s.matrices[s.modelViewIndex].rotateVector(p);
        array.data[3 * size_t(i)] = p.x;
        array.data[3 * size_t(i) + 1] = p.y;
        array.data[3 * size_t(i) + 2] = p.z;
    }
    array.count = count;
}

// Copies element `index` of an array into three fields; false when the
// index lies outside what was loaded.
bool copyElement(const FloatArray& array, int32_t index, float& a, float& b, float& c)
{
    if (index < 0 || index >= array.count)
        return false;
    const float* p = &array.data[3 * size_t(index)];
    a = p[0];
    b = p[1];
    c = p[2];
    return true;
}

void sendArrayTriangle(RenderState& s)
{
    if (s.pendingCount < 3)
        return;
    s.pendingCount = 0;
    if (s.stages.entry)
        s.stages.entry(3, s.pending);
}

} // namespace

void begin(int32_t kind)
{
    RenderState& s = renderState;
    s.kind = kind;
    s.pendingCount = 0;
    s.reflectionCache.newGeneration();
    refreshDerivedMatrices();
    const int32_t flags = s.enableFlags & 0xFF;
    s.primitiveMode = flags;
    // Only these combinations draw: a style alone, or with both depth bits;
    // a texture also with the colour key.
    constexpr int32_t Depth = DepthA | DepthB;
    switch (flags) {
    case Wireframe:
    case Wireframe | Depth:
        wireWireframe(s, kind);
        break;
    case FlatFill:
        wireFlat(s, false);
        break;
    case FlatFill | Depth:
        wireFlat(s, true);
        break;
    case Texturing:
    case Texturing | ColorKey:
    case Texturing | Depth:
    case Texturing | Depth | ColorKey:
        selectTextureSpans(flags); // with or without depth, by the flags
        wirePolygons(s, s.stages.texturedRasteriser, Carried::Texture);
        break;
    case Reflection | Depth:
        selectReflectionSpans();
        wirePolygons(s, s.stages.texturedRasteriser, Carried::Reflection);
        break;
    default:
        break; // not a mode: the previous wiring stays
    }
}

void vertex(Vertex* v)
{
    RenderState& s = renderState;
    const int32_t kind = s.kind;
    // Only lines, triangles and quads ever complete; other kinds drop their
    // vertices rather than pile them up.
    if (kind != PrimitiveLines && kind != PrimitiveTriangles && kind != PrimitiveQuads)
        return;
    if (!appendPending(v)) {
        s.pendingCount = 0;
        return;
    }
    if (kind == PrimitiveLines) {
        if (s.pendingCount == 2) {
            sendLine(s);
            s.pendingCount = 0;
        }
        return;
    }
    const int complete = kind == PrimitiveTriangles ? 3 : 4;
    if (s.pendingCount < complete)
        return;
    s.pendingCount = 0;
    if (transformPolygon(s, complete) && s.stages.entry)
        s.stages.entry(complete, s.pending);
}

void vertexArray(int32_t count, const float* xyz) { loadArray(renderState.positions, count, xyz, true); }

void normalArray(int32_t count, const float* xyz) { loadArray(renderState.normals, count, xyz, false); }

void arrayElement(Vertex* v, int32_t index)
{
    RenderState& s = renderState;
    if (!copyElement(s.positions, index, v->x, v->y, v->z) || !appendPending(v))
        return;
    sendArrayTriangle(s);
}

void arrayElementNormal(Vertex* v, int32_t positionIndex, int32_t normalIndex)
{
    RenderState& s = renderState;
    if (!copyElement(s.positions, positionIndex, v->x, v->y, v->z) ||
        !copyElement(s.normals, normalIndex, v->nx, v->ny, v->nz) || !appendPending(v))
        return;
    sendArrayTriangle(s);
}

void resetArrays()
{
    RenderState& s = renderState;
    s.pendingCount = 0;
    s.positions.count = 0;
    s.normals.count = 0;
}

} // namespace Morvu::device
