// Golden images of the render device: fingerprints of the colour and depth
// buffers of whole frames at 16 bits (RGB565) and 32 bits, for the data
// set's three scenes at several times (drawn as the intro draws them, and
// full screen with the meshes culled by their boxes), for the torus workload
// of the benchmarks in all its styles, and for the clears. Every pixel and
// depth value is part of the device's behaviour: a change of speed must keep
// these fingerprints. A mismatch prints the new entry in the table's form;
// ULVANE_GOLDEN_DUMP=<folder> writes the frames as PPM pictures to look at.
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "gfx/FileManager.h"
#include "tests/render/FrameHash.h"
#include "workloads/TorusWorkload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace Morvu;
using namespace Morvu::test;
using Morvu::workloads::TorusStyle;
using Morvu::workloads::TorusWorkload;

namespace {

// One golden frame: its name, what draws it, and its fingerprints.
template <class Shot>
struct Golden {
    const char* frame;
    Shot shot;
    FrameHashes rgb565;
    FrameHashes argb8888;
};

// Draws every frame of `goldens` on the target format and checks it.
template <class Shot, class Draw>
void expectGoldens(int32_t format, const Bitmap& back, std::initializer_list<Golden<Shot>> goldens, Draw draw)
{
    const char* suffix = format == RGB565 ? "-565" : "-8888";
    for (const Golden<Shot>& g : goldens) {
        draw(g.shot);
        dumpFrame(back, g.frame + std::string(suffix));
        const FrameHashes expected = format == RGB565 ? g.rgb565 : g.argb8888;
        EXPECT_EQ(hashFrame(back), expected) << g.frame << suffix;
    }
}

class GoldenFrames : public ::testing::TestWithParam<int32_t> {
protected:
    bool sixteen() const { return GetParam() == RGB565; }
};

INSTANTIATE_TEST_SUITE_P(Targets, GoldenFrames, ::testing::Values(RGB565, ARGB8888),
                         [](const auto& info) { return info.param == RGB565 ? "Rgb565" : "Argb8888"; });

// --- the data set's scenes ----------------------------------------------------

// The three scenes read from the generated data set and prepared for a
// 640 x 480 target of the test's format.
class SceneFrames : public GoldenFrames {
protected:
    static void SetUpTestSuite()
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(ULVANE_DATA_DIR); // lookups are relative, as in the intro
    }
    static void TearDownTestSuite() { std::filesystem::current_path(previous); }

    void SetUp() override
    {
        back.create(640, 480, GetParam());
        setupRenderDevice(back);
        fillRenderDevice(dev);
        const FileManager files;
        for (auto [scene, name] : {std::pair{&opening, "morvu"}, {&box, "scene"}, {&sign, "cartel"}}) {
            loadScene(files, name, *scene);
            scene->prepare(dev);
        }
        box.setOption(box.firstChild, "Box01", 20, 0);
        box.setOption(box.firstChild, "Box01", 21, 0);
    }

    // The meshes culled by their boxes, or not (the clip mask left as set).
    void cullScenes(bool on)
    {
        for (Scene* scene : {&opening, &box, &sign})
            scene->setOption(scene->firstChild, nullptr, 23, on ? 1 : 0);
    }

    // The opening section: depth cleared, the letterbox cleared by clearRect,
    // the scene in the 640 x 360 band.
    void drawOpening(int32_t t)
    {
        cullScenes(false);
        back.setClearColor(Color(42.0f / 255, 55.0f / 255, 61.0f / 255));
        dev.viewport(0, 60, 640, 360);
        dev.clear(ClearDepthBuffer);
        back.clearRect(0.0f, 60.0f / 480, 1.0f, 360.0f / 480);
        opening.render(t);
    }

    // The main section: white, then the sign and the box in their viewports.
    void drawMain(int32_t s)
    {
        cullScenes(false);
        const Vector3 white(1, 1, 1);
        dev.clearColor(&white);
        dev.viewport(0, 0, 640, 480);
        dev.clear(ClearBothBuffers);
        dev.viewport(10, 10, 260, 180);
        sign.render(s);
        dev.viewport(320, 240, 320, 240);
        box.render(s);
    }

    // One scene over the whole target, its meshes culled by their boxes.
    void drawFull(Scene& scene, int32_t t)
    {
        cullScenes(true);
        const Vector3 grey(0.25f, 0.25f, 0.3f);
        dev.clearColor(&grey);
        dev.viewport(0, 0, 640, 480);
        dev.clear(ClearBothBuffers);
        scene.render(t);
    }

