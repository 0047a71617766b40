// The generated data set, read back through the intro's own lookup and
// readers: every file the intro asks for is there, in the format and size it
// needs, and the scenes behave on screen as the intro's layout expects.
#include "engine/Curve.h"
#include "engine/Font.h"
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "engine/math/Vector3.h"
#include "gfx/Bitmap.h"
#include "gfx/FileManager.h"
#include "render/RenderDevice.h"
#include "tests/tools/GeneratedOnce.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/scenes/MusicClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Morvu {
namespace {

namespace fs = std::filesystem;
using assets::MainSectionMs;

const char* const Generators[] = {"closing", "cover", "font", "opening-curves", "opening-pictures", "plate-box", "scenes", "textures"};

fs::path generateInto(const std::string& tag)
{
    const fs::path dir = test::freshFolder("ulvane-dataset-" + tag);
    for (const char* name : Generators)
        EXPECT_TRUE(assets::generateOne(name, dir)) << name;
    return dir;
}

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

class DataSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = generateInto("a");
        previous = fs::current_path();
        fs::current_path(dir); // the lookup works relative to the data folder, as in the intro
    }
    static void TearDownTestSuite()
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    void loadScene(const char* name, Scene& scene) { Morvu::loadScene(files, name, scene); }

    static inline fs::path dir, previous;
    FileManager files;
};

TEST_F(DataSet, PicturesHaveTheSizesAndCodesTheIntroNeeds)
{
    struct Expected {
        const char* name;
        uint32_t width, height; // 0: any
        int32_t code;           // 0: any code the back buffer can take
    };
    const Expected pictures[] = {
        {"morvu/trama1", 640, 44, 0}, {"morvu/trama2", 640, 44, 0}, {"morvu/project", 220, 28, Indexed8_888},
        {"portada", 640, 480, 0},     {"portada_up", 640, 0, 0},    {"portada_down", 640, 0, 0},
        {"Rectangulo", 0, 0, Indexed8_888}, {"vkl_zpr", 640, 480, 0}, {"Expo", 0, 0, Indexed8_888},
    };
    for (const Expected& e : pictures) {
        Bitmap picture;
        files.loadPicture(e.name, picture);
        if (e.width) {
            EXPECT_EQ(picture.width, e.width) << e.name;
        }
        if (e.height) {
            EXPECT_EQ(picture.height, e.height) << e.name;
        }
        if (e.code) {
            EXPECT_EQ(picture.format.code, e.code) << e.name;
        } else {
            EXPECT_TRUE(picture.format.code == Indexed8_888 || picture.format.code == RGB888 || picture.format.code == ARGB8888)
                << e.name;
        }
    }
    // The strips fit inside the cover.
    Bitmap top, bottom;
    files.loadPicture("portada_up", top);
    files.loadPicture("portada_down", bottom);
    EXPECT_LE(top.height + bottom.height, 480u);
    // The closing page is asked for as a PCX file.
    static const char* const pcx[] = {".PCX"};
    FoundFile found;
    EXPECT_TRUE(files.find("vkl_zpr", pcx, found));
}

// Which variant of which format a picture file is, from its header bytes.
std::string pictureVariant(const fs::path& path)
{
    const std::vector<uint8_t> b = test::fileBytes(path);
    const std::string ext = path.extension().string();
    if (ext == ".TGA" && b.size() > 18)
        return std::string("TGA ") + ((b[2] & 8) ? "run-length" : "raw") + " " + std::to_string(b[16]) + "-bit";
    if (ext == ".PCX" && b.size() > 128)
        return b[65] == 3 ? "PCX 24-bit" : "PCX 8-bit";
    if (ext == ".BMP" && b.size() > 54)
        return std::string("BMP ") + std::to_string(b[28]) + "-bit" + (b[30] ? " run-length" : "");
    return "";
}

TEST_F(DataSet, PicturesExerciseEveryReader)
{
    std::set<std::string> variants;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) {
            const std::string v = pictureVariant(entry.path());
            if (!v.empty())
                variants.insert(v);
        }
    for (const char* v : {"TGA raw 8-bit", "TGA run-length 8-bit", "TGA raw 24-bit", "TGA run-length 24-bit", "TGA raw 32-bit",
                          "PCX 8-bit", "PCX 24-bit", "BMP 8-bit", "BMP 8-bit run-length", "BMP 24-bit"})
        EXPECT_TRUE(variants.count(v)) << v;
}

