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
                                {0x715F2A03474185C2ull, 0xEA8E57FC25E964FAull},
                                {0xFFC0CC056ED00012ull, 0xEA8E57FC25E964FAull}},
                               {"opening-1400", 1400,
                                {0x1DBFDF1353116438ull, 0x01FD65B716B51D67ull},
                                {0x7E397F35FC6ADE4Full, 0x01FD65B716B51D67ull}},
                               {"opening-2800", 2800,
                                {0x5475E40C361D2391ull, 0x2C272931DF00A2E5ull},
                                {0x2E548DB3F776A9B8ull, 0x2C272931DF00A2E5ull}},
                               {"opening-4200", 4200,
                                {0xEBDAC085A00DA59Aull, 0x8561116EEB894258ull},
                                {0x1941D4C91672FB5Aull, 0x8561116EEB894258ull}},
                               {"opening-5600", 5600,
                                {0xD1E17B99B5A4DE85ull, 0x5546EEF4A4A0F4DAull},
                                {0x1D05C1B116D96922ull, 0x5546EEF4A4A0F4DAull}},
                               {"opening-6960", 6960,
                                {0x6D3D442AB84F615Eull, 0x554472693E9A79C6ull},
                                {0x2C19CDD8FCBB9EFAull, 0x554472693E9A79C6ull}},
                           },
                           [&](int32_t t) { drawOpening(t); });
}

TEST_P(SceneFrames, SignAndBoxAsTheIntroDrawsThem)
{
    expectGoldens<int32_t>(GetParam(), back,
                           {
                               {"main-00000", 0,
                                {0xE02929E236D996B3ull, 0x129380F0F6C8026Aull},
                                {0x5C418F073F265272ull, 0x129380F0F6C8026Aull}},
                               {"main-01300", 1300,
                                {0x10F14149286737D2ull, 0xAF471BE535AA0E66ull},
                                {0xFF2F5FAFAF8BAB9Aull, 0xAF471BE535AA0E66ull}},
                               {"main-02700", 2700,
                                {0xC3AAF665007E94FAull, 0xC16F91851F47977Full},
                                {0x0E3D2F69DF2F52FDull, 0xC16F91851F47977Full}},
                               {"main-05100", 5100,
                                {0xC7C8809B29218B27ull, 0x536F0C337E10F3BAull},
                                {0x09B74DA9EC70EE44ull, 0x536F0C337E10F3BAull}},
                               {"main-11650", 11650,
                                {0x1F14D6A8C56FABC4ull, 0xD9E518EE31CC84B8ull},
                                {0xB9FC54E0F718CDC1ull, 0xD9E518EE31CC84B8ull}},
                               {"main-42000", 42000,
                                {0xC63375A7A1781322ull, 0xF179C3597A093A62ull},
                                {0x94F179055C2FAF98ull, 0xF179C3597A093A62ull}},
                           },
                           [&](int32_t s) { drawMain(s); });
}

TEST_P(SceneFrames, EachSceneFullScreenCulledByBoxes)
{
    using Shot = std::pair<Scene*, int32_t>;
    expectGoldens<Shot>(GetParam(), back,
                        {
                            {"full-opening-0700", {&opening, 700},
                             {0x4B0CC563F2301D9Dull, 0x5CA4BCD436A24BCDull},
                             {0xB91446E5CBE1ECCDull, 0x5CA4BCD436A24BCDull}},
                            {"full-opening-3500", {&opening, 3500},
                             {0xDDD7071F284CD403ull, 0x5CC95D36A2DF0C9Full},
                             {0x64E2AFA7B4FF2C34ull, 0x5CC95D36A2DF0C9Full}},
                            {"full-box-0900", {&box, 900},
                             {0xF95053812581A29Aull, 0x6117256B443BE6A3ull},
                             {0x2F08268C261547A0ull, 0x6117256B443BE6A3ull}},
                            {"full-box-3100", {&box, 3100},
                             {0xAD0E86CF38CC69D7ull, 0x2C17904A7233C87Dull},
                             {0x7ABAB66BF1500DE6ull, 0x2C17904A7233C87Dull}},
                            {"full-sign-0500", {&sign, 500},
                             {0x3F4C293CC3FBE97Cull, 0x7EC491368BBDFDA0ull},
                             {0xEED1FF926A3DB304ull, 0x7EC491368BBDFDA0ull}},
                            {"full-sign-2900", {&sign, 2900},
                             {0x3AE9E51A02BFE266ull, 0x1F31FF1794686493ull},
                             {0x5BB9119BBDA2A31Eull, 0x1F31FF1794686493ull}},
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