    inline static std::filesystem::path previous;
    Bitmap back;
    RenderDevice dev{};
    Scene opening, box, sign;
};

INSTANTIATE_TEST_SUITE_P(Targets, SceneFrames, ::testing::Values(RGB565, ARGB8888),
                         [](const auto& info) { return info.param == RGB565 ? "Rgb565" : "Argb8888"; });

TEST_P(SceneFrames, OpeningAsTheIntroDrawsIt)
{
    expectGoldens<int32_t>(GetParam(), back,
                           {
                               {"opening-0000", 0,
                                {0x37CC4BEEFC11C872ull, 0x6BEC1398715B2734ull},
                                {0x303663F442998B45ull, 0x6BEC1398715B2734ull}},
                               {"opening-1400", 1400,
                                {0x41F20229D199EB9Dull, 0x8187751774EE51FCull},
                                {0xB8EB8AD550116E19ull, 0x8187751774EE51FCull}},
                               {"opening-2800", 2800,
                                {0xC789C22667ECD326ull, 0xD085A914B2F76527ull},
                                {0x2D0DF31577205330ull, 0xD085A914B2F76527ull}},
                               {"opening-4200", 4200,
                                {0x1C46F5D02A96A7ECull, 0x830C77B1BAB19C4Dull},
                                {0x7EFF7C330B7CB0D1ull, 0x830C77B1BAB19C4Dull}},
                               {"opening-5600", 5600,
                                {0xD2F774A193064264ull, 0x01F6C26CB3050810ull},
                                {0xDF6452297B594812ull, 0x01F6C26CB3050810ull}},
                               {"opening-6960", 6960,
                                {0xD1FACF753BBF2203ull, 0xAE39F5B0F1608488ull},
                                {0x9FB1FBCEC951A6D8ull, 0xAE39F5B0F1608488ull}},
                           },
                           [&](int32_t t) { drawOpening(t); });
}

TEST_P(SceneFrames, SignAndBoxAsTheIntroDrawsThem)
{
    expectGoldens<int32_t>(GetParam(), back,
                           {
                               {"main-00000", 0,
                                {0x7A2ADE590169BD6Dull, 0x60DA1961130A4A12ull},
                                {0x82ADE1B78922BACBull, 0x60DA1961130A4A12ull}},
                               {"main-01300", 1300,
                                {0xB3D3D9D3C6925187ull, 0xF85B35D13998ADBEull},
                                {0x86FA9F9721F7DC97ull, 0xF85B35D13998ADBEull}},
                               {"main-02700", 2700,
                                {0xD1AE2F5206968FB7ull, 0xC8572C7E0D56D432ull},
                                {0xDAD15631E0974A77ull, 0xC8572C7E0D56D432ull}},
                               {"main-05100", 5100,
                                {0xEEE5F8E7AAFAC169ull, 0x847CA8C923D21035ull},
                                {0xD1573501BAE06D2Dull, 0x847CA8C923D21035ull}},
                               {"main-11650", 11650,
                                {0x5DA384075E778AE3ull, 0xAAC6E6D5AB9832DEull},
                                {0x100166708E77650Aull, 0xAAC6E6D5AB9832DEull}},
                               {"main-42000", 42000,
                                {0x78C5DB9D8C9772A4ull, 0x682763E2E54F82B2ull},
                                {0x08CED8276DB87EFEull, 0x682763E2E54F82B2ull}},
                           },
                           [&](int32_t s) { drawMain(s); });
}

