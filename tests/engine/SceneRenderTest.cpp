// A small scene drawn by the software render device into 16- and 32-bit
// bitmaps: depth between two cubes, facing of one-sided and two-sided quads,
// texture and reflection materials, and the camera's animation over time.
#include "render/RenderDevice.h"

#include "tests/engine/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Morvu {
namespace {

using namespace writers;

// A unit quad in the plane y = `y` around (x, z), wound so that its normal
// points along +y (away from a camera on the -y side).
SceneMesh awayFacingQuad(const std::string& name, float x, float z, int32_t material)
{
    SceneMesh quad;
    quad.name = name;
    quad.materialIndex = material;
    quad.vertices = {{x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 0, z - 0.5f}, {x + 0.5f, 0, z + 0.5f}, {x - 0.5f, 0, z + 0.5f}};
    quad.faces = {{0, 2, 1}, {0, 3, 2}};
    return quad;
}

SceneFile smallScene()
{
    SceneFile file;
    file.frameRate = 10;
    SceneMaterial red = test::flatMaterial("red", {1, 0, 0});
    SceneMaterial textured = test::flatMaterial("grass");
    textured.maps = {{3, 1.0f, "green", 1}};
    SceneMaterial shiny = test::flatMaterial("shiny");
    shiny.maps = {{11, 1.0f, "blue", 1}};
    SceneMaterial white = test::flatMaterial("white", {1, 1, 1});
    SceneMaterial yellow = test::flatMaterial("yellow", {1, 1, 0});
    yellow.twoSided = true;
    file.materials = {red, textured, shiny, white, yellow};

    SceneMesh front = test::cube("front", 1.0f);
    SceneMesh back = test::cube("back", 3.0f, {0, 8, 0});
    back.materialIndex = 1;
    SceneMesh ball = test::cube("ball", 0.5f, {-2.5f, 0, 2.5f});
    ball.materialIndex = 2;
    file.nodes = {front, back, ball, awayFacingQuad("oneSided", 2.5f, -2.5f, 3),
                  awayFacingQuad("twoSided", -2.5f, -2.5f, 4)};

    // Frame 0 looks at the origin from (0, -10, 0); frame 1 from 2 units to
    // the right.
    SceneCamera camera;
    camera.name = "cam";
    camera.lastFrame = 2;
    camera.frames = {cameraPlacement({0, -10, 0}, {0, 0, 0}, {0, 0, 1}),
                     cameraPlacement({2, -10, 0}, {2, 0, 0}, {0, 0, 1})};
    camera.fovRadians = {0.8f, 0.8f};
    file.nodes.push_back(camera);
    return file;
}

struct Palette {
    uint32_t black, red, green, blue, yellow;
};

class SceneRender : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        code = GetParam();
        target.create(160, 120, code);
        setupRenderDevice(target);
        fillRenderDevice(device);
        test::SceneFixture fixture;
        // Pictures of one colour, named after it; reflection maps are 256 x 256.
        readScene(fixture.dir.write("scene.tsc", encodeScene(smallScene())).c_str(), scene,
                  [](const char* name, Bitmap& picture) {
                      bool green = std::strcmp(name, "green") == 0;
                      picture.create(green ? 4 : 256, green ? 4 : 256, ARGB8888);
                      picture.clear(green ? Color(0, 1, 0) : Color(0, 0, 1));
                      picture.setName(name);
                  });
        scene.prepare(device);
        colours = code == 385 ? Palette{0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}
                              : Palette{0, 0xF800, 0x07E0, 0x001F, 0xFFE0};
    }
    void renderAt(int32_t time)
    {
        Vector3 black(0, 0, 0);
        device.viewport(0, 0, 160, 120);
        device.clearColor(&black);
        device.clear(ClearBothBuffers);
        scene.render(time);
    }
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = target.pixels + size_t(y) * target.pitch + size_t(x) * target.format.bytesPerPixel;
        if (code == 385) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v & 0xFFFFFF;
        }
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    int32_t code = 0;
    Bitmap target;
    RenderDevice device{};
    Scene scene;
    Palette colours{};
};

TEST_P(SceneRender, DepthFacingAndMaterials)
{
    renderAt(0);
    EXPECT_EQ(pixel(80, 60), colours.red);    // the near cube hides the far one
    EXPECT_EQ(pixel(112, 60), colours.green); // the far cube, textured, beside it
    EXPECT_EQ(pixel(30, 10), colours.blue);   // the reflection-mapped cube
    EXPECT_EQ(pixel(33, 107), colours.yellow); // a two-sided back face is drawn
    EXPECT_EQ(pixel(127, 107), colours.black); // a one-sided one is not
    EXPECT_EQ(pixel(2, 2), colours.black);
}

TEST_P(SceneRender, CameraFollowsItsFramesAndLoops)
{
    renderAt(100); // frame 1: the camera moved right, the scene moves left
    EXPECT_EQ(pixel(38, 60), colours.red);
    EXPECT_EQ(pixel(80, 60), colours.green);
    renderAt(250); // frame 2 loops to frame 0
    EXPECT_EQ(pixel(80, 60), colours.red);
    renderAt(-500); // before the start: the first frame
    EXPECT_EQ(pixel(80, 60), colours.red);
    EXPECT_EQ(pixel(112, 60), colours.green);
}

INSTANTIATE_TEST_SUITE_P(Targets, SceneRender, ::testing::Values(385, 291));

} // namespace
} // namespace Morvu
