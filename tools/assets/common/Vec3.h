#pragma once
// The generator's one small 3D vector, shared by the photo painter's scenes
// and the mesh geometry of the intro's scenes.
#include <cmath>

namespace Morvu::assets {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
// A vector too short to have a direction becomes the zero vector.
inline Vec3 normalise(Vec3 v)
{
    const float l = length(v);
    return l > 1e-9f ? v * (1.0f / l) : Vec3{};
}

} // namespace Morvu::assets
