/*
 * Checks how a loaded scene is played: times become frames, frames are wrapped into a node's
 * table, and the chosen entry drives the camera or the animated mesh. Most scenes are written and
 * read back through SceneFixture, then prepared with the recording device, whose call log shows
 * what was asked of it. That log is shared between tests, so it is reset or its calls are cleared
 * before each step whose calls are compared. The remaining tests cover the walks over the node
 * tree and the choice a material makes when it is applied.
 */
#include "engine/math/Angles.h"

#include "tests/engine/RecordingDevice.h"
#include "tests/engine/SceneFixtures.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Morvu {
namespace {

using namespace writers;
using test::deviceLog;
using test::SceneFixture;

TEST(ScenePlayback, FrameNumbersFromTimes)
{
    // The frame is time * rate / 1000, cut towards zero: 39 * 25 = 975 gives 0, and so does -975.
    // For 100000000 the product 2500000000 wraps to -1794967296, which gives -1794967.
    Scene scene;
    scene.frameRate = 25;
    struct Case {
        int32_t time, frame;
    } cases[] = {{1000, 25}, {39, 0}, {-39, 0}, {40, 1}, {-1000, -25}, {100000000, -1794967}};
    for (const auto& c : cases)
        EXPECT_EQ(scene.frameAt(c.time), c.frame) << c.time; // the product wraps like 32-bit integers
}

TEST(ScenePlayback, FrameWrap)
{
    // The last frame is exclusive, so 20 in 10..20 restarts at 10, and a frame before the first
    // gives the first. For 25 in 5..20 the length is 15, and 5 + (25 mod 15) = 15. For -40 in
    // -100..-50 the remainder -40 is raised by the length 50 to 10, which gives -90.
    struct Case {
        int32_t frame, first, last, expected;
    } cases[] = {
        {3, 10, 20, 10}, {15, 10, 20, 15}, {20, 10, 20, 10}, {25, 10, 20, 15},
        {25, 5, 20, 15},   // restarts at first + (frame mod length), not (frame - first) mod length
        {-40, -100, -50, -90}, // a negative remainder still lands inside the table
        {INT32_MAX, INT32_MIN, INT32_MAX, -1}, // no overflow in the length
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapFrame(c.frame, c.first, c.last), c.expected) << c.frame << " in " << c.first << ".." << c.last;
}

SceneFile cameraScene()
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneCamera camera;
    camera.name = "cam";
    camera.firstFrame = 10;
    camera.lastFrame = 20;
    // Ten entries serve frames 10 to 19. Each has its own x position and its own field of view, so
    // both the view and the lens tell which entry was used.
    for (int i = 0; i < 10; ++i) {
        camera.frames.push_back(cameraPlacement({float(i), -10, 0}, {float(i), 0, 0}, {0, 0, 1}));
        camera.fovRadians.push_back(0.1f * float(i + 1));
    }
    file.nodes = {camera};
    return file;
}

TEST(ScenePlayback, CameraAppliesTheWrappedFrame)
{
    Scene scene;
    SceneFixture fixture;
    fixture.read(cameraScene(), scene);
    test::resetDeviceLog();
    // Has to come before render, as it gives the scene the device to draw with.
    scene.prepare(test::recordingDevice());
    scene.frameRate = 1000; // one frame per millisecond
    struct Case {
        int32_t time, entry;
    } cases[] = {{3, 0}, {15, 5}, {20, 0}, {25, 5}};
    for (const auto& c : cases) {
        // Drops what prepare or the previous round logged, since the whole list is compared below.
        deviceLog().calls.clear();
        scene.render(c.time);
        EXPECT_EQ(deviceLog().calls, (std::vector<std::string>{"matrixMode 1", "loadIdentity", "perspective"}));
        // Time 25 is frame 25, which wraps to 15 and so to entry 5: 0.6 radians, about 34.4
        // degrees.
        EXPECT_FLOAT_EQ(deviceLog().perspectiveDegrees, 0.1f * float(c.entry + 1) * radToDeg);
        // The view moves the eye of that entry, (entry, -10, 0), to the origin.
        Vector3 eye(float(c.entry), -10, 0);
        // No matrix call is in the list above, so the view is checked where render leaves it, in
        // the scene's transform.
        scene.transform.transformPoint(eye);
        EXPECT_NEAR(eye.x, 0.0f, 1e-5f) << c.time;
        EXPECT_NEAR(eye.z, 0.0f, 1e-5f) << c.time;
        EXPECT_FLOAT_EQ(scene.transform.m33, 1.0f);
    }
}

// Builds a scene from nodes given as (name, level, isCamera).
struct NodeSpec {
    const char* name;
    int32_t level;
    bool camera;
};

