#pragma once
// The render device: a table of 30 plain functions forming an immediate-mode
// software 3D pipeline. All of them act on the one device state of the
// program; the table is only the way callers reach them.
#include <cstdint>

namespace Morvu {

class Bitmap;
class Screen;
struct Vector3;
class Matrix4;
struct Vertex;

// The numbers callers pass to the device. Their values are the device's
// interface (stored scenes and their drawing code rely on them).

// enable / disable
enum Capability : int32_t {
    CapWireframe = 13,
    CapFlat = 14,
    CapTexture = 17,
    CapReflection = 18,
    CapDepthA = 19,
    CapDepthB = 20,
    CapColorKey = 21,
};

// clear: the colour buffer, the depth buffer, or both at once.
enum ClearMask : int32_t { ClearColorBuffer = 0x10000, ClearDepthBuffer = 0x20000, ClearBothBuffers = 0x30000 };

// begin: what every two, three or four vertices form.
enum PrimitiveKind : int32_t { PrimitiveLines = 4, PrimitiveTriangles = 7, PrimitiveQuads = 10 };

struct RenderDevice {
    void (*genTexture)(int32_t* id);                                      // 0
    void (*setTexture)(int32_t id, Bitmap* bitmap);                       // 1
    void (*bindTexture)(uint32_t id);                                     // 2
    void (*bindEnvTexture)(uint32_t id);                                  // 3
    void (*matrixMode)(int32_t mode);                                     // 4
    void (*loadIdentity)();                                               // 5
    void (*loadMatrix)(const Matrix4* m);                                 // 6
    void (*multMatrix)(const Matrix4* m);                                 // 7
    void (*translate)(float x, float y, float z);                         // 8
    void (*begin)(int32_t kind);                                          // 9
    void (*perspective)(float fovDegrees, float nearPlane, float farPlane); // 10
    void (*nop)();                                                        // 11
    void (*viewport)(int32_t x, int32_t y, int32_t width, int32_t height); // 12
    void (*clear)(int32_t mask);                                          // 13
    void (*clearColor)(const Vector3* rgb);                               // 14
    void (*setReserved)(int32_t value);                                   // 15
    void (*vertexArray)(int32_t count, const float* xyz);                 // 16
    void (*normalArray)(int32_t count, const float* xyz);                 // 17
    bool (*isFrontFacing)(Vector3* normal, Vector3* point);               // 18
    void (*vertex)(Vertex* v);                                            // 19
    void (*arrayElement)(Vertex* v, int32_t index);                       // 20
    void (*arrayElementNormal)(Vertex* v, int32_t positionIndex, int32_t normalIndex); // 21
    int32_t (*clipOutcode)(Vector3* point);                               // 22
    int32_t (*sphereClipMask)(Vector3* centre, float radius);             // 23
    void (*setClipMask)(int32_t mask);                                    // 24
    void (*color)(const Vector3* rgb);                                    // 25
    void (*secondaryColor)(const Vector3* rgb);                           // 26
    void (*resetArrays)();                                                // 27
    void (*enable)(int32_t capability);                                   // 28
    void (*disable)(int32_t capability);                                  // 29
};

// Fills the table in slot order.
void fillRenderDevice(RenderDevice& table);

// The device set-up: depth buffer, clamp and gamma tables, matrices, the
// target taken from the back buffer (its pixel address is kept and written
// through in later frames), viewport over the whole target. `screen` may be
// null when the device draws on a plain back-buffer Bitmap (tests, tools).
void setupRenderDevice(Bitmap& backBuffer, Screen* screen = nullptr);

} // namespace Morvu
