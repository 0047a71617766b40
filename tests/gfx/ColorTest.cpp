/*
 * Checks how numeric format codes map to pixel layouts, how float colours pack into those layouts,
 * and how genPal fills a palette of four-byte entries. The expected values show that scaled
 * channels are truncated, not rounded. The ramp tests start from a fresh 4 x 4 bitmap and read raw
 * palette bytes in blue, green, red, alpha order. Both genPal overloads also set alphaPalette, so
 * the tests clear it first where they check that.
 */
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/ColorFormat.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvu;

namespace {

TEST(ColorFormat, ValidCodesCarryTheirLayout)
{
    struct Case { int32_t code, bits, bytes, paletteBytes; bool indexed, palette; };
    const Case cases[] = {
        {17, 8, 1, 2, true, true},   {18, 8, 1, 3, true, true},  {19, 8, 1, 4, true, true},
        {20, 8, 1, 0, true, false},  {289, 15, 2, 0, false, false}, {290, 15, 2, 0, false, false},
        {291, 16, 2, 0, false, false}, {292, 16, 2, 0, false, false}, {321, 24, 3, 0, false, false},
        {322, 24, 3, 0, false, false}, {385, 32, 4, 0, false, false}, {386, 32, 4, 0, false, false},
    };
    for (const Case& c : cases) {
        const ColorFormat f(c.code);
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.bitsPerPixel, c.bits) << c.code;
        EXPECT_EQ(f.bytesPerPixel, c.bytes) << c.code;
        EXPECT_EQ(f.isIndexed(), c.indexed) << c.code;
        EXPECT_EQ(f.hasPalette(), c.palette) << c.code;
        // Code 20 is indexed but has no palette, so the palette sizes are compared only where
        // hasPalette() is expected to be true.
        if (c.palette) {
            EXPECT_EQ(f.paletteBytes, c.paletteBytes) << c.code;
            EXPECT_EQ(f.paletteBits, c.paletteBytes * 8) << c.code;
        }
    }
}

TEST(ColorFormat, InvalidCodesAreFatal)
{
    // Mostly the direct neighbours of the valid ranges: 16 and 21 around 17..20, 288 and 293
    // around 289..292, 323 after 322, 384 and 387 around 385..386.
    for (int32_t code : {0, 16, 21, 288, 293, 323, 384, 387, -17})
        EXPECT_FATAL(ColorFormat{code}, "ColorFormat: Invalid ctor color configuration");
}