void readNodes(const std::vector<NodeSpec>& specs, Scene& scene, SceneFixture& fixture)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    for (const auto& s : specs) {
        if (s.camera) {
            SceneCamera c = test::stillCamera(s.name, {0, -5, 0}, {});
            c.level = s.level;
            file.nodes.push_back(c);
        } else {
            SceneMesh m = test::cube(s.name);
            m.level = s.level;
            file.nodes.push_back(m);
        }
    }
    fixture.read(file, scene);
}

// Within one chain the walk stops at the first camera that matches, so "a" wins over its sibling
// "b". A match among a node's children does not stop the outer chain: "deep" is taken first and
// then replaced by the later "top", but it stays when only "box2" follows. A null name matches any
// camera.
TEST(ScenePlayback, FindCameraTakesTheLastMatchTheWalkReaches)
{
    struct Case {
        std::vector<NodeSpec> nodes;
        const char* name;
        const char* expected;
    } cases[] = {
        {{{"box", 1, false}, {"child", 2, true}}, nullptr, "child"},
        {{{"a", 1, true}, {"b", 1, true}}, nullptr, "a"},
        {{{"a", 1, true}, {"b", 1, true}}, "b", "b"},
        {{{"box", 1, false}, {"deep", 2, true}, {"top", 1, true}}, nullptr, "top"},
        {{{"box", 1, false}, {"deep", 2, true}, {"box2", 1, false}}, nullptr, "deep"},
        {{{"a", 1, true}}, "A", nullptr}, // names compare case-sensitively
    };
    for (const auto& c : cases) {
        // A new scene for each case, so no camera found earlier can remain active.
        Scene scene;
        SceneFixture fixture;
        readNodes(c.nodes, scene, fixture);
        scene.findCamera(scene.firstChild, c.name);
        if (!c.expected)
            EXPECT_EQ(scene.activeCamera, nullptr);
        else
            EXPECT_STREQ(scene.activeCamera ? scene.activeCamera->name : "(none)", c.expected);
    }
}

TEST(ScenePlayback, SetOptionWalks)
{
    Scene scene;
    SceneFixture fixture;
    readNodes({{"Box01", 1, false}, {"Box01", 2, false}, {"Other", 1, false}, {"Box01", 1, false},
               {"cam", 1, true}},
              scene, fixture);
    // The nodes are listed in file order, so index 1 is the child of index 0. Index 4 is the
    // camera and must not go through the mesh cast, which checks nothing.
    const auto& nodes = scene.ownedNodes();
    auto mesh = [&](size_t i) { return static_cast<const Mesh*>(nodes[i].get()); };

    // Meshes start with both depth bits set, value 3; clearing bit 0 leaves 2.
    scene.setOption(scene.firstChild, "Box01", OptionDepthBit0, 0);
    // Only the first of the chain; its child and the later sibling keep theirs.
    EXPECT_EQ(mesh(0)->capabilityFlags, 2);
    EXPECT_EQ(mesh(1)->capabilityFlags, 3);
    EXPECT_EQ(mesh(3)->capabilityFlags, 3);

    scene.setOption(scene.firstChild, nullptr, OptionCullByBounds, 0x100); // low byte 0
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(mesh(i)->cullByBounds, 0) << i;
    // A null name reaches every mesh, children included, so only the one named afterwards becomes
    // visible again.
    scene.setOption(scene.firstChild, nullptr, OptionVisible, 0);
    scene.setOption(scene.firstChild, "Other", OptionVisible, 1);
    EXPECT_EQ(mesh(2)->visible, 1);
    EXPECT_EQ(mesh(1)->visible, 0);
    // This mesh still has 3, because the first call named another; clearing bit 1 leaves 1.
    scene.setOption(scene.firstChild, "Other", OptionDepthBit1, 0);
    scene.setOption(scene.firstChild, "Other", 99, 0); // unknown codes are ignored
    EXPECT_EQ(mesh(2)->capabilityFlags, 1);
}

// Wireframe comes before any map, slot 8 before slot 3, and slot 3 before slot 11, whose mode bit
// follows the reflection mode. Slots 0, 5 and 12 bind nothing, so the plain colour is used.
// Two-sided adds 0x10000 to whichever mode was chosen, as in 0x20010 and 0x30010.
TEST(ScenePlayback, MaterialApplyPriorities)
{
    struct Case {
        bool wireframe, twoSided;
        std::vector<int> slots;
        int32_t reflectionMode;
        uint32_t mode;
        const char* call;
    } cases[] = {
        {true, false, {8}, 0, 0x1, "color"},
        {false, false, {3, 8}, 0, 0x20010, "bindTexture 8"},
        {false, true, {3, 8}, 0, 0x30010, "bindTexture 8"},
        {false, false, {3, 11}, 0, 0x10, "bindTexture 3"},
        {false, false, {11}, 1, 0x20, "bindEnvTexture 11"},
        {false, false, {11}, 2, 0x40, "bindEnvTexture 11"},
        {false, true, {0, 5, 12}, 0, 0x10002, "color"},
    };
    for (const auto& c : cases) {
        Material m;
        m.wireframe = c.wireframe;
        m.twoSided = c.twoSided;
        m.reflectionMode = c.reflectionMode;
        for (int slot : c.slots) {
            m.slots[slot].amount = 1.0f;
            // The id equals the slot number, so the logged call names the slot that won.
            m.slots[slot].texture.textureId = slot;
        }
        test::resetDeviceLog();
        EXPECT_EQ(m.apply(test::recordingDevice()), c.mode);
        // Comparing the whole list also shows that apply makes exactly one call.
        EXPECT_EQ(deviceLog().calls, std::vector<std::string>{c.call});
    }
}

