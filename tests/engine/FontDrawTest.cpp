/*
 * Draws glyphs from a fully covered sheet onto a cleared bitmap, then checks which pixels received
 * ink and where the cursor ended. The cursor is a fraction of the target, while glyph sizes are
 * measured against the 640 x 480 screen, so each sheet pixel covers half a target pixel. Every
 * test starts from a newly set up font and target.
 */
#include "engine/Font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Morvu {
namespace {

// Sheet 40 x 8 of 8-bit coverage, every texel full; glyph 'A' at 0 (10 wide)
// and 'B' at 10 (30 wide); drawn for a 640 x 480 screen onto 320 x 240.
class FontDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        font.sheet.create(40, 8, Indexed8_8888);
        std::memset(font.sheet.pixels, 255, font.sheet.size);
        font.sheet.drawMode = DrawAlpha;
        font.setColor(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
        font.targetScreenWidth = 640.0f;
        font.targetScreenHeight = 480.0f;
        font.glyphX[int('A')] = 0;
        font.glyphWidth[int('A')] = 10;
        font.glyphX[int('B')] = 10;
        font.glyphWidth[int('B')] = 30;
        target.create(320, 240, ARGB8888);
        target.clear(uint32_t(0));
    }
    bool inked(int x, int y) const
    {
        // The pitch counts bytes, and the mask drops the alpha byte, so only colour counts as ink.
        uint32_t pixel;
        std::memcpy(&pixel, target.pixels + size_t(y) * target.pitch + size_t(x) * 4, 4);
        return (pixel & 0xFFFFFF) != 0;
    }

    Font font;
    Bitmap target;
};

TEST_F(FontDraw, GlyphsScaleToTheTargetAndAdvanceTheCursor)
{
    font.drawChar('A', target);
    EXPECT_TRUE(inked(0, 0));
    EXPECT_TRUE(inked(4, 3));
    EXPECT_FALSE(inked(5, 0)); // 10 sheet pixels become 5
    EXPECT_FALSE(inked(0, 4)); // 8 rows become 4
    // The advance is the glyph's 10 pixels plus 1 of spacing, on the 640-wide screen.
    EXPECT_FLOAT_EQ(font.cursorX, 11.0f / 640.0f);
    font.drawChar('C', target); // no glyph: nothing drawn, no advance
    EXPECT_FLOAT_EQ(font.cursorX, 11.0f / 640.0f);
}

TEST_F(FontDraw, LineFeedsStartANewLineAndEndTheTextBelowTheTarget)
{
    font.setParameter(FontScaleY, 2.0f);
    font.drawString("A\nB", target);
    // A line is the 8 sheet rows plus 1, times the scale of 2: 18 / 480 = 0.0375, which is 9 rows
    // of the 240-row target.
    float lineStep = 9.0f / 480.0f * 2.0f;
    EXPECT_FLOAT_EQ(font.cursorY, lineStep);
    EXPECT_FLOAT_EQ(font.cursorX, 31.0f / 640.0f);
    // B starts again at the left edge, one line lower (row 9), 15 wide.
    EXPECT_TRUE(inked(14, 10));
    EXPECT_FALSE(inked(14, 2));

    font.setParameter(FontCursorX, 0.5f);
    font.setParameter(FontCursorY, 0.99f);
    // The line feed moves the cursor from about 0.99 to past 1.0, and that ends the text before B.
    font.drawString("\rA\nB", target);
    EXPECT_GT(font.cursorY, 1.0f);
    EXPECT_FLOAT_EQ(font.cursorX, 0.0f); // B was never drawn
}

TEST_F(FontDraw, WithoutATargetSizeNothingIsDrawnOrWrapped)
{
    for (float side : {0.0f, -640.0f}) {
        SCOPED_TRACE(side);
        font.targetScreenWidth = side;
        font.drawString("AB\nA", target);
        font.drawChar('B', target);
        EXPECT_FLOAT_EQ(font.cursorX, 0.0f);
        EXPECT_FLOAT_EQ(font.cursorY, 0.0f);
        char wrapped[32];
        // With no usable width the text comes back unbroken: 10 + 1 + 10 = 21 characters.
        EXPECT_EQ(font.wrapText("AAAAAAAAAA BBBBBBBBBB", wrapped, sizeof wrapped, target), 21u);
        EXPECT_STREQ(wrapped, "AAAAAAAAAA BBBBBBBBBB");
        font.targetScreenWidth = 640.0f;
        font.targetScreenHeight = side;
        font.drawChar('A', target);
        EXPECT_FLOAT_EQ(font.cursorX, 0.0f);
        font.targetScreenHeight = 480.0f;
    }
    int inkedPixels = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            inkedPixels += inked(x, y);
    EXPECT_EQ(inkedPixels, 0);
    font.drawChar('A', target); // once the application sets a size
    EXPECT_TRUE(inked(0, 0));
}

TEST_F(FontDraw, CursorSnapsToWholeTargetPixelsAtTheStart)
{
    font.setParameter(FontCursorX, 0.0051f); // 1.632 target pixels
    font.setParameter(FontCursorY, 0.0);
    // The empty text still snaps the cursor: 1.632 is cut down to 1, not rounded to 2.
    font.drawString("", target);
    EXPECT_FLOAT_EQ(font.cursorX, 1.0f / 320.0f);
}

} // namespace
} // namespace Morvu
