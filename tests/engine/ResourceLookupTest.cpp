/*
 * Writes small resource files into a temporary directory and loads them back through a FileManager
 * by path without extension. One test checks that each loader finds the file of its own kind and
 * reads its contents; the other leaves only a file of a foreign kind there and expects every
 * loader to end with a fatal error.
 */
#include "engine/Curve.h"
#include "engine/Font.h"
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "gfx/FileManager.h"
#include "tools/writers/CurveWriter.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/PictureWriter.h"
#include "tools/writers/SceneWriter.h"

#include "tests/engine/SceneFixtures.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

namespace Morvu {
namespace {

using namespace writers;

void writePicture(const std::filesystem::path& path, uint32_t width, uint32_t height)
{
    Bitmap picture;
    picture.create(width, height, 18);
    picture.clear(uint32_t(1));
    writeTGA(picture, path, false);
}

TEST(ResourceLookup, LoadsEachKindByBaseName)
{
    test::TempDir dir;
    std::string base = dir.dir.string() + "/";
    FileManager files;

    SceneFile scene;
    SceneMaterial material = test::flatMaterial("m");
    // The map name carries the whole directory path, yet the loaded texture is named just "wall".
    material.maps = {{3, 1.0f, base + "wall", 1}};
    scene.materials = {material};
    scene.nodes = {test::cube("box")};
    writeScene(scene, dir.dir / "stage.tsc");
    writePicture(dir.dir / "wall.tga", 8, 8);
    // Shares the base name "stage" with the scene, so the lookup has to choose by extension.
    dir.write("stage.txt", "not a scene");
    Scene loaded;
    loadScene(files, (base + "stage").c_str(), loaded);
    ASSERT_NE(loaded.firstChild, nullptr);
    EXPECT_EQ(loaded.materials[0]->slots[3].texture.width, 8u);
    EXPECT_STREQ(loaded.materials[0]->slots[3].texture.name, "wall");

    CurveFile curve;
    curve.keys = {{0, {0}}, {100, {50}}};
    // Written as "Fade.TCV" but asked for as "fade": the lookup must ignore case, and the curve
    // takes its name from the file as found on disk.
    writeCurve(curve, dir.dir / "Fade.TCV");
    Curve fade;
    loadCurve(files, (base + "fade").c_str(), fade);
    EXPECT_STREQ(fade.name, "Fade");
    // Time 50 lies halfway between the keys at 0 and 100, so the value is halfway between 0 and
    // 50.
    EXPECT_FLOAT_EQ(fade.component(50, 0), 25.0f);

    FontFile font;
    font.glyphs = {{'A', 0}, {'B', 5}};
    writeFont(font, dir.dir / "small.tft");
    writePicture(dir.dir / "small.tga", 12, 6);
    Font small;
    loadFont(files, (base + "small").c_str(), small);
    // B starts at column 5 of a sheet 12 wide, which leaves 12 - 5 = 7 columns; the lower-case
    // letter shares the width of the capital.
    EXPECT_EQ(small.glyphWidth[int('b')], 7);
    EXPECT_EQ(small.sheet.height, 6u);
    EXPECT_EQ(small.sheet.drawMode, DrawColorKey);
}

TEST(ResourceLookup, FilesOfOtherKindsAreNotSupported)
{
    test::TempDir dir;
    dir.write("thing.bmp", "x");
    std::string name = dir.dir.string() + "/thing";
    FileManager files;
    Scene scene;
    Curve curve;
    Font font;
    EXPECT_FATAL(loadScene(files, name.c_str(), scene), "FileManager: File not supported");
    EXPECT_FATAL(loadCurve(files, name.c_str(), curve), "FileManager: File not supported");
    EXPECT_FATAL(loadFont(files, name.c_str(), font), "FileManager: File not supported");
}

} // namespace
} // namespace Morvu
