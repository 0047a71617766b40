#pragma once
// The one render device state of the program and the types of the pipeline
// stages that `begin` wires together. Internal to the device; callers use the
// RenderDevice table.
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vertex.h"
#include "render/ColumnMatrix.h"
#include "render/ReflectionCache.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvu {

class Bitmap;
class Screen;

// Plane n.q + d = 0, built from a normal and a point on it; not normalised.
struct Plane {
    Plane() = default;
    Plane(const Vector3& n, const Vector3& p) : nx(n.x), ny(n.y), nz(n.z), d(-dot(n, p)) {}
    float distance(const Vector3& q) const { return nx * q.x + ny * q.y + nz * q.z + d; }

    float nx = 0.0f, ny = 0.0f, nz = 0.0f, d = 0.0f;
};

// Growable float array: grows by its factor when an index about to be written
// reaches the capacity; never shrinks.
struct FloatArray {
    void ensure(size_t index);

    std::vector<float> data = std::vector<float>(10);
    float growth = 10.0f;
    int32_t count = 0;
};

using PolygonStage = void (*)(int count, Vertex** list);
using Interpolator = void (*)(Vertex* out, const Vertex* outside, const Vertex* inside, float planeValue);
using Line3DStage = void (*)(float x1, float y1, float z1, float x2, float y2, float z2);
using Line2DStage = void (*)(float x1, float y1, float x2, float y2);

// Span fillers; `dst` points at the first pixel (16- or 32-bit by filler).
using FlatSpan = void (*)(void* dst, int count);
using FlatDepthSpan = void (*)(void* dst, uint32_t* depth, int count, uint32_t z);
using LineSpan = void (*)(void* dst, int count, uint32_t fraction, int32_t step, int carryMove,
                          int32_t carryAdjust);


// Where a family of texture spans reads its texels.
struct TexelSource {
    const uint8_t* texels = nullptr;  // indices or pixels
    const void* palette = nullptr;    // 16- or 32-bit entries (indexed only)
    uint32_t widthMask = 0;           // width - 1
    uint32_t vMask = 0;               // (height - 1) << 16
    uint32_t vShift = 0;              // 16 - log2 width
};

enum EnableBit : int32_t {
    Wireframe = 0x01,
    FlatFill = 0x02,
    Texturing = 0x08,
    Reflection = 0x10,
    DepthA = 0x20,
    DepthB = 0x40,
    ColorKey = 0x80,
};

struct PipelineStages {
    PolygonStage entry = nullptr;
    PolygonStage afterProjection = nullptr;
    PolygonStage topNext = nullptr, bottomNext = nullptr, leftNext = nullptr, rightNext = nullptr;
    // The stage after the screen clippers, which a projected polygon inside
    // all four screen edges goes to directly; null when the chain has no
    // screen clipper.
    PolygonStage afterScreenClip = nullptr;
    Interpolator nearInterpolator = nullptr;
    Interpolator xInterpolator = nullptr;
    Interpolator yInterpolator = nullptr;
    PolygonStage flatRasteriser = nullptr; // end of the subdivision stage
    Line3DStage line3D = nullptr;
    Line2DStage line2D = nullptr;
    Line2DStage lineRasteriser = nullptr;
    LineSpan lineSpanXMajor = nullptr;
    LineSpan lineSpanYMajor = nullptr;
    PolygonStage texturedRasteriser = nullptr; // with the member's loop inline
    FlatSpan flatSpan = nullptr;
    FlatDepthSpan flatDepthSpan = nullptr;
};

struct RenderState {
    static constexpr int TextureSlots = 1000;
    static constexpr int MatrixCount = 36;
    static constexpr int ClipCapacity = 50;
    static constexpr uint32_t InitialDepthBase = 0x7FFF0000u;
    static constexpr uint32_t FarDepth = 0x7FFFFFFFu;

    // --- target -------------------------------------------------------------
    Screen* screen = nullptr;
    Bitmap* backBuffer = nullptr;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t bytesPerPixel = 0;
    int32_t width = 0, height = 0;
    bool sixteenBit = false;

    // --- depth buffer ---------------------------------------------------------
    std::vector<uint32_t> depth;
    int32_t depthStride = 0; // bytes per depth row
    int32_t depthEntrySize = 4;
    uint32_t depthBase = InitialDepthBase;

    // --- textures -------------------------------------------------------------
    int32_t textureCounter = -1;
    Bitmap* textures[TextureSlots] = {};
    Bitmap* currentTexture = nullptr;
    Bitmap* currentReflection = nullptr;

    // --- matrices -------------------------------------------------------------
    Matrix4 matrices[MatrixCount];
    int32_t current = 0;
    int32_t mode = 0;
    int32_t modelViewIndex = 0, projectionIndex = 32, textureIndex = 34;
    Matrix4 combined;
    // Column copies for transforming vertices, made when `begin` refreshes the
    // derived matrices: combined, model-view and projection (while
    // combinedValid holds), and the normal matrix.
    ColumnMatrix combinedColumns, modelViewColumns, projectionColumns, normalColumns;
    Matrix4 normalMatrix;
    bool combinedValid = false;
    bool normalValid = false;
    float maxScale = 1.0f;
    bool maxScaleValid = false;

    // --- clipping and viewport ------------------------------------------------
    Plane planes[6]; // near, far, top, bottom, left, right
    int32_t clipMask = 0xFFFF;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    int32_t centreX = 0, centreY = 0;
    int32_t projectionWidth = 0, projectionHeight = 0;
    // The projection's factors as floats, worked out by `viewport` rather
    // than for every vertex: projectionWidth / 2 and projectionHeight / 2
    // (integer halves) and the centre.
    float halfWidth = 0.0f, halfHeight = 0.0f, centreXf = 0.0f, centreYf = 0.0f;

    // --- flags and colours ----------------------------------------------------
    int32_t enableFlags = 0;
    int32_t r8 = 0, g8 = 0, b8 = 0;
    uint32_t color32 = 0;
    uint16_t color16 = 0;
    int32_t r8b = 0, g8b = 0, b8b = 0;
    uint32_t secondary32 = 0;
    uint16_t secondary16 = 0;
    Vector3 clearColor;
    int32_t reserved = 0;

    // --- primitives -----------------------------------------------------------
    int32_t kind = 0;
    int32_t primitiveMode = 0; // low byte of the enable flags at the last begin
    Vertex* pending[4] = {};
    int32_t pendingCount = 0;
    FloatArray positions;
    FloatArray normals;

    PipelineStages stages;
    Vertex pool[ClipCapacity];
    int32_t poolCount = 0;
    float textureScaleU = 0.0f, textureScaleV = 0.0f;       // width - 1, height - 1
    float reflectionScaleU = 0.0f, reflectionScaleV = 0.0f;
    ReflectionCache reflectionCache; // a new generation at every begin and matrix change
    int32_t subdivisionDepth = 0;
    TexelSource texture;
    TexelSource reflection;

    // --- lookup tables ----------------------------------------------------------
    const uint8_t* clamp5Start = nullptr;
    const uint8_t* clamp5 = nullptr;
    const uint8_t* clamp6Start = nullptr;
    const uint8_t* clamp6 = nullptr;
    const uint8_t* clamp8Start = nullptr;
    const uint8_t* clamp8 = nullptr;
    uint8_t gamma[256] = {};
};

extern RenderState renderState;

// Takes a fresh vertex from the clip pool, or null when it is used up.
inline Vertex* newClipVertex()
{
    RenderState& s = renderState;
    return s.poolCount < RenderState::ClipCapacity ? &s.pool[s.poolCount++] : nullptr;
}

} // namespace Morvu
