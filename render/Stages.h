#pragma once
// The pipeline stages that `begin` wires into a chain: projection and near
// clipping, the screen-edge clippers, subdivision, the wireframe edge stages
// and line clippers, and the rasterisers.
#include "render/RenderState.h"
#include "render/Spans.h"

namespace Morvu::stages {

// Which vertex attributes the interpolators carry besides position and z.
enum class Carried { Position, Texture, Reflection };

// Clipping.cpp
void project(Vertex& v);
void nearClipProject(int count, Vertex** list);
void projectOnly(int count, Vertex** list);
void clipTop(int count, Vertex** list);
void clipBottom(int count, Vertex** list);
void clipLeft(int count, Vertex** list);
void clipRight(int count, Vertex** list);
Interpolator nearInterpolator(Carried carried);
Interpolator xInterpolator(Carried carried);
Interpolator yInterpolator(Carried carried);

// Subdivision.cpp: splits flat polygons until their longest edge is at most
// 64 pixels, then hands them to the flat rasteriser.
void subdivide(int count, Vertex** list);

// Lines.cpp
void polygonEdges(int count, Vertex** list);
void edges3D(int count, Vertex** list);
void clipLine3D(float x1, float y1, float z1, float x2, float y2, float z2);
void clipLine2D(float x1, float y1, float x2, float y2);
void rasteriseLine(float x1, float y1, float x2, float y2);

// TexturedRasterise.cpp: one textured (or reflection-mapped) rasteriser per
// member of the span family, which runs the member's loop inline.
PolygonStage texturedRasteriser(const spans::TextureKind& kind, bool depth);
PolygonStage reflectionRasteriser(bool indexed, bool sixteenBit);

// FlatRasterise.cpp
void rasteriseFlat(int count, Vertex** list);
void rasteriseFlatDepth(int count, Vertex** list);

} // namespace Morvu::stages