TEST(Color, PacksIntoEveryDirectFormat)
{
    const Color white(1, 1, 1), red(1, 0, 0);
    struct Case { Color color; int32_t code; uint32_t expected; };
    // Half intensity shows the truncation: 0.5 * 31 = 15.5 gives 15 and 0.5 * 63 = 31.5 gives 31.
    // White in format 385 leaves the top byte zero, because toPixel writes no alpha. Indexed
    // formats have no packed colour and give 0.
    const Case cases[] = {
        {white, 291, 0xFFFF},    {white, 289, 0x7FFF},   {white, 321, 0xFFFFFF}, {white, 385, 0xFFFFFF},
        {red, 291, 0xF800},      {red, 292, 0x001F},     {red, 289, 0x7C00},     {red, 290, 0x001F},
        {red, 321, 0xFF0000},    {red, 322, 0x0000FF},   {red, 386, 0x0000FF},
        {Color(0.5f, 0.5f, 0.5f), 291, 15u << 11 | 31u << 5 | 15u},
        {white, 17, 0},          {white, 18, 0},         {white, 19, 0},         {white, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.toPixel(ColorFormat(c.code)), c.expected) << c.code;
}

TEST(Color, PacksAlphaOnlyForFourByteFormats)
{
    ColorRGBA opaqueWhite(1, 1, 1);
    opaqueWhite.setAlpha(1.0f);
    EXPECT_EQ(opaqueWhite.toPixelRGBA(ColorFormat(385)), 0xFFFFFFFFu);
    // Alpha goes into the top byte: 0.5 * 255 = 127.5 is cut to 0x7F. Format 386 keeps red in the
    // low byte.
    EXPECT_EQ(ColorRGBA(1, 0, 0, 0.5f).toPixelRGBA(ColorFormat(386)), 0x7F0000FFu);
    // Formats of two or three bytes give 0 here, not the colour without its alpha.
    EXPECT_EQ(opaqueWhite.toPixelRGBA(ColorFormat(291)), 0u);
    EXPECT_EQ(opaqueWhite.toPixelRGBA(ColorFormat(321)), 0u);
}

struct PaletteFixture : testing::Test {
    PaletteFixture() { bitmap.create(4, 4, Indexed8_8888); }
    const uint8_t* entry(int i) const { return bitmap.palette + i * 4; }
    Bitmap bitmap;
};

TEST_F(PaletteFixture, ColourRampStopsOneStepShortOfItsEnd)
{
    // Cleared first, so the check at the end proves that genPal set it.
    bitmap.alphaPalette = false;
    bitmap.genPal(0, 255, ColorRGBA(0, 0, 0, 1), ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(entry(0)[0], 0);
    EXPECT_EQ(entry(0)[3], 255);
    // The step is 1/256 of the difference, so entry 255 gets 255 * 255 / 256 = 254.004, cut to
    // 254. Alpha is the same at both ends and therefore stays 255.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(entry(255)[c], 254);
    EXPECT_EQ(entry(255)[3], 255);
    EXPECT_EQ(entry(128)[2], 127); // 128 * 255/256 truncated
    EXPECT_TRUE(bitmap.alphaPalette);
}

TEST_F(PaletteFixture, ColourRampWritesBlueGreenRedAlpha)
{
    // A range of one entry takes the start colour; the end colour has no influence.
    bitmap.genPal(7, 7, ColorRGBA(0.2f, 0.4f, 0.6f, 0.8f), ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(entry(7)[0], 153); // blue 0.6 * 255
    EXPECT_EQ(entry(7)[1], 102);
    EXPECT_EQ(entry(7)[2], 51);
    EXPECT_EQ(entry(7)[3], 204);
}

TEST_F(PaletteFixture, AlphaRampTouchesOnlyAlphaBytesOfItsRange)
{
    // Zeroes the whole palette, so any alpha found later comes from the second call, and entry 0
    // shows whether that call stayed within 1..255.
    bitmap.genPal(0, 255, ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 0));
    bitmap.genPal(1, 255, 0.5f, 0.5f);
    EXPECT_EQ(entry(0)[3], 0);
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(entry(i)[3], 127) << i;
    EXPECT_EQ(entry(9)[0], 0);
}

TEST_F(PaletteFixture, ReversedRangesWriteNothingButStillSetTheFlag)
{
    bitmap.genPal(0, 255, ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 0));
    bitmap.alphaPalette = false;
    // With first above last there is no entry to write. The flag is cleared again before the
    // second overload so that each is checked on its own.
    bitmap.genPal(10, 3, 1.0f, 1.0f);
    EXPECT_TRUE(bitmap.alphaPalette);
    bitmap.alphaPalette = false;
    bitmap.genPal(10, 3, ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
    EXPECT_TRUE(bitmap.alphaPalette);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(entry(i)[3], 0) << i;
}

TEST_F(PaletteFixture, AlphaLimitsAreAcceptedAndOutsideValuesAreFatal)
{
    EXPECT_NO_FATAL(bitmap.genPal(0, 255, 0.0f, 1.0f));
    EXPECT_FATAL(bitmap.genPal(0, 255, -0.01f, 1.0f), "Bitmap: GenPal: Alpha value out of range");
    EXPECT_FATAL(bitmap.genPal(0, 255, 0.0f, 1.01f), "Bitmap: GenPal: Alpha value out of range");
    // Comparisons with NaN are false, so a check that only looks for values below 0 or above 1
    // would let it through.
    EXPECT_FATAL(bitmap.genPal(0, 255, std::nanf(""), 1.0f), "Bitmap: GenPal: Alpha value out of range");
}

TEST(Palette, OnlyCode19BitmapsTakeRamps)
{
    Bitmap bitmap;
    // This format does have a palette, but its entries are three bytes without alpha, so both
    // overloads refuse it.
    bitmap.create(2, 2, Indexed8_888);
    EXPECT_FATAL(bitmap.genPal(0, 255, ColorRGBA(0, 0, 0, 1), ColorRGBA(1, 1, 1, 1)),
                 "Bitmap: genPal doesn't support this depth");
    EXPECT_FATAL(bitmap.genPal(0, 255, 0.5f, 0.5f), "Bitmap: genPal doesn't support this depth");
    // The alpha checks come first.
    EXPECT_FATAL(bitmap.genPal(0, 255, 2.0f, 0.5f), "Bitmap: GenPal: Alpha value out of range");
}

} // namespace
