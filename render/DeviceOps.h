#pragma once
// The operations of the RenderDevice table, one plain function each, grouped
// by the file that defines them.
#include "engine/math/Vector3.h"
#include "engine/math/Vertex.h"

#include <cstdint>

namespace Morvu {

class Bitmap;
class Matrix4;

namespace device {

// DeviceState.cpp
void nop();
void viewport(int32_t x, int32_t y, int32_t width, int32_t height);
void clear(int32_t mask);
void clearColor(const Vector3* rgb);
void setReserved(int32_t value);
void setClipMask(int32_t mask);
void color(const Vector3* rgb);
void secondaryColor(const Vector3* rgb);
void enable(int32_t capability);
void disable(int32_t capability);

// DeviceMatrices.cpp
void matrixMode(int32_t mode);
void loadIdentity();
void loadMatrix(const Matrix4* m);
void multMatrix(const Matrix4* m);
void translate(float x, float y, float z);
void perspective(float fovDegrees, float nearPlane, float farPlane);
bool isFrontFacing(Vector3* normal, Vector3* point);
int32_t clipOutcode(Vector3* point);
int32_t sphereClipMask(Vector3* centre, float radius);
// The derived matrices as `begin` refreshes them.
void refreshDerivedMatrices();

// DeviceTextures.cpp
void genTexture(int32_t* id);
void setTexture(int32_t id, Bitmap* bitmap);
void bindTexture(uint32_t id);
void bindEnvTexture(uint32_t id);
// Chooses the texture span fillers and the rasteriser that runs them for
// `begin` (fatal when the texture cannot be drawn).
void selectTextureSpans(int32_t flags);
void selectReflectionSpans();

// Pipeline.cpp
void begin(int32_t kind);
void vertex(Vertex* v);
void vertexArray(int32_t count, const float* xyz);
void normalArray(int32_t count, const float* xyz);
void arrayElement(Vertex* v, int32_t index);
void arrayElementNormal(Vertex* v, int32_t positionIndex, int32_t normalIndex);
void resetArrays();

} // namespace device
} // namespace Morvu