TEST_F(DataSet, OpeningCurvesFadeInHoldAndFadeOutWithinRange)
{
    Curve fade, logo;
    loadCurve(files, "morvu/Fadeblack1", fade);
    loadCurve(files, "morvu/project", logo);
    float previous = -1.0f;
    for (int t = -100; t <= 7200; t += 10) {
        const float a = fade.component(t, 0), b = logo.component(t, 0);
        ASSERT_GE(a, 0.0f) << t;
        ASSERT_LE(a, 64.0f) << t;
        ASSERT_GE(b, 0.0f) << t; // the logo's palette ramp takes 0..1 only
        ASSERT_LE(b, 64.0f) << t;
        if (t >= 0 && t <= 1000) {
            EXPECT_GE(a, previous) << "fade-in goes back at " << t;
            previous = a;
        }
    }
    EXPECT_EQ(fade.component(0, 0), 0.0f);
    EXPECT_EQ(fade.component(1000, 0), 64.0f);
    EXPECT_EQ(fade.component(4000, 0), 64.0f);
    EXPECT_EQ(fade.component(7000, 0), 0.0f);
    EXPECT_EQ(logo.component(0, 0), 0.0f);
    EXPECT_EQ(logo.component(4000, 0), 64.0f);
    EXPECT_EQ(logo.component(6999, 0), 0.0f);
}

// Width of a text in target pixels of a 640-wide target, as drawChar advances.
float textWidth(const Font& font, const char* text, float scale)
{
    float w = 0.0f;
    for (const char* p = text; *p; ++p)
        w += float(font.glyphWidth[static_cast<unsigned char>(*p)] + 1) * scale;
    return w;
}

TEST_F(DataSet, FontCoversPrintableAsciiAndFitsTheLayouts)
{
    Font font;
    loadFont(files, "Expo", font);
    EXPECT_EQ(font.sheet.format.code, Indexed8_888); // converted to 19 by the intro for alpha drawing
    EXPECT_EQ(font.targetScreenWidth, 640.0f);
    EXPECT_EQ(font.targetScreenHeight, 480.0f);
    for (int c = 32; c < 127; ++c) {
        EXPECT_GE(font.glyphX[c], 0) << char(c);
        EXPECT_GT(font.glyphWidth[c], 0) << char(c);
        EXPECT_LT(font.glyphWidth[c], 128) << char(c);
    }
    // Lines of a caption are a third of its 102-pixel window apart.
    const uint32_t h = font.sheet.height;
    EXPECT_EQ(3 * (h + 1), 102u);
    // The longest panel lines fit the 270-pixel panel from x 9.6.
    EXPECT_LE(9.6f + textWidth(font, "Parties Rulezz!!", 1.0f), 270.0f);
    EXPECT_LE(9.6f + textWidth(font, "Espacio: Ocultar texto", 0.65f), 270.0f);
    EXPECT_LE(9.6f + textWidth(font, " . scrollear el texto", 0.65f), 270.0f);
    // Glyph sheet ink: coverage indices, with blank columns for the space.
    const uint8_t* px = font.sheet.lock();
    bool spaceBlank = true;
    for (uint32_t y = 0; y < h; ++y)
        for (int x = font.glyphX[' ']; x < font.glyphX[' '] + font.glyphWidth[' ']; ++x)
            spaceBlank = spaceBlank && px[y * font.sheet.width + uint32_t(x)] == 0;
    EXPECT_TRUE(spaceBlank);
}

void forEachNode(Node* node, const std::function<void(Node*)>& visit)
{
    for (; node; node = node->next) {
        visit(node);
        forEachNode(node->firstChild, visit);
    }
}

TEST_F(DataSet, ScenesFindTheirCameraAndPowerOfTwoTextures)
{
    struct Expected {
        const char* name;
        int32_t milliseconds; // the camera's sequence lasts at least this long
    };
    // The opening's camera lasts the opening; the main section's views follow
    // the music through the whole section, so their cameras never loop.
    for (const Expected e : {Expected{"morvu", 7000}, Expected{"cartel", MainSectionMs}, Expected{"scene", MainSectionMs}}) {
        Scene scene;
        loadScene(e.name, scene);
        scene.findCamera(scene.firstChild, nullptr);
        ASSERT_NE(scene.activeCamera, nullptr) << e.name;
        EXPECT_GE(int64_t(scene.activeCamera->lastFrame - scene.activeCamera->firstFrame) * 1000 / scene.frameRate,
                  e.milliseconds) << e.name;
        for (const auto& material : scene.materials)
            for (int slot = 0; slot < Material::SlotCount; ++slot) {
                const MapSlot& map = material->slots[slot];
                if (map.amount <= 0.0f)
                    continue;
                EXPECT_TRUE(isPowerOfTwo(map.texture.width) && isPowerOfTwo(map.texture.height)) << map.texture.name;
                if (slot == 11) {
                    EXPECT_EQ(map.texture.width, 256u) << map.texture.name;
                    EXPECT_EQ(map.texture.height, 256u) << map.texture.name;
                }
            }
    }
    // The box scene's backdrop is the first mesh drawn.
    Scene box;
    loadScene("scene", box);
    std::vector<std::string> meshes;
    forEachNode(box.firstChild, [&](Node* n) {
        if (n->kind == KindMesh || n->kind == KindAnimatedMesh)
            meshes.push_back(n->name);
    });
    ASSERT_FALSE(meshes.empty());
    EXPECT_EQ(meshes.front(), "Box01");
}

