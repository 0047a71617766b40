/*
 * Cubes are drawn through a device that records its calls and vertices, and the tests then check
 * the order of calls, culling, face winding and vertex fields. A scene is built from a SceneFile,
 * its first child is drawn as a Mesh, and the results are read from deviceLog(). That log is
 * shared by all scenes and also holds the hooks that answer clip and facing queries, so a test
 * that draws a second scene resets it and sets its hooks afterwards.
 */
#include "tests/engine/RecordingDevice.h"
#include "tests/engine/SceneFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Morvu {
namespace {

using namespace writers;
using test::deviceLog;
using Calls = std::vector<std::string>;

// One cube of half-size 1 at the origin with the given material, prepared
// on the recording device; the log is cleared before the test draws.
class MeshDraw : public ::testing::Test {
protected:
    // The cast holds because the file has exactly one node, a mesh. The mesh belongs to the scene
    // member, so the reference is good for the whole test. Hooks have to be set after this call,
    // since it resets the log.
    Mesh& load(const SceneMaterial& material, SceneMesh mesh = test::cube("box"))
    {
        SceneFile file;
        file.materials = {material};
        file.nodes = {mesh};
        fixture.read(file, scene);
        test::resetDeviceLog();
        scene.prepare(test::recordingDevice());
        deviceLog().calls.clear();
        return *static_cast<Mesh*>(scene.firstChild);
    }
    void draw(Mesh& mesh) { mesh.draw(test::recordingDevice(), 0); }
    size_t count(const std::string& call) const
    {
        return size_t(std::count(deviceLog().calls.begin(), deviceLog().calls.end(), call));
    }
    // Seen from an eye at (0, 0, 10): only the +z side faces it.
    void eyeOnPlusZ()
    {
        // A face counts as front when its normal points against the line from the eye to the
        // point. On the +z side that is 1 * (1 - 10) = -9; on the +x side it is 1 * 1 = 1, so that
        // side is turned away.
        deviceLog().frontFacing = [](const Vector3& n, const Vector3& p) {
            return n.x * p.x + n.y * p.y + n.z * (p.z - 10.0f) <= 0.0f;
        };
    }