TEST_P(SceneFrames, EachSceneFullScreenCulledByBoxes)
{
    using Shot = std::pair<Scene*, int32_t>;
    expectGoldens<Shot>(GetParam(), back,
                        {
                            {"full-opening-0700", {&opening, 700},
                             {0xC6509613C6F5E733ull, 0x0A089821BDEC3550ull},
                             {0xBB4C0E9FDC109AD3ull, 0x0A089821BDEC3550ull}},
                            {"full-opening-3500", {&opening, 3500},
                             {0x2E35CF17542B14D6ull, 0x7409E20ACAD3B272ull},
                             {0xE2B394DBA7C377A7ull, 0x7409E20ACAD3B272ull}},
                            {"full-box-0900", {&box, 900},
                             {0x18781F23C77E27D2ull, 0xBC2804F9722A57F9ull},
                             {0xF4674FD71D4E2047ull, 0xBC2804F9722A57F9ull}},
                            {"full-box-3100", {&box, 3100},
                             {0x5DD255F895DEE312ull, 0xBDF8D90221C3CE63ull},
                             {0xA91E2F1107EAF3C4ull, 0xBDF8D90221C3CE63ull}},
                            {"full-sign-0500", {&sign, 500},
                             {0x1FA1570297CF94B1ull, 0x977B240762E7DE77ull},
                             {0x43D49E4BABA44595ull, 0x977B240762E7DE77ull}},
                            {"full-sign-2900", {&sign, 2900},
                             {0x061B7F1FE48645A9ull, 0x7DAB908DEE1BB42Full},
                             {0x4D04828C6FAD1102ull, 0x7DAB908DEE1BB42Full}},
                        },
                        [&](const Shot& shot) { drawFull(*shot.first, shot.second); });
}

// --- the benchmarks' torus ------------------------------------------------------

TEST_P(GoldenFrames, TorusInEveryStyle)
{
    TorusWorkload torus(sixteen());
    expectGoldens<TorusStyle>(GetParam(), torus.back,
                              {
                                  {"torus-textured-culled", {true, false},
                                   {0x5EF39B5EC61967B5ull, 0xFA4F7B429744D9B0ull},
                                   {0x1614F7390E63C5C5ull, 0xFA4F7B429744D9B0ull}},
                                  {"torus-textured-two-sided", {true, true},
                                   {0x2D9E7BF88BDF76FFull, 0x8CE4120D7A54E76Full},
                                   {0x58681406BF5143D5ull, 0x8CE4120D7A54E76Full}},
                                  {"torus-flat-culled", {false, false},
                                   {0xA139BDCA1F9D1D68ull, 0x2F42AA59B79578CFull},
                                   {0x273FADD092D58A82ull, 0x2F42AA59B79578CFull}},
                                  {"torus-flat-two-sided", {false, true},
                                   {0xA139BDCA1F9D1D68ull, 0x62E4535C063CCA44ull},
                                   {0x273FADD092D58A82ull, 0x62E4535C063CCA44ull}},
                              },
                              [&](TorusStyle style) {
                                  const int sent = torus.drawFrame(style);
                                  // the workload the benchmarks promise: about
                                  // 29 % of the frame, and all 4096 triangles
                                  // when two-sided
                                  EXPECT_NEAR(torus.coverage(), 0.29, 0.01);
                                  if (style.twoSided)
                                      EXPECT_EQ(sent, 4096);
                                  else
                                      EXPECT_LT(sent, 2400);
                              });
}

// --- clears ---------------------------------------------------------------------

// Clears of the whole target and of rectangles starting and ending at every
// alignment, each over the previous ones, on all four pixel sizes.
TEST(GoldenClears, WholeAndPartialAreasOnEveryPixelSize)
{
    const std::map<int32_t, uint64_t> expected{{Indexed8_888, 0x2255B0BE55A26D90ull},
                                               {RGB565, 0xC938A919FC313A19ull},
                                               {RGB888, 0xA5E28DAD8321EEB3ull},
                                               {ARGB8888, 0x756E897F714B91E0ull}};
    for (const auto& [format, hash] : expected) {
        Bitmap b;
        b.create(643, 37, format);
        uint64_t combined = 0;
        uint32_t value = 0x89ABCDEFu;
        const auto step = [&] {
            combined = combined * 31 + fnv1a(b.pixels, b.size);
            value = value * 1664525u + 1013904223u;
        };
        b.clear(value);
        step();
        for (int32_t left = 0; left < 9; ++left)
            for (int32_t width : {0, 1, 2, 3, 7, 8, 9, 31, 33, 640 - left}) {
                b.setClip(left, left % 5, width, 37 - left % 5 - left % 3);
                b.clear(value);
                step();
            }
        b.setViewport(0, 0, 643, 37);
        for (float x : {0.0f, 0.001f, 0.25f, 0.5f})
            for (float w : {0.0f, 0.01f, 0.3f, 1.0f - x}) {
                b.clearColor = value;
                b.clearRect(x, x * 0.5f, w, 0.5f);
                step();
            }
        EXPECT_EQ(combined, hash) << "format " << format << ": 0x" << std::hex << combined;
    }
}

} // namespace