// A 640 x 480 back buffer with the render device on it, cleared to a colour
// no picture of the set uses, so untouched pixels can be counted.
class Screenshot {
public:
    Screenshot()
    {
        back.create(640, 480, RGB565);
        setupRenderDevice(back);
        fillRenderDevice(device);
        const Vector3 magenta(1.0f, 0.0f, 1.0f);
        device.clearColor(&magenta);
    }
    void clear(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        device.viewport(0, 0, 640, 480);
        device.clear(ClearBothBuffers);
        device.viewport(x, y, w, h);
    }
    // Pixels of the rectangle that something was drawn on.
    int drawnIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        const auto* px = reinterpret_cast<const uint16_t*>(back.pixels);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += px[y * 640 + x] != Sentinel;
        return n;
    }

    // The smallest rectangle around what was drawn in the given one, as text.
    std::string drawnBox(int x0, int y0, int x1, int y1) const
    {
        int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
        const auto* px = reinterpret_cast<const uint16_t*>(back.pixels);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px[y * 640 + x] != Sentinel)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        return "x " + std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(top) + ".." +
               std::to_string(bottom);
    }

    // A fingerprint of the rectangle's pixels.
    uint64_t hashOf(int x, int y, int w, int h) const
    {
        uint64_t hash = 0xCBF29CE484222325ull;
        const auto* px = reinterpret_cast<const uint16_t*>(back.pixels);
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) {
                hash ^= px[row * 640 + col];
                hash *= 0x100000001B3ull;
            }
        return hash;
    }

    static constexpr uint16_t Sentinel = 0xF81F;
    Bitmap back;
    RenderDevice device;
};

// Prepares a loaded scene for drawing into the screenshot the way the intro
// prepares its scenes: culling by bounds off in every node.
void prepareForShot(Scene& scene, Screenshot& shot)
{
    scene.prepare(shot.device);
    scene.setOption(scene.firstChild, nullptr, OptionCullByBounds, 0);
}

TEST_F(DataSet, RoomFillsTheBoxSceneWindowAtEveryMoment)
{
    Screenshot shot;
    Scene box;
    loadScene("scene", box);
    prepareForShot(box, shot);
    box.setOption(box.firstChild, "Box01", 20, 0);
    box.setOption(box.firstChild, "Box01", 21, 0);
    for (int s = 0; s < MainSectionMs; s += 100) {
        shot.clear(320, 240, 320, 240);
        box.render(s);
        EXPECT_EQ(shot.drawnIn(320, 240, 640, 480), 320 * 240) << "hole in the room at " << s;
    }
}

TEST_F(DataSet, OpeningSceneKeepsClearOfTheLogoWhileItShows)
{
    Screenshot shot;
    Scene opening;
    loadScene("morvu", opening);
    prepareForShot(opening, shot);
    Curve logo;
    loadCurve(files, "morvu/project", logo);
    int frames = 0;
    for (int t = 0; t < 7000; t += 40) {
        if (logo.component(t, 0) <= 0.0f)
            continue;
        ++frames;
        shot.clear(0, 60, 640, 360);
        opening.render(t);
        // The logo's box: x 364, y 292, 220 x 28; allow a ring or a speck to
        // cross a corner, never the lettering.
        EXPECT_LE(shot.drawnIn(364, 292, 584, 320), 220 * 28 / 20) << "logo covered at " << t;
        EXPECT_GT(shot.drawnIn(0, 60, 640, 420), 640 * 360 / 50) << "scene hardly visible at " << t;
    }
    EXPECT_GT(frames, 40);
}

// The moments a display refreshing `hz` times a second shows, in whole
// milliseconds as the intro's clock gives them, from `from` to `to`.
std::vector<int32_t> refreshTimes(double hz, int32_t from, int32_t to)
{
    std::vector<int32_t> times;
    for (int64_t k = 0;; ++k) {
        const int32_t t = from + int32_t(std::lround(double(k) * 1000.0 / hz));
        if (t >= to)
            return times;
        times.push_back(t);
    }
}

// Scene frames a display moves at each refresh: the engine's frame number is
// time * rate / 1000.
std::vector<int32_t> frameSteps(int32_t frameRate, double hz, int32_t sectionMs)
{
    std::vector<int32_t> steps;
    const std::vector<int32_t> times = refreshTimes(hz, 0, sectionMs);
    for (size_t i = 1; i < times.size(); ++i)
        steps.push_back(times[i] * frameRate / 1000 - times[i - 1] * frameRate / 1000);
    return steps;
}

