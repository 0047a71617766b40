#pragma once
// Mesh geometry for the intro's scenes: a 3x3 matrix, triangle meshes
// with texture coordinates, and the shapes the scenes are built from. Faces
// wind counter-clockwise seen from outside (the right-hand normal points out).
#include "tools/assets/common/Vec3.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Morvu::assets {

// 3x3 matrix by rows.
struct M3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 operator*(Vec3 v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    M3 operator*(const M3& o) const
    {
        M3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[size_t(i * 3 + j)] = m[size_t(i * 3)] * o.m[size_t(j)] + m[size_t(i * 3 + 1)] * o.m[size_t(3 + j)] +
                                         m[size_t(i * 3 + 2)] * o.m[size_t(6 + j)];
        return r;
    }
};
M3 rotationX(float angle);
M3 rotationY(float angle);
M3 rotationZ(float angle);

inline constexpr float Pi = 3.14159265f;

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<std::array<float, 2>> uvs; // empty: no texture coordinates
    std::vector<std::array<uint32_t, 3>> uvFaces;

    // Appends another mesh (both with or both without texture coordinates).
    void append(const MeshData& other);
    // v := rotation * v + offset for every vertex.
    void transform(const M3& rotation, Vec3 offset);
    // Turns every face around (for shapes seen from inside).
    void flip();
};

// A grid of (columns + 1) x (rows + 1) vertices from a surface function
// f(s, t) with s, t in 0..1; `wrapS` / `wrapT` close the surface in that
// direction (the seam vertices are shared for positions but texture
// coordinates run on to s or t = 1). Texture coordinates are
// (s * uRepeat, t * vRepeat).
MeshData gridSurface(int columns, int rows, bool wrapS, bool wrapT, const std::function<Vec3(float, float)>& f,
                     float uRepeat = 1.0f, float vRepeat = 1.0f);
// Torus around the y axis: ring radius, tube radius.
MeshData torus(float ring, float tube, int segments, int sides, float uRepeat = 1.0f);
// A tube of `radius` swept along a closed curve c(s), s in 0..1.
MeshData sweepTube(const std::function<Vec3(float)>& curve, float radius, int segments, int sides, float uRepeat = 1.0f);
// An arc of a torus in the xy plane (around the z axis) from angle a0 to a1,
// with closed round ends.
MeshData torusArc(float ring, float tube, float a0, float a1, int segments, int sides);
// Axis-aligned box centred on the origin; every face maps the whole texture,
// upright on the side faces.
MeshData box(Vec3 half);
// Cylinder along y from y0 to y1 with caps; u runs around, v down the side;
// the caps take one texel each (v near 0 on top, near 1 below).
MeshData cylinder(float radius, float y0, float y1, int segments);
// Icosahedron subdivided `levels` times, projected on the sphere (no
// texture coordinates; for reflection-mapped shapes).
MeshData icosphere(float radius, int levels);
MeshData octahedron(float radius);
// A round brilliant-style cut around the y axis, its girdle of `radius` at
// y 0: a table and crown facets above, a pavilion down to a point below (no
// texture coordinates; for faceted reflection maps).
MeshData brilliant(float radius);
// A flat disc in the xy plane facing +z, texture coordinates mapping the
// square around it; `rings` rings of `segments` quads.
MeshData disc(float radius, int segments, int rings);
// A flat square in the xz plane facing +y, `cells` x `cells` quads, the
// texture over the whole square.
MeshData floorGrid(float half, int cells);

} // namespace Morvu::assets