    Scene scene;
    test::SceneFixture fixture;
};

TEST_F(MeshDraw, SetsUpMatricesAndCapabilitiesBeforeTheFaces)
{
    Mesh& mesh = load(test::flatMaterial("red"));
    draw(mesh);
    Calls head(deviceLog().calls.begin(), deviceLog().calls.begin() + 8);
    EXPECT_EQ(head, (Calls{"color", "matrixMode 0", "loadIdentity", "multMatrix", "multMatrix", "enable 19",
                           "enable 20", "disable 21"}));
    // One outcode is asked for per corner of the bounding box.
    EXPECT_EQ(count("clipOutcode"), 8u);
    // The clip mask comes first, then the material's style, then the vertices; a state set after
    // "begin 7" would come too late for these faces.
    int mask = deviceLog().indexOf("setClipMask 0");
    int style = deviceLog().indexOf("enable 14");
    int begin = deviceLog().indexOf("begin 7");
    EXPECT_TRUE(mask > 0 && mask < style && style < begin);
    for (const char* off : {"disable 13", "disable 17", "disable 18"})
        EXPECT_TRUE(deviceLog().indexOf(off) > style && deviceLog().indexOf(off) < begin) << off;
    EXPECT_EQ(deviceLog().calls.back(), "resetArrays");
    // The cube has 12 triangles with three corners each, and none is culled here.
    EXPECT_EQ(deviceLog().vertices.size(), 36u);
}

TEST_F(MeshDraw, BoundingBoxCulling)
{
    Mesh& mesh = load(test::flatMaterial("red"));
    // Every corner beyond the left plane: nothing drawn, clip mask untouched.
    deviceLog().outcode = [](const Vector3&) { return 0x10; };
    // A plane's bit shared by all eight outcodes means the whole box lies outside that plane, so
    // the mesh is skipped before any mask is set.
    draw(mesh);
    EXPECT_FALSE(deviceLog().has("begin 7"));
    EXPECT_EQ(std::count_if(deviceLog().calls.begin(), deviceLog().calls.end(),
                            [](const std::string& c) { return c.starts_with("setClipMask"); }),
              0);
    // Corners on both sides of the near plane only: drawn with near clipping.
    test::resetDeviceLog();
    // The bits of the eight outcodes combine in two ways: their AND is 0, so the box is not
    // culled, and their OR is 1, which becomes the clip mask.
    deviceLog().outcode = [](const Vector3& p) { return p.z > 0 ? 0x01 : 0; };
    draw(mesh);
    EXPECT_TRUE(deviceLog().has("setClipMask 1"));
    EXPECT_TRUE(deviceLog().has("begin 7"));
    // Outside different planes is not outside one: drawn.
    test::resetDeviceLog();
    // Here the AND of 0x20 and 0x10 is 0 and the OR is 0x30, which is logged as 48.
    deviceLog().outcode = [](const Vector3& p) { return p.x > 0 ? 0x20 : 0x10; };
    draw(mesh);
    EXPECT_TRUE(deviceLog().has("setClipMask 48"));
    // Culling switched off: no clip tests, the mask stays as it was.
    test::resetDeviceLog();
    mesh.setOption(OptionCullByBounds, 0);
    draw(mesh);
    EXPECT_EQ(count("clipOutcode"), 0u);
    EXPECT_TRUE(deviceLog().has("begin 7"));
}

TEST_F(MeshDraw, OneSidedDrawsFrontFacesTwoSidedReversesBackFaces)
{
    Mesh& mesh = load(test::flatMaterial("red"));
    eyeOnPlusZ();
    draw(mesh);
    // Facing is tested once per triangle. Only the two triangles of the +z side pass, which leaves
    // six vertices, all at z = 1.
    EXPECT_EQ(count("isFrontFacing"), 12u);
    ASSERT_EQ(deviceLog().vertices.size(), 6u);
    for (const Vertex& v : deviceLog().vertices)
        EXPECT_FLOAT_EQ(v.z, 1.0f);

    SceneMaterial twoSided = test::flatMaterial("both");
    twoSided.twoSided = true;
    Scene other;
    test::SceneFixture otherFixture;
    SceneFile file;
    file.materials = {twoSided};
    file.nodes = {test::cube("box")};
    otherFixture.read(file, other);
    // Reading comes before the reset and the hook after it, so the log holds just this draw and
    // the facing test is in place.
    test::resetDeviceLog();
    eyeOnPlusZ();
    static_cast<Mesh*>(other.firstChild)->draw(test::recordingDevice(), 0);
    const auto& v = deviceLog().vertices;
    // Two-sided faces are all sent. A back face has its second and third corners swapped so that
    // its winding matches a front face; face n starts at vertex 3 * n, so v[7] is the second
    // corner of face 2.
    ASSERT_EQ(v.size(), 36u);
    // Face 0 is (0, 2, 3) on the far side: sent as corners 0, 3, 2.
    EXPECT_FLOAT_EQ(v[1].x, 1.0f);  // vertex 3 = (+, +, -)
    EXPECT_FLOAT_EQ(v[2].x, -1.0f); // vertex 2 = (-, +, -)
    // Face 2 is (4, 5, 7) on the near side: sent in order.
    EXPECT_FLOAT_EQ(v[7].x, 1.0f);
    EXPECT_FLOAT_EQ(v[7].y, -1.0f);
}

TEST_F(MeshDraw, WireframeDrawsEveryFaceWithItsEdgeFlags)
{
    SceneMaterial wire = test::flatMaterial("wire");
    wire.wireframe = true;
    wire.maps = {{8, 1.0f, "ignored", 1}};
    SceneMesh box = test::cube("box");
    // Each face needs its own three flags, so the list is as long as the face list.
    box.edgeFlags.assign(box.faces.size(), {1, 0, 1});
    Mesh& mesh = load(wire, box);
    eyeOnPlusZ();
    draw(mesh);
    // The eye hook is set, yet no facing test is made: wireframe shows back edges as well, so all
    // 36 corners arrive. The material's map is ignored, which is why capability 21 stays off.
    EXPECT_EQ(count("isFrontFacing"), 0u);
    EXPECT_TRUE(deviceLog().has("enable 13"));
    EXPECT_TRUE(deviceLog().has("disable 21"));
    ASSERT_EQ(deviceLog().vertices.size(), 36u);
    EXPECT_EQ(deviceLog().vertices[0].edgeFlag, 1);
    EXPECT_EQ(deviceLog().vertices[1].edgeFlag, 0);
    EXPECT_EQ(deviceLog().vertices[2].edgeFlag, 1);
}

TEST_F(MeshDraw, TextureAndReflectionStylesFillTheirCornerFields)
{
    SceneMaterial keyed = test::flatMaterial("keyed");
    keyed.maps = {{8, 1.0f, "decal", 1}};
    Mesh& textured = load(keyed);
    draw(textured);
    EXPECT_TRUE(deviceLog().has("enable 21"));
    EXPECT_TRUE(deviceLog().has("enable 17"));
    const auto& v = deviceLog().vertices;
    ASSERT_EQ(v.size(), 36u);
    // Face 1 takes texture corners (0, 3, 2): (0, 0), (1, 1), (0, 1).
    EXPECT_FLOAT_EQ(v[4].u, 1.0f);
    EXPECT_FLOAT_EQ(v[4].v, 1.0f);
    EXPECT_FLOAT_EQ(v[5].u, 0.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);

    // The mode decides which normal a reflecting corner carries: 1 gives the face's normal, 0 the
    // vertex's.
    for (int reflectionMode : {1, 0}) {
        SceneMaterial shiny = test::flatMaterial("shiny");
        shiny.reflectionMode = reflectionMode;
        shiny.maps = {{11, 1.0f, "env", 1}};
        Scene scene2;
        test::SceneFixture fixture2;
        SceneFile file;
        file.materials = {shiny};
        file.nodes = {test::cube("box")};
        fixture2.read(file, scene2);
        test::resetDeviceLog();
        static_cast<Mesh*>(scene2.firstChild)->draw(test::recordingDevice(), 0);
        EXPECT_TRUE(deviceLog().has("enable 18"));
        const Vertex& corner = deviceLog().vertices[0];
        if (reflectionMode == 1) {
            EXPECT_FLOAT_EQ(corner.nz, -1.0f); // face 0's normal
        } else {
            // The mean of the side normals (-1, 0, 0), (0, -1, 0) and (0, 0, -1) is sent without
            // being normalised; at unit length each component would be about -0.577.
            EXPECT_FLOAT_EQ(corner.nx, -1.0f / 3.0f); // vertex 0's averaged normal
            EXPECT_FLOAT_EQ(corner.nz, -1.0f / 3.0f);
        }
    }
}

TEST_F(MeshDraw, TextureWithoutTextureCoordinatesUsesTheOrigin)
{
    SceneMaterial tex = test::flatMaterial("tex");
    tex.maps = {{3, 1.0f, "img", 1}};
    SceneMesh bare = test::cube("bare");
    // Both lists are emptied together, because texture faces index texture vertices.
    bare.textureVertices.clear();
    bare.textureFaces.clear();
    Mesh& mesh = load(tex, bare);
    draw(mesh);
    ASSERT_EQ(deviceLog().vertices.size(), 36u);
    for (const Vertex& v : deviceLog().vertices)
        EXPECT_TRUE(v.u == 0.0f && v.v == 0.0f);
}

TEST_F(MeshDraw, HiddenMeshesAndDepthSwitches)
{
    Mesh& mesh = load(test::flatMaterial("red"));
    mesh.setOption(OptionVisible, 0);
    draw(mesh);
    // A hidden mesh returns before its first device call, so not even matrices or colour are
    // touched.
    EXPECT_TRUE(deviceLog().calls.empty());
    mesh.setOption(OptionVisible, 1);
    // The two depth capabilities are switched separately: clearing this option turns off 19 and
    // leaves 20 on.
    mesh.setOption(OptionDepthBit0, 0);
    draw(mesh);
    EXPECT_TRUE(deviceLog().has("disable 19"));
    EXPECT_TRUE(deviceLog().has("enable 20"));
}

} // namespace
} // namespace Morvu
