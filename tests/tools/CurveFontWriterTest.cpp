/*
 * Checks the curve and font writers by writing a small file, loading it with the engine's own
 * reader and comparing what comes out. Each file sits in a scratch folder that is emptied before
 * use and removed before the results are compared.
 */
#include "engine/Curve.h"
#include "engine/Font.h"
#include "tests/support/ScratchFiles.h"
#include "tools/writers/CurveWriter.h"
#include "tools/writers/FontWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Morvu {
namespace {

using namespace writers;

// A file in a scratch folder of this process; the folder is emptied first.
std::filesystem::path scratch(const char* name) { return test::freshFolder("ulvane_writer_test") / name; }

TEST(CurveWriter, WrittenCurvesReadBackInEveryMode)
{
    for (bool linear : {false, true}) {
        for (bool clamp : {false, true}) {
            CurveFile file;
            file.dimension = 2;
            file.linear = linear;
            file.clamp = clamp;
            // The keys are given latest first, so the values below also show that this order does
            // not matter.
            file.keys = {{100, {-10, 5}}, {0, {10, 1}}};
            auto path = scratch("ulvane_curve_writer_test.tcv");
            writeCurve(file, path);
            Curve curve;
            readCurve(path.string().c_str(), curve);
            std::filesystem::remove_all(path.parent_path());
            EXPECT_EQ(curve.interpolation, linear ? Curve::Linear : Curve::Step);
            EXPECT_EQ(curve.wrapping, clamp ? Curve::Clamp : Curve::Repeat);
            EXPECT_EQ(curve.dimension, 2);
            // Time 50 lies midway between 10 at time 0 and -10 at time 100: a linear curve gives
            // 0, a step curve holds 10.
            EXPECT_FLOAT_EQ(curve.component(50, 0), linear ? 0.0f : 10.0f);
            EXPECT_FLOAT_EQ(curve.component(100, 1), 5.0f);
        }
    }
}

TEST(FontWriter, WrittenFontsReadBack)
{
    FontFile file;
    file.targetScreenWidth = 320;
    file.targetScreenHeight = 200;
    file.glyphs = {{'\'', 0}, {' ', 3}, {'a', 6}, {'Z', 10}};
    auto path = scratch("ulvane_font_writer_test.tft");
    writeFont(file, path);
    Font font;
    readFont(path.string().c_str(), font, [](const char*, Bitmap& sheet) { sheet.create(16, 4, Indexed8_8888); });
    std::filesystem::remove_all(path.parent_path());
    EXPECT_FLOAT_EQ(font.targetScreenWidth, 320.0f);
    EXPECT_FLOAT_EQ(font.targetScreenHeight, 200.0f);
    EXPECT_EQ(font.glyphX[int('\'')], 0);
    EXPECT_EQ(font.glyphX[int(' ')], 3);
    // The glyph was listed as 'a' but is looked up as 'A', since both cases of a letter share one
    // glyph.
    EXPECT_EQ(font.glyphX[int('A')], 6);
    // The last glyph runs to the right edge of the sheet: 16 - 10 = 6.
    EXPECT_EQ(font.glyphWidth[int('z')], 6);
    EXPECT_THROW(encodeFont(FontFile{640, 480, {{'\n', 0}}}), std::invalid_argument);
}

} // namespace
} // namespace Morvu
