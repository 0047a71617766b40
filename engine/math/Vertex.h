#pragma once
// The 16-word vertex record handed to the render device. The device
// transforms it in place: positions become clip and then screen coordinates,
// texture coordinates become texel units (see the device's vertex path).
#include <cstdint>

namespace Morvu {

struct Vertex {
    float x = 0.0f;  // model x -> clip x -> screen x (pixels)
    float y = 0.0f;  // model y -> clip y -> screen y (pixels, downward)
    float nx = 0.0f; // normal (reflection mapping and nothing else)
    float ny = 0.0f;
    float u = 0.0f;  // 0..1 across the texture -> texels
    float v = 0.0f;  // 0..1 down the texture -> texels
    float envU = 0.0f; // reflection-map coordinates in texels
    float envV = 0.0f;
    float reserved0[3] = {0.0f, 0.0f, 0.0f};
    uint8_t edgeFlag = 0; // non-zero: edge to the next vertex is drawn in wireframe
    uint8_t edgePad[3] = {0, 0, 0};
    float z = 0.0f;  // model z -> clip z' (projection divisor and depth)
    float reserved1 = 0.0f;
    float w = 1.0f;  // clip w'; never read after the transform
    float nz = 0.0f;
};

static_assert(sizeof(Vertex) == 64, "Vertex is 16 words of 32 bits");

} // namespace Morvu