TEST(ScenePlayback, PrepareHandsOutIdsForSlotsInUse)
{
    SceneFile file;
    SceneMaterial a = test::flatMaterial("a");
    a.maps = {{11, 1.0f, "env", 1}, {3, 0.0f, "unused", 1}, {2, 0.5f, "bump", 1}};
    file.materials = {test::flatMaterial("plain"), a};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);
    test::resetDeviceLog();
    scene.prepare(test::recordingDevice());
    // Ids follow the slot order, not the order of the records: slot 2 gets 0 and slot 11 gets 1,
    // although "env" is first in the file. Slot 3 has amount 0 and gets none.
    EXPECT_EQ(deviceLog().calls,
              (std::vector<std::string>{"genTexture 0", "setTexture 0", "genTexture 1", "setTexture 1"}));
    EXPECT_EQ(scene.materials[1]->slots[2].texture.textureId, 0);
    EXPECT_EQ(scene.materials[1]->slots[11].texture.textureId, 1);
    EXPECT_EQ(scene.renderDevice, &test::recordingDevice());

    // With no slot in use the device is still stored, but nothing is called on it.
    Scene plain;
    SceneFixture plainFixture;
    SceneFile none;
    none.materials = {test::flatMaterial("plain")};
    plainFixture.read(none, plain);
    test::resetDeviceLog();
    plain.prepare(test::recordingDevice());
    EXPECT_TRUE(deviceLog().calls.empty());
    EXPECT_EQ(plain.renderDevice, &test::recordingDevice());
}

TEST(ScenePlayback, AnimatedMeshMovesFromItsFirstFramePlacement)
{
    // First frame: turned 90 degrees about z and scaled by 2, at (5, 0, 0);
    // second frame: unturned, same scale, at (0, 0, 3).
    Matrix3 turned;
    // Local x goes to (0, 2, 0) and local y to (-2, 0, 0), which is the quarter turn and the scale
    // in one matrix.
    turned.m00 = 0, turned.m01 = -2, turned.m10 = 2, turned.m11 = 0, turned.m22 = 2;
    Matrix3 plain;
    plain.m00 = plain.m11 = plain.m22 = 2;
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh mesh = test::cube("moving");
    mesh.animated = true;
    mesh.firstFrame = 0;
    mesh.lastFrame = 2;
    mesh.frames = {meshPlacement(turned, {5, 0, 0}), meshPlacement(plain, {0, 0, 3})};
    file.nodes = {mesh};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);
    // The cast is unchecked; it holds because the animated flag makes the reader create this type.
    auto& animated = *static_cast<AnimatedMesh*>(scene.firstChild);

    // The transform undoes the first placement and then applies that of the frame, so on the first
    // frame the two cancel and a point stays where it was.
    animated.applyFrame(0);
    Vector3 p(7, 1, 4);
    animated.transform.transformPoint(p);
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 4.0f, 1e-5f);

    // A point one unit along scene +y from the first placement's origin was
    // local +x; at frame 1 local +x is scene +x, around (0, 0, 3).
    animated.applyFrame(1);
    Vector3 q(5, 1, 0);
    animated.transform.transformPoint(q);
    EXPECT_NEAR(q.x, 1.0f, 1e-5f);
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 3.0f, 1e-5f);
    // Frame 3 wraps to 0 + (3 mod 2) = 1.
    animated.applyFrame(3);
    Vector3 r(5, 1, 0);
    animated.transform.transformPoint(r);
    // On frame 0 the point would have kept x = 5, so 1 shows that the second placement was used.
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
}

TEST(ScenePlayback, CollapsedFirstFramePlacementKeepsTheTransformFinite)
{
    AnimatedMesh mesh;
    mesh.lastFrame = 2;
    mesh.frameTransforms.resize(2);
    // A flattened placement has no inverse, since its determinant is 0, and undoing it by plain
    // division would fill the transform with infinities or NaN.
    mesh.frameTransforms[0].m11 = 0.0f; // the first frame flattens the y axis
    mesh.applyFrame(1);
    // Walks all 16 elements from the first one, which relies on the matrix storing them without
    // gaps.
    const float* m = &mesh.transform.m00;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << i;
}

} // namespace
} // namespace Morvu
