/*
 * Checks the scene writer by comparing what goes in with what comes out. Two tests write a scene
 * to a scratch file, read it back with the engine's own reader and then push known points through
 * the stored transforms, so they check where things land and not how the matrices are laid out.
 * The last test encodes in memory and checks header and chunk positions byte by byte.
 */
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "tests/support/ScratchFiles.h"
#include "tools/writers/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace Morvu {
namespace {

using namespace writers;

// Writes the scene to a scratch file and reads it back.
void roundTrip(const SceneFile& file, Scene& scene)
{
    const std::filesystem::path folder = test::freshFolder("ulvane_scene_writer_test");
    const std::filesystem::path path = folder / "scene.tsc";
    writeScene(file, path);
    // The picture callback hands back a 2x2 bitmap for whatever name it is given, so no image file
    // has to exist.
    readScene(path.string().c_str(), scene, [](const char*, Bitmap& b) { b.create(2, 2, ARGB8888); });
    std::filesystem::remove_all(folder);
}

SceneMaterial plain()
{
    SceneMaterial m;
    m.name = "plain";
    return m;
}

TEST(SceneWriter, CameraPlacementLooksFromEyeToTarget)
{
    // The third camera looks straight down z, so its up vector is y: an up vector parallel to the
    // view would leave the sideways axis undefined.
    struct Case {
        Vector3 eye, target, up;
    } cases[] = {
        {{0, -10, 0}, {0, 0, 0}, {0, 0, 1}},
        {{5, 3, 2}, {-1, 0, 4}, {0, 0, 1}},
        {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SceneFile file;
        file.materials = {plain()};
        SceneCamera camera;
        camera.name = "cam";
        camera.lastFrame = 1;
        camera.frames = {cameraPlacement(c.eye, c.target, c.up)};
        camera.fovRadians = {0.8f};
        file.nodes = {camera};
        Scene scene;
        roundTrip(file, scene);
        // The cast is unchecked; it holds because the camera is the only node in the file.
        const Camera& read = *static_cast<const Camera*>(scene.firstChild);
        // The target lands straight ahead on the view axis, in front of the
        // eye (negative z); a point above the target lands above the centre.
        Vector3 target = c.target;
        read.frameTransforms[0].transformPoint(target);
        // The first case has its eye 10 units from the target, so the target must come out at z =
        // -10.
        float distance = std::sqrt((c.eye.x - c.target.x) * (c.eye.x - c.target.x) +
                                   (c.eye.y - c.target.y) * (c.eye.y - c.target.y) +
                                   (c.eye.z - c.target.z) * (c.eye.z - c.target.z));
        EXPECT_NEAR(target.x, 0.0f, 1e-4f);
        EXPECT_NEAR(target.y, 0.0f, 1e-4f);
        EXPECT_NEAR(target.z, -distance, 1e-4f);
        Vector3 above(c.target.x + c.up.x, c.target.y + c.up.y, c.target.z + c.up.z);
        read.frameTransforms[0].transformPoint(above);
        // Up need not be perpendicular to the view, so the height can be below 1. In the second
        // case the view is (-6, -3, 2), of length 7, and the point rises by sqrt(1 - (2/7)^2),
        // about 0.96.
        EXPECT_GT(above.y, 0.5f);
        EXPECT_NEAR(above.x, 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(read.frameLenses[0].z, 0.8f);
    }
}

TEST(SceneWriter, MeshPlacementMovesTheMeshFromItsFirstFrame)
{
    // A quarter turn about the scene's z axis and a move along x.
    Matrix3 quarter;
    // The turn takes (x, y) to (-y, x).
    quarter.m00 = 0, quarter.m01 = -1, quarter.m10 = 1, quarter.m11 = 0;
    SceneFile file;
    file.materials = {plain()};
    SceneMesh mesh;
    mesh.name = "arm";
    mesh.vertices = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    mesh.animated = true;
    mesh.lastFrame = 2;
    mesh.frames = {meshPlacement(Matrix3(), {0, 0, 0}), meshPlacement(quarter, {4, 0, 0})};
    file.nodes = {mesh};
    Scene scene;
    roundTrip(file, scene);
    auto& arm = *static_cast<AnimatedMesh*>(scene.firstChild);
    // Frames count from 0, so this is the second placement. The tip (2, 0, 0) turns to (0, 2, 0)
    // and then moves to (4, 2, 0); moving before turning would give (0, 6, 0).
    arm.applyFrame(1);
    Vector3 tip(2, 0, 0);
    arm.transform.transformPoint(tip);
    EXPECT_NEAR(tip.x, 4.0f, 1e-5f);
    EXPECT_NEAR(tip.y, 2.0f, 1e-5f);
    EXPECT_NEAR(tip.z, 0.0f, 1e-5f);
}

TEST(SceneWriter, LayoutOfHeaderAndChunks)
{
    SceneFile file;
    file.name = "n";
    file.frameRate = 12;
    SceneMesh mesh;
    mesh.name = "m";
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    file.materials = {plain()};
    file.nodes = {mesh};
    std::vector<uint8_t> bytes = encodeScene(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "MORVU Scene v1.00");
    EXPECT_EQ(bytes[sceneLayout::FrameRateOffset], 12);
    size_t materials = sceneLayout::HeaderSize;
    EXPECT_EQ(bytes[materials], 1);
    // A chunk has its kind at byte 0 and its payload size at byte 4, without the 8 header bytes.
    // Only the lowest size byte is compared, so this works while the payload stays under 256.
    EXPECT_EQ(bytes[materials + 4], 4 + sceneLayout::MaterialRecordSize);
    size_t meshChunk = materials + 8 + 4 + sceneLayout::MaterialRecordSize;
    EXPECT_EQ(bytes[meshChunk], 2);
    size_t meshSize = sceneLayout::ObjectRecordSize + sceneLayout::TransformSize + 3 * 12 + 12 + 3 + 2;
    EXPECT_EQ(bytes[meshChunk + 4] | (bytes[meshChunk + 5] << 8), int(meshSize));
    // Nothing may follow the last chunk.
    EXPECT_EQ(bytes.size(), meshChunk + 8 + meshSize);
}

} // namespace
} // namespace Morvu
