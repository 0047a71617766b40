/*
 * Builds the triangle meshes the scenes are made of. Positions and texture coordinates are kept in
 * separate lists, each with its own triangles, so that a vertex on a seam can be shared while its
 * texture coordinates are not. Tori, tubes, cylinders and floors hand a surface function to
 * gridSurface, which samples and stitches it; boxes, discs, spheres and gems list their triangles
 * directly. No normals are stored: the order of a triangle's corners alone says which side is out,
 * counter-clockwise seen from outside. The gem, icosphere and octahedron carry no texture
 * coordinates.
 */
#include "tools/assets/scenes/Geometry.h"

#include <map>
#include <utility>

namespace Morvu::assets {

// Angles are in radians. Read as rows acting on a column vector, a positive angle turns +y towards
// +z.
M3 rotationX(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return M3{{1, 0, 0, 0, c, -s, 0, s, c}};
}
// The minus sign sits in the bottom row here, unlike the other two, so that a positive angle turns
// +z towards +x and all three rotations keep the same handedness.
M3 rotationY(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return M3{{c, 0, s, 0, 1, 0, -s, 0, c}};
}
// A positive angle turns +x towards +y, counter-clockwise seen from +z.
M3 rotationZ(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return M3{{c, -s, 0, s, c, 0, 0, 0, 1}};
}

// Both meshes should have texture coordinates or both lack them: the n-th uv triangle belongs to
// the n-th face, and mixing the two kinds would shift that pairing. The other mesh must not be
// this one, since the lists grow while it is read.
void MeshData::append(const MeshData& other)
{
    // Taken before anything is inserted, because the other mesh's indices count from its own zero.
    // With 24 vertices already here, its corner 3 becomes 27.
    const uint32_t base = uint32_t(vertices.size()), uvBase = uint32_t(uvs.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const auto& f : other.faces)
        faces.push_back({f[0] + base, f[1] + base, f[2] + base});
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (const auto& f : other.uvFaces)
        uvFaces.push_back({f[0] + uvBase, f[1] + uvBase, f[2] + uvBase});
}

// Moves positions only. A pure rotation keeps the faces' outward side; a matrix that mirrors would
// turn them inside out and need a flip() afterwards.
void MeshData::transform(const M3& rotation, Vec3 offset)
{
    for (Vec3& v : vertices)
        v = rotation * v + offset;
}

// Exchanging two corners reverses the winding. The uv triangles are swapped in the same way so
// that each corner keeps its own texture coordinate.
void MeshData::flip()
{
    for (auto& f : faces)
        std::swap(f[1], f[2]);
    for (auto& f : uvFaces)
        std::swap(f[1], f[2]);
}

// Samples f at s and t in 0..1 and joins the samples with two triangles per cell. Columns and rows
// must be at least 1, as both are divisors. A wrapped direction never samples 1, since its last
// cell joins back to the samples at 0; f must therefore be periodic there.
MeshData gridSurface(int columns, int rows, bool wrapS, bool wrapT, const std::function<Vec3(float, float)>& f,
                     float uRepeat, float vRepeat)
{
    MeshData mesh;
    const int posColumns = wrapS ? columns : columns + 1;
    const int posRows = wrapT ? rows : rows + 1;
    for (int j = 0; j < posRows; ++j)
        for (int i = 0; i < posColumns; ++i)
            mesh.vertices.push_back(f(float(i) / float(columns), float(j) / float(rows)));
    // The uv grid has its extra row and column even when the surface wraps. Without them the last
    // cell would run from nearly uRepeat back to 0 and squeeze the whole picture in reverse into
    // one strip.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            mesh.uvs.push_back({float(i) / float(columns) * uRepeat, float(j) / float(rows) * vRepeat});
    // The modulo only acts in a wrapped direction. For a torus of 72 segments, pos(72, 0) is
    // vertex 0 again, while tex(72, 0) is a uv entry of its own, number 72.
    auto pos = [&](int i, int j) {
        return uint32_t((j % posRows) * posColumns + (i % posColumns));
    };
    auto tex = [&](int i, int j) { return uint32_t(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // s grows along i, t along j; with the surfaces below the normal
            // ds x dt points outwards, so the quad runs (i,j) (i+1,j) (i+1,j+1) (i,j+1).
            mesh.faces.push_back({pos(i, j), pos(i + 1, j), pos(i + 1, j + 1)});
            mesh.uvFaces.push_back({tex(i, j), tex(i + 1, j), tex(i + 1, j + 1)});
            mesh.faces.push_back({pos(i, j), pos(i + 1, j + 1), pos(i, j + 1)});
            mesh.uvFaces.push_back({tex(i, j), tex(i + 1, j + 1), tex(i, j + 1)});
        }
    return mesh;
}

// The ring lies in the xz plane around the y axis; ring is the distance from its centre to the
// middle of the tube. A 72 by 8 torus has 576 vertices, 657 uvs and 1152 triangles.
MeshData torus(float ring, float tube, int segments, int sides, float uRepeat)
{
    // s around the ring (clockwise seen from +y so that ds x dt points out), t around the tube.
    return gridSurface(segments, sides, true, true, [=](float s, float t) {
        const float a = -2.0f * Pi * s, b = 2.0f * Pi * t;
        const float r = ring + tube * std::cos(b);
        return Vec3{r * std::cos(a), tube * std::sin(b), r * std::sin(a)};
    }, uRepeat, 1.0f);
}

// The curve has to be closed with a period of 1. It is also called slightly below 0, at -0.5 /
// segments, for the first tangent.
MeshData sweepTube(const std::function<Vec3(float)>& curve, float radius, int segments, int sides, float uRepeat)
{
    // Frames along the curve by parallel transport, with the twist that
    // builds up over the loop spread evenly so the tube closes.
    std::vector<Vec3> points, tangents, normals;
    for (int i = 0; i < segments; ++i) {
        // The tangent is a central difference over one segment, half a step to each side. The
        // curve must not stand still there, or there is no direction to normalise.
        const float s = float(i) / float(segments), e = 0.5f / float(segments);
        points.push_back(curve(s));
        tangents.push_back(normalise(curve(s + e) - curve(s - e)));
    }
    // Any axis will do as a start unless it is nearly parallel to the tangent, where the
    // projection on the next line would leave almost nothing to normalise. Hence the change to x
    // when the tangent is close to vertical.
    Vec3 n = std::fabs(tangents[0].y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    n = normalise(n - tangents[0] * dot(n, tangents[0]));
    for (int i = 0; i < segments; ++i) {
        // The previous normal is carried on and only its part along the new tangent is removed. A
        // fixed up vector would make the ring of vertices jump wherever the curve passes through
        // the vertical.
        if (i > 0)
            n = normalise(n - tangents[size_t(i)] * dot(n, tangents[size_t(i)]));
        normals.push_back(n);
    }
    // Twist left over after one loop.
    Vec3 end = normalise(n - tangents[0] * dot(n, tangents[0]));
    const Vec3 b0 = cross(tangents[0], normals[0]);
    const float twist = std::atan2(dot(end, b0), dot(end, normals[0]));
    return gridSurface(segments, sides, true, true, [&](float s, float t) {
        // Turns s back into the sample index. Rounding matters: i / segments * segments can land
        // just under i, and cutting it off would pick the previous sample.
        const int i = int(std::lround(s * float(segments))) % segments;
        const Vec3 tg = tangents[size_t(i)];
        const float correction = -twist * float(i) / float(segments);
        const Vec3 nn = normals[size_t(i)], bb = cross(tg, nn);
        const float a = 2.0f * Pi * t + correction;
        // Around the tube so that ds x dt points away from the curve.
        const Vec3 dir = nn * std::cos(a) + bb * -std::sin(a);
        return points[size_t(i)] + dir * radius;
    }, uRepeat, 1.0f);
}

// An open piece of a torus in the xy plane, from angle a0 to a1 in radians, closed by a flat cap
// at each end. a1 must be greater than a0; the other way round, the tube and both caps face
// inwards.
MeshData torusArc(float ring, float tube, float a0, float a1, int segments, int sides)
{
    MeshData mesh = gridSurface(segments, sides, false, true, [=](float s, float t) {
        const float a = a0 + (a1 - a0) * s, b = 2.0f * Pi * t;
        const float r = ring + tube * std::cos(b);
        return Vec3{r * std::cos(a), r * std::sin(a), tube * std::sin(b)};
    });
    // Caps: a fan at each end.
    for (int end = 0; end < 2; ++end) {
        const float a = end == 0 ? a0 : a1;
        const uint32_t centre = uint32_t(mesh.vertices.size());
        mesh.vertices.push_back({ring * std::cos(a), ring * std::sin(a), 0.0f});
        const uint32_t uvCentre = uint32_t(mesh.uvs.size());
        mesh.uvs.push_back({float(end), 0.5f});
        const int column = end == 0 ? 0 : segments;
        for (int k = 0; k < sides; ++k) {
            // The caps reuse the tube's rim vertices. Rows are segments + 1 apart because s does
            // not wrap, and the last k returns to row 0. The uv indices below do not wrap, as the
            // uv grid has a row for t = 1.
            const uint32_t p0 = uint32_t(((k % sides) * (segments + 1)) + column);
            const uint32_t p1 = uint32_t((((k + 1) % sides) * (segments + 1)) + column);
            const uint32_t t0 = uint32_t(k * (segments + 1) + column), t1 = uint32_t((k + 1) * (segments + 1) + column);
            // The start cap looks back along the arc and the end cap forward, so their windings
            // are opposite.
            if (end == 0) {
                mesh.faces.push_back({centre, p0, p1});
                mesh.uvFaces.push_back({uvCentre, t0, t1});
            } else {
                mesh.faces.push_back({centre, p1, p0});
                mesh.uvFaces.push_back({uvCentre, t1, t0});
            }
        }
    }
    return mesh;
}

// h holds half sizes: {14, 14, 14} gives a cube 28 wide. Every face has four vertices of its own,
// 24 in all, so each can show the whole picture.
MeshData box(Vec3 h)
{
    MeshData mesh;
    // Each face: a corner and two edges (u to the right, v downwards seen
    // from outside), so the outward normal is v x u... built as quads.
    struct Face {
        Vec3 origin, u, v;
    };
    // The order is relied on by callers: face k owns vertices and uvs 4k to 4k + 3, so the top is
    // 16 to 19 and the bottom 20 to 23, which the room in the box scene overwrites.
    const Face faces[6] = {
        {{-h.x, h.y, h.z}, {2 * h.x, 0, 0}, {0, -2 * h.y, 0}},   // front (+z)
        {{h.x, h.y, -h.z}, {-2 * h.x, 0, 0}, {0, -2 * h.y, 0}},  // back (-z)
        {{h.x, h.y, h.z}, {0, 0, -2 * h.z}, {0, -2 * h.y, 0}},   // right (+x)
        {{-h.x, h.y, -h.z}, {0, 0, 2 * h.z}, {0, -2 * h.y, 0}},  // left (-x)
        {{-h.x, h.y, -h.z}, {2 * h.x, 0, 0}, {0, 0, 2 * h.z}},   // top (+y)
        {{-h.x, -h.y, h.z}, {2 * h.x, 0, 0}, {0, 0, -2 * h.z}},  // bottom (-y)
    };
    for (const Face& f : faces) {
        const uint32_t b = uint32_t(mesh.vertices.size());
        mesh.vertices.push_back(f.origin);
        mesh.vertices.push_back(f.origin + f.u);
        mesh.vertices.push_back(f.origin + f.u + f.v);
        mesh.vertices.push_back(f.origin + f.v);
        mesh.uvs.push_back({0, 0});
        mesh.uvs.push_back({1, 0});
        mesh.uvs.push_back({1, 1});
        mesh.uvs.push_back({0, 1});
        // Seen from outside u runs right and v down: counter-clockwise on
        // screen is origin, origin+v, origin+u+v.
        mesh.faces.push_back({b, b + 3, b + 2});
        mesh.faces.push_back({b, b + 2, b + 1});
        mesh.uvFaces.push_back({b, b + 3, b + 2});
        mesh.uvFaces.push_back({b, b + 2, b + 1});
    }
    return mesh;
}

// An upright cylinder with both ends closed; y1 must be above y0 for the side to face outwards.
// The side starts at y1, so v runs from 0 at the top to 1 at the bottom.
MeshData cylinder(float radius, float y0, float y1, int segments)
{
    MeshData mesh = gridSurface(segments, 1, true, false, [=](float s, float t) {
        const float a = -2.0f * Pi * s;
        return Vec3{radius * std::sin(a), y1 + (y0 - y1) * t, radius * std::cos(a)};
    });
    for (int end = 0; end < 2; ++end) {
        const float y = end == 0 ? y1 : y0;
        const uint32_t centre = uint32_t(mesh.vertices.size());
        mesh.vertices.push_back({0, y, 0});
        const uint32_t uvCentre = uint32_t(mesh.uvs.size());
        // All three corners of a cap triangle use this one uv, so the cap takes a single colour
        // from near the picture's top or bottom edge.
        mesh.uvs.push_back({0.5f, end == 0 ? 0.02f : 0.98f});
        const uint32_t row = uint32_t(end * segments);
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = row + uint32_t(i), b = row + uint32_t((i + 1) % segments);
            mesh.faces.push_back(end == 0 ? std::array<uint32_t, 3>{centre, b, a} : std::array<uint32_t, 3>{centre, a, b});
            mesh.uvFaces.push_back({uvCentre, uvCentre, uvCentre});
        }
    }
    return mesh;
}

// Starts from the 20 faces of an icosahedron and splits each triangle into four per level, pushing
// new points out to the sphere. Two levels give 320 triangles and 162 vertices.
MeshData icosphere(float radius, int levels)
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<uint32_t, 3>> f = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (Vec3& p : v)
        p = normalise(p);
    for (int level = 0; level < levels; ++level) {
        // Remembers the midpoint of each edge under its sorted ends, so the two triangles sharing
        // an edge get the same vertex. The map is per level because the edges are new each time.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middle;
        auto mid = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            const auto it = middle.find(key);
            if (it != middle.end())
                return it->second;
            v.push_back(normalise((v[a] + v[b]) * 0.5f));
            return middle[key] = uint32_t(v.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& tri : f) {
            const uint32_t a = mid(tri[0], tri[1]), b = mid(tri[1], tri[2]), c = mid(tri[2], tri[0]);
            // Three corner triangles and the middle one, all wound like their parent, so the
            // outward side survives every level.
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    MeshData mesh;
    for (const Vec3& p : v)
        mesh.vertices.push_back(p * radius);
    mesh.faces = f;
    return mesh;
}

MeshData octahedron(float r)
{
    MeshData mesh;
    mesh.vertices = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    mesh.faces = {{4, 0, 2}, {0, 5, 2}, {5, 1, 2}, {1, 4, 2}, {0, 4, 3}, {5, 0, 3}, {1, 5, 3}, {4, 1, 3}};
    return mesh;
}

namespace {

// Turns each face of a convex mesh so that it faces away from `inside`.
void faceAwayFrom(MeshData& mesh, Vec3 inside)
{
    for (auto& f : mesh.faces) {
        const Vec3 a = mesh.vertices[f[0]], b = mesh.vertices[f[1]], c = mesh.vertices[f[2]];
        // Compares the face's normal with the direction from the inside point to the face's
        // middle. Only position triangles are swapped, so a mesh with uvs would lose its pairing.
        if (dot(cross(b - a, c - a), (a + b + c) * (1.0f / 3.0f) - inside) < 0.0f)
            std::swap(f[1], f[2]);
    }
}

} // namespace

// Stacks rings of vertices from the table down to the point and joins them with 14 triangles per
// main, 112 in all. The facets are listed without regard to winding, which faceAwayFrom settles at
// the end.
MeshData brilliant(float radius)
{
    // Proportions of a classic round cut, the crown a little higher so the
    // table and stars catch more light at these small sizes.
    constexpr int Mains = 8;
    const float crown = 0.40f * radius, pavilion = 0.86f * radius, girdle = 0.025f * radius;
    const float step = 2.0f * Pi / float(Mains);
    MeshData mesh;
    auto ring = [&](int count, float r, float y, float turn) {
        const uint32_t first = uint32_t(mesh.vertices.size());
        for (int i = 0; i < count; ++i) {
            const float a = turn + float(i) * 2.0f * Pi / float(count);
            mesh.vertices.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
        return first;
    };
    const uint32_t table = ring(Mains, 0.56f * radius, crown, 0.0f);
    // Turned by half a step, so star k sits between table corners k and k + 1. On the girdle's 16
    // vertices, 2k lies under table corner k and 2k + 1 under star k.
    const uint32_t stars = ring(Mains, 0.80f * radius, 0.55f * crown, 0.5f * step);
    const uint32_t upper = ring(2 * Mains, radius, girdle, 0.0f);
    const uint32_t lower = ring(2 * Mains, radius, -girdle, 0.0f);
    // The pavilion's mains meet the lower girdle facets on the line from the
    // girdle down to the point.
    const uint32_t breaks = ring(Mains, 0.42f * radius, -girdle - (pavilion - girdle) * 0.58f, 0.0f);
    const uint32_t top = uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({0.0f, crown, 0.0f});
    const uint32_t point = uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({0.0f, -pavilion, 0.0f});
    // The double modulo keeps negative indices in the ring: the star before k = 0 is (-1 % 8 + 8)
    // % 8 = 7.
    auto at = [](uint32_t first, int count, int i) { return first + uint32_t(((i % count) + count) % count); };
    for (int k = 0; k < Mains; ++k) {
        const uint32_t t0 = at(table, Mains, k), t1 = at(table, Mains, k + 1);
        const uint32_t s0 = at(stars, Mains, k), sPrev = at(stars, Mains, k - 1);
        const uint32_t g0 = at(upper, 2 * Mains, 2 * k), g1 = at(upper, 2 * Mains, 2 * k + 1), g2 = at(upper, 2 * Mains, 2 * k + 2);
        const uint32_t l0 = at(lower, 2 * Mains, 2 * k), l1 = at(lower, 2 * Mains, 2 * k + 1), l2 = at(lower, 2 * Mains, 2 * k + 2);
        const uint32_t b0 = at(breaks, Mains, k), b1 = at(breaks, Mains, k + 1);
        mesh.faces.push_back({top, t0, t1});                       // table
        mesh.faces.push_back({t0, t1, s0});                        // star
        // The four corners are not in one plane. Splitting along t0-g0 makes a ridge: halfway
        // between the stars, at 0.74 of the radius, it is at height 0.247 against their 0.22. The
        // other diagonal would fold inwards.
        mesh.faces.push_back({t0, sPrev, g0});                     // bezel, in two
        mesh.faces.push_back({t0, g0, s0});
        mesh.faces.push_back({s0, g0, g1});                        // upper girdle facets
        mesh.faces.push_back({s0, g1, g2});
        for (int j = 0; j < 2; ++j) {                              // the girdle's band
            const uint32_t ua = at(upper, 2 * Mains, 2 * k + j), ub = at(upper, 2 * Mains, 2 * k + j + 1);
            const uint32_t la = at(lower, 2 * Mains, 2 * k + j), lb = at(lower, 2 * Mains, 2 * k + j + 1);
            mesh.faces.push_back({ua, la, lb});
            mesh.faces.push_back({ua, lb, ub});
        }
        mesh.faces.push_back({l0, l1, b0});                        // lower girdle facets
        mesh.faces.push_back({l1, l2, b1});
        mesh.faces.push_back({l1, b1, b0});                        // pavilion mains
        mesh.faces.push_back({b0, b1, point});
    }
    faceAwayFrom(mesh, {0.0f, -0.2f * radius, 0.0f});
    return mesh;
}

// A flat disc in the xy plane facing +z, with the picture laid straight across it. The radius must
// not be 0, as the uvs divide by it.
MeshData disc(float radius, int segments, int rings)
{
    MeshData mesh;
    mesh.vertices.push_back({0, 0, 0});
    mesh.uvs.push_back({0.5f, 0.5f});
    for (int j = 1; j <= rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const float a = 2.0f * Pi * float(i) / float(segments), r = radius * float(j) / float(rings);
            mesh.vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
            // v is subtracted because it runs down the picture while y runs up, so the picture's
            // top is at +y.
            mesh.uvs.push_back({0.5f + 0.5f * r / radius * std::cos(a), 0.5f - 0.5f * r / radius * std::sin(a)});
        }
    // Ring 0 is the single centre vertex; ring n starts at 1 + (n - 1) * segments. The wrap closes
    // each ring without a doubled seam, which the flat uv mapping does not need.
    auto index = [segments](int ringIndex, int i) {
        return ringIndex == 0 ? 0u : uint32_t(1 + (ringIndex - 1) * segments + ((i % segments) + segments) % segments);
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            // Counter-clockwise seen from +z.
            if (j == 0) {
                mesh.faces.push_back({0, index(1, i), index(1, i + 1)});
            } else {
                mesh.faces.push_back({index(j, i), index(j + 1, i), index(j + 1, i + 1)});
                mesh.faces.push_back({index(j, i), index(j + 1, i + 1), index(j, i + 1)});
            }
        }
    // Vertices and uvs were pushed in step, so the same indices serve both.
    mesh.uvFaces = mesh.faces;
    return mesh;
}

// A square floor at y = 0 from -half to half in x and z. A half of 300 with 6 cells gives cells
// 100 wide, 49 vertices and 72 triangles.
MeshData floorGrid(float half, int cells)
{
    MeshData mesh = gridSurface(cells, cells, false, false, [half](float s, float t) {
        return Vec3{-half + 2.0f * half * s, 0.0f, -half + 2.0f * half * t};
    });
    mesh.flip(); // ds x dt points down; the floor faces up
    return mesh;
}

} // namespace Morvu::assets