struct View {
    const char* scene;
    int32_t x, y, w, h;
    int32_t sectionMs;
};
const View Views[] = {{"morvu", 0, 60, 640, 360, 7000}, {"cartel", 10, 10, 260, 180, MainSectionMs},
                      {"scene", 320, 240, 320, 240, MainSectionMs}};

TEST_F(DataSet, ScenesMoveOnEveryRefreshOfCommonDisplays)
{
    for (const View& v : Views) {
        Scene scene;
        loadScene(v.scene, scene);
        // 60 Hz: every refresh moves the same number of frames, give or take
        // one; 144 Hz: no step more than twice another, and none zero.
        const std::vector<int32_t> at60 = frameSteps(scene.frameRate, 60.0, v.sectionMs);
        const std::vector<int32_t> at144 = frameSteps(scene.frameRate, 144.0, v.sectionMs);
        const auto [min60, max60] = std::minmax_element(at60.begin(), at60.end());
        const auto [min144, max144] = std::minmax_element(at144.begin(), at144.end());
        EXPECT_LE(*max60 - *min60, 1) << v.scene;
        EXPECT_GE(*min144, 1) << v.scene;
        EXPECT_LE(*max144, 2 * *min144) << v.scene;
    }
}

// Every 60 Hz frame of each view, drawn as the intro draws it, differs from
// the one before: no view stands still for a refresh anywhere in its section.
TEST_F(DataSet, MovingViewsNeverRepeatAFrameAt60Hz)
{
    Screenshot shot;
    for (const View& v : Views) {
        Scene scene;
        loadScene(v.scene, scene);
        prepareForShot(scene, shot);
        scene.setOption(scene.firstChild, "Box01", 20, 0);
        scene.setOption(scene.firstChild, "Box01", 21, 0);
        uint64_t previous = 0;
        int repeats = 0, frames = 0;
        for (int32_t t : refreshTimes(60.0, 0, v.sectionMs)) {
            shot.clear(v.x, v.y, v.w, v.h);
            scene.render(t);
            const uint64_t hash = shot.hashOf(v.x, v.y, v.w, v.h);
            if (frames++ > 0 && hash == previous) {
                ++repeats;
                ADD_FAILURE() << v.scene << " repeats its frame at " << t << " ms";
            }
            previous = hash;
            if (repeats > 5)
                break;
        }
        EXPECT_GE(frames, v.sectionMs * 59 / 1000) << v.scene;
    }
}

TEST_F(DataSet, SignSwingsInsideItsViewAndClearOfTheGroupLine)
{
    Screenshot shot;
    Scene sign, board;
    loadScene("cartel", sign);
    loadScene("cartel", board);
    prepareForShot(sign, shot);
    prepareForShot(board, shot);
    // The board and its frame alone, to see where the sign reaches.
    board.setOption(board.firstChild, nullptr, OptionVisible, 0);
    board.setOption(board.firstChild, "Sign", OptionVisible, 1);
    board.setOption(board.firstChild, "Frame", OptionVisible, 1);
    Font font;
    loadFont(files, "Expo", font);
    // "K O R V A L D" at 19, 150 with scale 0.3, drawn before the scene.
    const int right = 19 + int(textWidth(font, "K O R V A L D", 0.3f)) + 1;
    const int bottom = 150 + int(float(font.sheet.height) * 0.3f) + 1;
    constexpr int Margin = 3; // clear pixels between the sign and the view's edges
    for (int32_t s : refreshTimes(60.0, 0, MainSectionMs)) {
        shot.clear(10, 10, 260, 180);
        board.render(s);
        const int total = shot.drawnIn(10, 10, 270, 190);
        ASSERT_GT(total, 260 * 180 / 8) << "sign hardly visible at " << s;
        ASSERT_EQ(shot.drawnIn(10 + Margin, 10 + Margin, 270 - Margin, 190 - Margin), total)
            << "sign cut by its view at " << s << ": it reaches " << shot.drawnBox(10, 10, 270, 190);
        shot.clear(10, 10, 260, 180);
        sign.render(s);
        ASSERT_EQ(shot.drawnIn(19, 150, right, bottom), 0) << "group line covered at " << s;
    }
}

TEST(DataSetGenerator, WritesTheSameBytesEveryRun)
{
    const fs::path a = generateInto("first"), b = generateInto("second");
    EXPECT_GT(assets::expectSameFiles(a, b), 20u);
    fs::remove_all(a);
    fs::remove_all(b);
}

} // namespace
} // namespace Morvu
