// The shapes of the intro's scenes: faces must turn outwards (the renderer
// draws only faces whose right-hand normal looks at the eye) and texture
// faces must name existing texture vertices.
#include "tools/assets/scenes/Geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Morvu::assets {
namespace {

// The cross product of two edges, left unnormalised: its length is twice the triangle's area and
// its direction follows the order of the corners, so swapping two of them negates it. The callers
// need no more than the sign of a dot product with it.
Vec3 faceNormal(const MeshData& m, size_t f)
{
    const Vec3 a = m.vertices[m.faces[f][0]], b = m.vertices[m.faces[f][1]], c = m.vertices[m.faces[f][2]];
    return cross(b - a, c - a);
}

Vec3 faceCentre(const MeshData& m, size_t f)
{
    return (m.vertices[m.faces[f][0]] + m.vertices[m.faces[f][1]] + m.vertices[m.faces[f][2]]) * (1.0f / 3.0f);
}

// Every face's normal points away from the point `inside(centre)` returns.
void expectOutward(const MeshData& m, const std::function<Vec3(Vec3)>& inside, const std::string& what)
{
    ASSERT_FALSE(m.faces.empty()) << what;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        // Checked before faceCentre and faceNormal index the vertices without a bounds check. A
        // failed ASSERT leaves this helper alone, so the calling test goes on to its next shape.
        for (uint32_t i : m.faces[f])
            ASSERT_LT(i, m.vertices.size()) << what;
        const Vec3 c = faceCentre(m, f);
        const Vec3 n = faceNormal(m, f);
        // A triangle with coinciding corners has a normal of almost zero length and no usable
        // direction; it would fail the strict comparison below.
        if (length(n) < 1e-6f)
            continue;
        ASSERT_GT(dot(n, c - inside(c)), 0.0f) << what << " face " << f;
    }
    if (!m.uvs.empty()) {
        ASSERT_EQ(m.uvFaces.size(), m.faces.size()) << what;
        for (const auto& f : m.uvFaces)
            for (uint32_t i : f)
                ASSERT_LT(i, m.uvs.size()) << what;
    }
}

TEST(SceneGeometry, ClosedShapesFaceOutwards)
{
    const auto origin = [](Vec3) { return Vec3{}; };
    expectOutward(box({30, 10, 5}), origin, "box");
    expectOutward(icosphere(50, 2), origin, "icosphere");
    expectOutward(octahedron(10), origin, "octahedron");
    expectOutward(brilliant(50), [](Vec3) { return Vec3{0, -10, 0}; }, "brilliant");
    expectOutward(cylinder(20, -40, 40, 24), [](Vec3 c) { return Vec3{0, c.y * 0.5f, 0}; }, "cylinder");
    // Tubes: the inside is the nearest point of the tube's centre line.
    expectOutward(torus(80, 6, 64, 10), [](Vec3 c) { return normalise(Vec3{c.x, 0, c.z}) * 80.0f; }, "torus");
    // The arc runs from 0.3 to 4.0 radians, past Pi, while atan2 answers within -Pi..Pi: an angle
    // of 3.9 comes back as about -2.38 and needs a full turn added before the clamp.
    expectOutward(torusArc(60, 5, 0.3f, 4.0f, 40, 10), [](Vec3 c) {
        float a = std::atan2(c.y, c.x);
        if (a < 0.0f)
            a += 2 * Pi;
        // For a cap's own faces the unclamped point would lie in the plane of the cap, making the
        // dot product about zero. Moving it 0.02 radians into the tube makes it clearly positive.
        a = std::clamp(a, 0.32f, 3.98f); // just inside the end caps
        return Vec3{60 * std::cos(a), 60 * std::sin(a), 0};
    }, "arc");
    const auto circle = [](float s) { return Vec3{100 * std::cos(2 * Pi * s), 20 * std::sin(4 * Pi * s), 100 * std::sin(2 * Pi * s)}; };
    // This centre line has no simple inverse, so the nearest of 720 samples stands in for it.
    // Neighbouring samples are less than one unit apart.
    expectOutward(sweepTube(circle, 8, 90, 8), [&](Vec3 c) {
        float best = 1e9f;
        Vec3 nearest;
        for (int i = 0; i < 720; ++i) {
            const Vec3 p = circle(float(i) / 720.0f);
            if (length(p - c) < best)
                best = length(p - c), nearest = p;
        }
        return nearest;
    }, "tube");
}

TEST(SceneGeometry, InsideOutBoxFacesInwards)
{
    // The box is centred on the origin, so a face's centre doubles as its outward direction, and a
    // flipped face must give a negative product with it.
    MeshData room = box({100, 100, 100});
    room.flip();
    for (size_t f = 0; f < room.faces.size(); ++f)
        EXPECT_LT(dot(faceNormal(room, f), faceCentre(room, f)), 0.0f) << f;
}

TEST(SceneGeometry, AppendKeepsIndicesInRange)
{
    MeshData a = box({1, 1, 1});
    a.append(box({2, 2, 2}));
    // Two boxes of 24 vertices and 12 triangles: each of the six sides has four corners of its own
    // and two triangles.
    EXPECT_EQ(a.vertices.size(), 48u);
    EXPECT_EQ(a.faces.size(), 24u);
    expectOutward(a, [](Vec3) { return Vec3{}; }, "two boxes");
}

} // namespace
} // namespace Morvu::assets
