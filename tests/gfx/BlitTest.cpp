/*
 * Checks Bitmap::blit, Texture::draw and the PixelMath routines with GoogleTest, pixel by pixel. A
 * typical test creates a source and a destination, sets rectangles or options on the source,
 * draws, then reads the destination's dirty rectangle and pixels. create() has to come first,
 * because the fill helpers write into the buffers it makes, and many checks count on a new
 * destination reading as zero. The later tests compare the drawn pixels with slow per-channel
 * reference functions, which are also the yardstick for the packed-word and vector arithmetic.
 */
#include "gfx/Bitmap.h"
#include "gfx/ClampTables.h"

#include "tests/gfx/BlitTestHelpers.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Morvu {
namespace {

using test::pixelAt;

constexpr int32_t fx(int32_t pixels) { return pixels * 0x10000; }

// Every pixel a different value (never 0, so the colour key keeps all).
uint32_t pattern565(uint32_t x, uint32_t y)
{
    // Neighbouring columns differ by 13 and neighbouring rows by 97, so a shift by one pixel
    // either way shows: (4, 0) gives 53 and (0, 1) gives 98. The sum wraps at 16 bits, and a
    // wrapped 0 becomes 1. Tests that count nonzero pixels as drawn rely on that.
    const uint32_t v = (y * 97 + x * 13 + 1) & 0xFFFF;
    return v ? v : 1;
}
// Column plus one sits in bits 0..11 and the row above it, so values stay distinct while x is
// below 4095 and y below 4096. The plus one keeps the low 24 bits nonzero, which is the part the
// colour key looks at in a 32-bit source.
uint32_t pattern8888(uint32_t x, uint32_t y) { return 0x80000000u | (y << 12) | (x + 1); }

// For the two direct formats only: a code other than RGB565 gets the 32-bit pattern.
void makeDirect(Bitmap& b, uint32_t w, uint32_t h, int32_t code)
{
    b.create(w, h, code);
    if (code == RGB565)
        test::fillPixels(b, pattern565);
    else
        test::fillPixels(b, pattern8888);
}

// An indexed source whose index is (x + 3y) mod 256 with a palette of
// distinct words or entries.
void makeIndexed(Bitmap& b, uint32_t w, uint32_t h, int32_t code)
{
    // Pixels and palette can be written only after create() has made the buffers. Afterwards
    // pixels hold indices, not colours, and (0, 0) holds index 0, which the colour key test needs
    // as its transparent pixel.
    b.create(w, h, code);
    test::fillPixels(b, [](uint32_t x, uint32_t y) { return (x + 3 * y) & 0xFF; });
    for (uint32_t i = 0; i < 256; ++i) {
        // Entries are addressed in bytes, two or four per entry. Entry 3 is 0x8000 | 21 = 0x8015
        // in the 16-bit palette, and entry 5 is 0x11050A0F in the 32-bit one. The 16-bit entry 0
        // is 0x8000, not 0, so a test can tell "index 0 was skipped" from "colour 0 was written".
        if (code == Indexed8_565)
            PixelMath::store16(b.palette + 2 * i, uint16_t(0x8000 | i * 7));
        else
            PixelMath::store32(b.palette + 4 * i, 0x11000000u * (i & 3) | i * 0x010203);
    }
}

// Lets one table of cases run over direct and palette formats alike.
void makeSource(Bitmap& b, uint32_t w, uint32_t h, int32_t code)
{
    if (code == Indexed8_565 || code == Indexed8_8888)
        makeIndexed(b, w, h, code);
    else
        makeDirect(b, w, h, code);
}

// The destination pixel that source pixel (x, y) gives.
uint32_t sourceColour(const Bitmap& b, uint32_t x, uint32_t y)
{
    // For a palette format the stored pixel is an index, which is turned into a byte offset into
    // the palette; a direct pixel is the colour itself. The value can be compared with a
    // destination pixel only if both have the same width, since nothing is converted here.
    const uint32_t raw = pixelAt(b, x, y);
    if (b.format.code == Indexed8_565)
        return PixelMath::load16(b.palette + 2 * raw);
    if (b.format.code == Indexed8_8888)
        return PixelMath::load32(b.palette + 4 * raw);
    return raw;
}

// --- copies: scaling and sampling ---------------------------------------------------

TEST(Blit, CopiesEverySourceKindUnscaledAndScaled)
{
    // One step serves both axes, because each source size has the same 4:3 shape as the 640 x 480
    // destination.
    struct Case { int32_t source, destination; uint32_t srcW, srcH; uint32_t stepX; };
    // The expected step is the source width divided by 640 in 16.16: 320 gives 0x8000, 640 gives
    // 0x10000 and 1280 gives 0x20000.
    const Case cases[] = {
        {RGB565, RGB565, 640, 480, 0x10000},       {ARGB8888, ARGB8888, 640, 480, 0x10000},
        {Indexed8_565, RGB565, 640, 480, 0x10000}, {Indexed8_8888, ARGB8888, 640, 480, 0x10000},
        {RGB565, RGB565, 320, 240, 0x8000},        {ARGB8888, ARGB8888, 320, 240, 0x8000},
        {Indexed8_565, RGB565, 320, 240, 0x8000},  {Indexed8_8888, ARGB8888, 320, 240, 0x8000},
        {RGB565, RGB565, 1280, 960, 0x20000},      {Indexed8_8888, ARGB8888, 1280, 960, 0x20000},
    };
    for (const Case& c : cases) {
        Bitmap source, destination;
        makeSource(source, c.srcW, c.srcH, c.source);
        destination.create(640, 480, c.destination);
        // No rectangle has been set, so this also checks the defaults: the whole source is
        // stretched over the whole destination.
        source.blit(destination);

        const std::string what = std::to_string(c.source) + " from " + std::to_string(c.srcW);
        EXPECT_EQ(source.stepX, c.stepX) << what;
        EXPECT_EQ(source.stepY, c.stepX) << what;
        test::expectRect(destination.dirty, 0, 0, 640, 480, what);
        // Magnified: sampling starts half a step in, so destination pixels
        // 2k and 2k+1 both read source pixel k. Reduced: at the centres of
        // source pixels, so pixel k reads 2k.
        int mismatches = 0;
        for (uint32_t y = 0; y < 480; ++y)
            for (uint32_t x = 0; x < 640; ++x) {
                // The half-step start can be left out here because it does not change the column
                // at these three steps. For x = 3 at 0x8000, 0x4000 + 0x18000 = 0x1C000 gives
                // column 1, as 0x18000 does; at 0x20000, 0x68000 gives column 6, as 0x60000 does.
                const uint32_t sx = uint32_t(uint64_t(x) * c.stepX >> 16);
                const uint32_t sy = uint32_t(uint64_t(y) * c.stepX >> 16);
                mismatches += pixelAt(destination, x, y) != sourceColour(source, sx, sy);
            }
        EXPECT_EQ(mismatches, 0) << what;
    }
}

TEST(Blit, AnchorsPutTheBottomCentreOnThePosition)
{
    Bitmap source, destination;
    makeDirect(source, 20, 10, RGB565);
    destination.create(640, 480, RGB565);
    source.setOption(AnchorX, 0.5f);
    source.setOption(AnchorY, 1.0f);
    // Float rectangles are fractions of the bitmap's size, and the anchors are fractions of the
    // drawn size that are taken off the position. In x, 0.85 * 640 = 544 less 0.5 * 20 gives 534;
    // in y, 0.45 * 480 = 216 less 1.0 * 10 gives 206.
    source.setRect(DestRect, 0.85f, 0.45f, 20.0f / 640.0f, 10.0f / 480.0f);
    source.blit(destination);
    // Bottom centre (544, 216): columns 534..553, rows 206..215.
    test::expectRect(destination.dirty, 534, 206, 20, 10);
    EXPECT_EQ(pixelAt(destination, 534, 206), pattern565(0, 0));
    EXPECT_EQ(pixelAt(destination, 553, 215), pattern565(19, 9));
    // One column left of the picture and one row below it: both must still be untouched.
    EXPECT_EQ(pixelAt(destination, 533, 206), 0u);
    EXPECT_EQ(pixelAt(destination, 534, 216), 0u);
}

TEST(Blit, UsesFixedPointRectanglesAndASourceWindow)
{
    Bitmap source, destination;
    makeDirect(source, 16, 16, RGB565);
    destination.create(32, 32, RGB565);
    // Integer arguments select the fixed-point form of setRect, in pixels of 16.16, where floats
    // would mean fractions. The window is columns 4..7 and rows 2..5 of the source.
    source.setRect(SourceRect, fx(4), fx(2), fx(4), fx(4));
    // A 4 x 4 window drawn into 8 x 8 is magnified twice, so the last destination pixel (17, 19)
    // shows source pixel (7, 5), the window's own last one.
    source.setRect(DestRect, fx(10), fx(12), fx(8), fx(8));
    source.blit(destination);
    test::expectRect(destination.dirty, 10, 12, 8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(pixelAt(destination, 10 + x, 12 + y), pattern565(4 + x / 2, 2 + y / 2));
}

// --- clipping ------------------------------------------------------------------------

TEST(Blit, ClipsAtEachEdgeMovingTheSourceStart)
{
    // A 16 x 16 source drawn 2x (32 x 32) around a clip rectangle of
    // columns 8..39 and rows 8..39 of a 48 x 48 destination.
    struct Case {
        const char* edge;
        int32_t x, y;                 // destination position in pixels
        int32_t dirtyX, dirtyY, dirtyW, dirtyH;
        // Where sampling starts after clipping. Only a cut at the left or top moves it; a cut at
        // the right or bottom just shortens the drawn area.
        int32_t workSrcX, workSrcY;   // 16.16
    };
    // In the "left" row the rectangle covers columns -8..23 and the clip starts at 8, so 16
    // destination pixels go. At a step of 0x8000 they stand for 8 source pixels, hence fx(8), and
    // 16 columns remain. In the "right" row columns 24..55 are cut at 40, which also leaves 16 but
    // keeps the source start at 0.
    const Case cases[] = {
        {"left", -8, 8, 8, 8, 16, 32, fx(8), 0},
        {"top", 8, -8, 8, 8, 32, 16, 0, fx(8)},
        {"right", 24, 8, 24, 8, 16, 32, 0, 0},
        {"bottom", 8, 24, 8, 24, 32, 16, 0, 0},
    };
    for (const Case& c : cases) {
        Bitmap source, destination;
        makeDirect(source, 16, 16, RGB565);
        destination.create(48, 48, RGB565);
        // The clip rectangle is given in whole pixels, unlike the fixed-point rectangles passed to
        // setRect.
        destination.setClip(8, 8, 32, 32);
        source.setRect(DestRect, fx(c.x), fx(c.y), fx(32), fx(32));
        source.blit(destination);

        test::expectRect(destination.dirty, c.dirtyX, c.dirtyY, c.dirtyW, c.dirtyH, c.edge);
        EXPECT_EQ(source.workSrc.x, c.workSrcX) << c.edge;
        EXPECT_EQ(source.workSrc.y, c.workSrcY) << c.edge;
        // The first visible pixel shows the source pixel that the clipped
        // width times the step skipped.
        const uint32_t firstX = uint32_t(c.dirtyX - c.x), firstY = uint32_t(c.dirtyY - c.y);
        EXPECT_EQ(pixelAt(destination, uint32_t(c.dirtyX), uint32_t(c.dirtyY)), pattern565(firstX / 2, firstY / 2))
            << c.edge;
        // Nothing outside the clip rectangle.
        int outside = 0;
        // A nonzero pixel counts as drawn, which works because pattern565 never gives 0 and a new
        // destination holds only zeros.
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 48; ++x)
                if (x < 8 || x >= 40 || y < 8 || y >= 40)
                    outside += pixelAt(destination, x, y) != 0;
        EXPECT_EQ(outside, 0) << c.edge;
    }
}

TEST(Blit, UnscaledFullWidthCopyStartsAtTheClippedRow)
{
    // Runs in both pixel widths, as a row offset counted in the wrong unit could pass in one of
    // them.
    for (int32_t code : {RGB565, ARGB8888}) {
        Bitmap source, destination;
        makeDirect(source, 16, 16, code);
        destination.create(16, 16, code);
        // Only rows 4..11 may change. The width is not cut, so source and destination rows line up
        // completely and the copy has to skip four rows in both bitmaps: destination row 4 shows
        // source row 4, not row 0.
        destination.setClip(0, 4, 16, 8);
        source.setRect(DestRect, 0, 0, fx(16), fx(16));
        source.blit(destination);
        test::expectRect(destination.dirty, 0, 4, 16, 8);
        int mismatches = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                mismatches += pixelAt(destination, x, y) != (y >= 4 && y < 12 ? pixelAt(source, x, y) : 0u);
        EXPECT_EQ(mismatches, 0) << code;
    }
}

TEST(Blit, OntoItselfMovesOverlappingPixels)
{
    Bitmap b;
    makeDirect(b, 8, 2, RGB565);
    // Shifts the picture right by one pixel within the same buffer. Each pixel written is the
    // source of the next one, so a plain left-to-right copy would smear pixel 0 over the row.
    // Column 8 falls outside the bitmap and is cut.
    b.setRect(DestRect, fx(1), 0, fx(8), fx(2));
    b.blit(b);
    for (uint32_t y = 0; y < 2; ++y) {
        // Column 0 is not covered by the shifted rectangle and keeps its old value, while columns
        // 1..7 must show what their left neighbour held before the blit.
        EXPECT_EQ(pixelAt(b, 0, y), pattern565(0, y));
        for (uint32_t x = 1; x < 8; ++x)
            EXPECT_EQ(pixelAt(b, x, y), pattern565(x - 1, y)) << x;
    }
    // Whole rows at once, onto the same place.
    Bitmap whole;
    makeDirect(whole, 8, 2, ARGB8888);
    whole.blit(whole);
    EXPECT_EQ(pixelAt(whole, 7, 1), pattern8888(7, 1));
}

TEST(Blit, RectangleOutsideTheClipDrawsNothingAndLeavesDirty)
{
    // The clip covers columns and rows 8..39, so its end, 40, is already outside. The second
    // rectangle covers columns 0..7 and only touches the edge. In the last one 0x7FFF is just
    // under half a pixel, the largest width that still rounds to 0.
    const RectI outside[] = {
        {fx(40), fx(8), fx(8), fx(8)},  // right of the clip rectangle
        {fx(0), fx(8), fx(8), fx(8)},   // left of it, ending on its edge
        {fx(8), fx(41), fx(8), fx(8)},  // below
        {fx(8), fx(-9), fx(8), fx(8)},  // above
        {fx(8), fx(8), 0x7FFF, fx(8)},  // rounds to zero width
    };
    for (const RectI& r : outside) {
        Bitmap source, destination;
        makeDirect(source, 8, 8, RGB565);
        destination.create(48, 48, RGB565);
        destination.setClip(8, 8, 32, 32);
        // Starts with a dirty area that is not empty, so that both a reset and an unwanted growth
        // would be noticed.
        destination.addDirty(1, 2, 3, 4);
        source.setRect(DestRect, r.x, r.y, r.w, r.h);
        source.blit(destination);
        test::expectRect(destination.dirty, 1, 2, 3, 4);
        int drawn = 0;
        for (uint32_t i = 0; i < 48 * 48; ++i)
            drawn += pixelAt(destination, i % 48, i / 48) != 0;
        EXPECT_EQ(drawn, 0);
    }
}

TEST(Blit, KeepsStepsAndWorkingRectanglesAlsoWhenNothingIsDrawn)
{
    // A 16 x 16 source drawn 2x onto a 48 x 48 destination clipped to
    // columns and rows 8..39: each rectangle ends the blit at another point
    // of the clipping, with the working rectangles as far as it got.
    struct Case {
        const char* what;
        int32_t x, y;
        // Both in 16.16, in the state in which the blit leaves them on the source bitmap.
        RectI workSrc, workDst;
    };
    // The second case shows the order of clipping. Columns are cut first: x moves from -8 to 8,
    // the width drops from 32 to 16 and the source start moves on by 8. Then the rows turn out to
    // lie wholly above, so y and height stay as given. The source width keeps its 16 pixels even
    // after the cut. The first and third cases stop before anything is changed.
    const Case cases[] = {
        {"wholly left", -40, 10, {0, 0, fx(16), fx(16)}, {fx(-40), fx(10), fx(32), fx(32)}},
        {"cut at the left, wholly above", -8, -40, {fx(8), 0, fx(16), fx(16)}, {fx(8), fx(-40), fx(16), fx(32)}},
        {"wholly right", 41, 10, {0, 0, fx(16), fx(16)}, {fx(41), fx(10), fx(32), fx(32)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap source, destination;
        makeDirect(source, 16, 16, RGB565);
        destination.create(48, 48, RGB565);
        destination.setClip(8, 8, 32, 32);
        source.setRect(DestRect, fx(c.x), fx(c.y), fx(32), fx(32));
        source.blit(destination);
        // 16 source pixels over 32 destination pixels. The steps come from the unclipped
        // rectangles and have to be stored before the blit gives up.
        EXPECT_EQ(source.stepX, 0x8000u);
        EXPECT_EQ(source.stepY, 0x8000u);
        test::expectRect(source.workSrc, c.workSrc.x, c.workSrc.y, c.workSrc.w, c.workSrc.h, "workSrc");
        test::expectRect(source.workDst, c.workDst.x, c.workDst.y, c.workDst.w, c.workDst.h, "workDst");
    }
}

TEST(Blit, ARectangleTrimmedToNoPixelStillGrowsDirty)
{
    // A source rectangle at the right (bottom) edge of a 4 x 4 source, drawn
    // half a pixel wide (high): the one rounded pixel samples column (row) 4,
    // which does not exist, so nothing is drawn, but the rectangle at (10, 12)
    // still counts: dirty (1, 2, 3, 4) grows to reach it.
    struct Case {
        const char* what;
        RectI sourceRect, destRect;
        // The union of (1, 2, 3, 4) with the trimmed rectangle, which has lost its width or its
        // height but still has a position.
        RectI dirty;
    };
    // Trace of "column": the source starts at 3.75 and is 0.25 wide, and half a destination pixel
    // makes the step 0.25 / 0.5 = 0.5. The first sample is half a step in, at 3.75 + 0.25 = 4.0,
    // one past the last column 3. Dirty then runs from column 1 to 10 (width 9) and from row 2 to
    // 12 + 5 = 17 (height 15). "row" is the same with the axes swapped.
    const Case cases[] = {
        {"column", {0x3C000, 0, 0x4000, fx(4)}, {fx(10), fx(12), 0x8000, fx(5)}, {1, 2, 9, 15}},
        {"row", {0, 0x3C000, fx(4), 0x4000}, {fx(10), fx(12), fx(5), 0x8000}, {1, 2, 14, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap source, destination;
        makeDirect(source, 4, 4, RGB565);
        destination.create(32, 32, RGB565);
        destination.addDirty(1, 2, 3, 4);
        source.setRect(SourceRect, c.sourceRect.x, c.sourceRect.y, c.sourceRect.w, c.sourceRect.h);
        source.setRect(DestRect, c.destRect.x, c.destRect.y, c.destRect.w, c.destRect.h);
        source.blit(destination);
        test::expectRect(destination.dirty, c.dirty.x, c.dirty.y, c.dirty.w, c.dirty.h);
        // Compares the raw bytes of the whole buffer, so a write anywhere in it would show.
        EXPECT_EQ(test::pixelBytes(destination), test::Bytes(destination.size, 0));
    }
}

// --- mended limits: never outside either buffer --------------------------------------

TEST(Blit, WithoutClippingStillStaysInsideTheDestination)
{
    Bitmap source, destination;
    makeDirect(source, 16, 16, RGB565);
    destination.create(20, 20, RGB565);
    // The option turns off the clip rectangle, not the limit set by the bitmap itself: of columns
    // -4..11 only 0..11 are drawn, and of rows 10..25 only 10..19.
    source.setOption(Clipping, false);
    source.setRect(DestRect, fx(-4), fx(10), fx(16), fx(16));
    source.blit(destination);
    test::expectRect(destination.dirty, 0, 10, 12, 10);
    // Four columns were cut at the left, so the first visible pixel is source column 4. The last
    // one, (11, 19), is source pixel (15, 9).
    EXPECT_EQ(pixelAt(destination, 0, 10), pattern565(4, 0));
    EXPECT_EQ(pixelAt(destination, 11, 19), pattern565(15, 9));

    // Clipping on, but a clip rectangle larger than the bitmap.
    Bitmap other;
    other.create(20, 20, RGB565);
    // The clip reaches from -100 to 899, so only the bitmap's own edges can limit the blit:
    // columns 10..25 are cut to 10..19 and rows -6..9 to 0..9.
    other.setClip(-100, -100, 1000, 1000);
    // The source is used again and still has clipping switched off from the first half.
    source.setOption(Clipping, true);
    source.setRect(DestRect, fx(10), fx(-6), fx(16), fx(16));
    source.blit(other);
    test::expectRect(other.dirty, 10, 0, 10, 10);
}

TEST(Blit, WithoutClippingEveryWrittenPixelTakesTheTexelItWouldOffTheEdge)
{
    // The same rectangle drawn onto a small destination, where it starts
    // less than a pixel above and left of the bitmap, and 8 pixels further
    // right and down onto a large one, where it lies wholly inside: a shift
    // by whole pixels changes no sample, so every pixel written into the
    // small bitmap equals its counterpart in the large one.
    struct Case {
        uint32_t sourceSide;
        int32_t x, y, side; // 16.16
    };
    // The starts are negative by less than half a pixel (-0x6666 is about -0.4), which tests the
    // fraction that lies before the bitmap's edge. The side of 23 also runs past the right and
    // bottom edges of the 20 x 20 destination.
    const Case cases[] = {
        {16, -0x6666, -0x4CCC, fx(10)}, // reduced by 1.6
        {7, -0x7000, -0x1000, fx(23)},  // magnified by 23 / 7
        {5, -0x3000, -0x7FFF, fx(12)},  // magnified by 2.4
        {9, -0x2000, 0, fx(9)},         // 1:1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceSide);
        Bitmap source, small, large;
        makeDirect(source, c.sourceSide, c.sourceSide, RGB565);
        small.create(20, 20, RGB565);
        large.create(40, 40, RGB565);
        source.setOption(Clipping, false);
        source.setRect(DestRect, c.x, c.y, c.side, c.side);
        source.blit(small);
        // Adding whole pixels leaves the 16.16 fraction as it was, so both blits sample alike. The
        // largest rectangle ends at about 8 + 23 = 31, well inside the 40 x 40 bitmap.
        source.setRect(DestRect, c.x + fx(8), c.y + fx(8), c.side, c.side);
        source.blit(large);
        int mismatches = 0, written = 0;
        for (uint32_t y = 0; y < 20; ++y)
            for (uint32_t x = 0; x < 20; ++x) {
                const uint32_t pixel = pixelAt(small, x, y);
                written += pixel != 0;
                // Pixels that neither blit covers are 0 in both bitmaps and match as well, so a
                // stray write into the small one also counts as a mismatch.
                mismatches += pixel != pixelAt(large, x + 8, y + 8);
            }
        EXPECT_EQ(mismatches, 0);
        // Without this, a blit that drew nothing in either bitmap would pass.
        EXPECT_GT(written, 0);
    }
}

TEST(Blit, HalfPixelRoundingNeverWritesPastTheLastColumn)
{
    // x = 19.5 rounds to column 20 of a 20-wide bitmap: nothing to draw, and
    // in particular not the first pixel of the next row.
    Bitmap source, destination;
    makeDirect(source, 4, 4, RGB565);
    destination.create(20, 20, RGB565);
    // Starts at 19.5 with a width of half a pixel, so the unrounded rectangle still lies inside
    // the bitmap; only the rounding pushes it out.
    source.setRect(DestRect, fx(20) - 0x8000, 0, 0x8000, fx(1));
    source.blit(destination);
    EXPECT_EQ(pixelAt(destination, 0, 1), 0u);
    test::expectRect(destination.dirty, 0, 0, 0, 0);
}

TEST(Blit, SourceRectanglePastTheSourceIsCutToIt)
{
    Bitmap source, destination;
    makeDirect(source, 8, 8, RGB565);
    destination.create(16, 16, RGB565);

    // Columns 4..11 and rows 6..13 asked for; only 4..7 and 6..7 exist.
    source.setRect(SourceRect, fx(4), fx(6), fx(8), fx(8));
    // At a step of 1, the four existing columns and two existing rows give a 4 x 2 picture at (2,
    // 2). The rest of the 8 x 8 destination rectangle stays untouched instead of being filled from
    // elsewhere in memory.
    source.setRect(DestRect, fx(2), fx(2), fx(8), fx(8));
    source.blit(destination);
    test::expectRect(destination.dirty, 2, 2, 4, 2);
    EXPECT_EQ(pixelAt(destination, 2, 2), pattern565(4, 6));
    EXPECT_EQ(pixelAt(destination, 5, 3), pattern565(7, 7));
    EXPECT_EQ(pixelAt(destination, 6, 2), 0u);
    EXPECT_EQ(pixelAt(destination, 2, 4), 0u);

    // Starting left of the source: the destination pixels before column 0
    // are skipped, the rest lines up.
    Bitmap other;
    other.create(16, 16, RGB565);
    // The destination rectangle from above still applies. Source columns -3..-1 do not exist, so
    // the first three destination columns are skipped: drawing starts at 2 + 3 = 5 and 8 - 3 = 5
    // columns remain.
    source.setRect(SourceRect, fx(-3), 0, fx(8), fx(8));
    source.blit(other);
    test::expectRect(other.dirty, 5, 2, 5, 8);
    EXPECT_EQ(pixelAt(other, 5, 2), pattern565(0, 0));
    EXPECT_EQ(pixelAt(other, 4, 2), 0u);
}

TEST(Blit, OutOfRangeAndUndefinedRectanglesStayInsideTheDestination)
{
    // Each value is used as the destination rectangle, the source rectangle
    // and the anchors in turn; whatever is drawn lies inside the destination.
    const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
    const RectF rects[] = {{huge, 0, 1, 1}, {0, 0, huge, huge}, {-huge, -huge, 1, 1}, {nan, nan, nan, nan},
                           {0, 0, -1, 1},   {0, 0, 0, 0},       {0.5f, 0.5f, -huge, huge}};
    for (const RectF& r : rects) {
        Bitmap source, destination;
        makeDirect(source, 8, 8, RGB565);
        destination.create(16, 16, RGB565);
        source.setRect(DestRect, r.x, r.y, r.w, r.h);
        source.blit(destination);
        // Back to the full rectangle, so that each blit meets the odd values in one role only.
        source.setRect(DestRect, 0.0f, 0.0f, 1.0f, 1.0f);
        source.setRect(SourceRect, r.x, r.y, r.w, r.h);
        source.blit(destination);
        source.setRect(SourceRect, 0.0f, 0.0f, 1.0f, 1.0f);
        source.setOption(AnchorX, r.x);
        // The width is passed as the vertical anchor, so that huge, negative and undefined numbers
        // reach this option too.
        source.setOption(AnchorY, r.w);
        source.blit(destination);

        // Dirty gathers over the three blits, so one look at the end covers them all. An
        // untouched, empty rectangle passes as well, since drawing nothing is an acceptable answer
        // to such values.
        const RectI& d = destination.dirty;
        EXPECT_TRUE(d.x >= 0 && d.y >= 0 && d.w >= 0 && d.h >= 0 && d.x + d.w <= 16 && d.y + d.h <= 16)
            << r.x << " " << r.w << ": " << d.x << "," << d.y << " " << d.w << "x" << d.h;
    }
}

// --- failures ------------------------------------------------------------------------

TEST(Blit, RefusesUnpreparedSourcesAndUnsupportedDestinations)
{
    Bitmap destination;
    destination.create(4, 4, RGB565);

    Bitmap never;
    // A bitmap that was never created gets a message of its own, different from the one for a
    // created bitmap in a format that cannot be drawn directly.
    EXPECT_FATAL(never.blit(destination), "Bitmap: You must initialize this Bitmap!");

    Bitmap picture;
    // Created, but its palette format is refused until prepare() has been called; the message ends
    // with the bitmap's name.
    picture.create(4, 4, Indexed8_888);
    picture.setName("logo");
    EXPECT_FATAL(picture.blit(destination), "Bitmap: You have to call prepare() for: logo");

    Texture texture; // never created: code 0, no initialised check in draw
    // A combining mode is needed to get here: in mode 0 draw() runs the blit, whose check gives
    // the other message. This texture has no name, so the text ends after the colon.
    texture.drawMode = DrawAdd;
    EXPECT_FATAL(texture.draw(destination), "Bitmap: You have to call prepare() for: ");

    Bitmap source, wide;
    source.create(4, 4, RGB565);
    // Here the source is fine and the destination's format is the reason for refusing.
    wide.create(4, 4, RGB888);
    EXPECT_FATAL(source.blit(wide), "Bitmap: Destination ColorFormat not supported");
}

TEST(Blit, RefusesCopyingOrCombiningOntoTheOtherPixelWidth)
{
    const std::string message = "Bitmap: Source and destination pixel widths differ";
    struct Case { int32_t source, destination; };
    // Each pair joins 16-bit colours with a 32-bit destination or the other way round. For palette
    // sources the width of the palette entry counts, not that of the index.
    const Case cases[] = {{ARGB8888, RGB565}, {Indexed8_8888, RGB565}, {RGB565, ARGB8888}, {Indexed8_565, ARGB8888}};
    for (const Case& c : cases) {
        // DrawAlpha is missing on purpose: a 32-bit source may be blended onto RGB565, and a
        // 16-bit source in that mode draws nothing instead of failing.
        for (int32_t mode : {DrawCopy, DrawColorKey, DrawAdd, DrawSubtract}) {
            Texture source;
            makeSource(source, 4, 4, c.source);
            source.drawMode = mode;
            Bitmap destination;
            destination.create(4, 4, c.destination);
            EXPECT_FATAL(source.draw(destination), message);
            // The refusal has to come before the dirty area is touched.
            test::expectRect(destination.dirty, 0, 0, 0, 0);
        }
    }
}

// --- combining modes -----------------------------------------------------------------

struct ModeCase {
    const char* what;
    int32_t mode;
    int32_t sourceCode;
    uint32_t source;      // pixel value, or the palette entry of index 1
    int32_t destinationCode;
    uint32_t destination; // before
    uint32_t expected;    // after
};

// A 1 x 1 texture drawn onto a 1 x 1 destination.
uint32_t drawOne(const ModeCase& c, uint32_t index = 1)
{
    Texture texture;
    texture.create(1, 1, c.sourceCode);
    if (texture.format.isIndexed()) {
        texture.pixels[0] = uint8_t(index);
        // Fills the other entries with a recognisable value, so that reading the wrong index
        // cannot give the expected colour by chance.
        std::memset(texture.palette, 0x5A, 256 * size_t(texture.format.paletteBytes));
        // Copies the first two or four bytes of the 32-bit value. On a little-endian machine a
        // 16-bit entry thus gets the low half, where the table keeps its colour.
        std::memcpy(texture.palette + index * uint32_t(texture.format.paletteBytes), &c.source,
                    size_t(texture.format.paletteBytes));
    } else {
        test::setPixel(texture, 0, 0, c.source);
    }
    texture.drawMode = c.mode;
    Bitmap destination;
    destination.create(1, 1, c.destinationCode);
    test::setPixel(destination, 0, 0, c.destination);
    texture.draw(destination);
    // Holds for every case that passes through here, also for those that draw nothing: the dirty
    // area grows by the rectangle, whatever the mode does with the pixels.
    test::expectRect(destination.dirty, 0, 0, 1, 1, c.what);
    return pixelAt(destination, 0, 0);
}

TEST(Draw, CombinesSourceAndDestinationPerMode)
{
    // Some rows traced. "add 565": 0x0841 is red 1, green 2, blue 1, and doubled it is 2, 4, 2 =
    // 0x1082. "alpha 255", blue: 0x40 + floor(255 * 64 / 256) = 64 + 63 = 0x7F, one short of the
    // source. "alpha floors": floor(-1 / 256) is -1, so 0x20 drops to 0x1F. "alpha 16 half black":
    // white widens to 0xF8, 0xFC, 0xF8, halves to 124, 126, 124 and packs as 15, 31, 15 = 0x7BEF.
    const ModeCase cases[] = {
        // Colour key: the raw index or value decides; 32-bit copies keep alpha.
        {"key 291 zero", DrawColorKey, RGB565, 0x0000, RGB565, 0x1234, 0x1234},
        {"key 291", DrawColorKey, RGB565, 0x0001, RGB565, 0x1234, 0x0001},
        {"key 17", DrawColorKey, Indexed8_565, 0x0000, RGB565, 0x1234, 0x0000},
        {"key 385 black with alpha", DrawColorKey, ARGB8888, 0xFF000000, ARGB8888, 0x12345678, 0x12345678},
        {"key 385", DrawColorKey, ARGB8888, 0x7F000001, ARGB8888, 0x12345678, 0x7F000001},
        {"key 19", DrawColorKey, Indexed8_8888, 0x00000000, ARGB8888, 0x12345678, 0x00000000},
        // Add: each channel saturates at its own maximum.
        {"add red saturates", DrawAdd, RGB565, 0x0800, RGB565, 0xF800, 0xF800},
        {"add 565", DrawAdd, RGB565, 0x0841, RGB565, 0x0841, 0x1082},
        {"add green", DrawAdd, RGB565, 0x0020, RGB565, 0x07E0, 0x07E0},
        {"add blue", DrawAdd, RGB565, 0x0002, RGB565, 0x001F, 0x001F},
        {"add 17", DrawAdd, Indexed8_565, 0xFFFF, RGB565, 0x0841, 0xFFFF},
        {"add 385", DrawAdd, ARGB8888, 0x7F20F010, ARGB8888, 0x80F01010, 0x00FFFF20},
        {"add 19", DrawAdd, Indexed8_8888, 0x01010101, ARGB8888, 0x01FEFF00, 0x00FFFF01},
        // Subtract: each channel stops at 0.
        {"sub red", DrawSubtract, RGB565, 0x0800, RGB565, 0xF800, 0xF000},
        {"sub to zero", DrawSubtract, RGB565, 0xFFFF, RGB565, 0x0841, 0x0000},
        {"sub 17", DrawSubtract, Indexed8_565, 0x0821, RGB565, 0x1082, 0x0861},
        {"sub 385", DrawSubtract, ARGB8888, 0x7F20F010, ARGB8888, 0x80F01010, 0x00D00000},
        {"sub 19", DrawSubtract, Indexed8_8888, 0xFF010203, ARGB8888, 0xFF102030, 0x000F1E2D},
        // Alpha onto 32 bits: d + floor(a (s - d) / 256), alpha byte 0.
        {"alpha 0", DrawAlpha, ARGB8888, 0x00FFFFFF, ARGB8888, 0x00123456, 0x00123456},
        {"alpha 255", DrawAlpha, ARGB8888, 0xFF104080, ARGB8888, 0x00208040, 0x0010407F},
        {"alpha 128", DrawAlpha, ARGB8888, 0x80104080, ARGB8888, 0xFF208040, 0x00186060},
        {"alpha floors", DrawAlpha, ARGB8888, 0x011F0000, ARGB8888, 0x00200000, 0x001F0000},
        {"alpha 19", DrawAlpha, Indexed8_8888, 0x80104080, ARGB8888, 0x00208040, 0x00186060},
        // Alpha onto 565: widened with zero low bits, blended, packed.
        {"alpha 16 half black", DrawAlpha, ARGB8888, 0x80000000, RGB565, 0xFFFF, 0x7BEF},
        {"alpha 16 zero", DrawAlpha, ARGB8888, 0x00FFFFFF, RGB565, 0x1234, 0x1234},
        {"alpha 16 opaque", DrawAlpha, Indexed8_8888, 0xFF304010, RGB565, 0x0000, 0x29E1},
        // 16-bit sources have no alpha; unknown modes draw nothing.
        {"alpha from 291", DrawAlpha, RGB565, 0xFFFF, RGB565, 0x1234, 0x1234},
        {"alpha from 17", DrawAlpha, Indexed8_565, 0xFFFF, ARGB8888, 0x1234, 0x1234},
        {"mode 5", 5, ARGB8888, 0xFFFFFFFF, ARGB8888, 0x1234, 0x1234},
        {"mode -1", -1, RGB565, 0xFFFF, RGB565, 0x1234, 0x1234},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(drawOne(c), c.expected) << c.what;

    // The colour key skips index 0 whatever its palette entry holds.
    EXPECT_EQ(drawOne({"key index 0", DrawColorKey, Indexed8_565, 0xFFFF, RGB565, 0x1234, 0}, 0), 0x1234u);
    // The expected field is 0 and unused in these two calls, as the result is compared with the
    // old destination value directly.
    EXPECT_EQ(drawOne({"key index 0", DrawColorKey, Indexed8_8888, 0xFFFFFFFF, ARGB8888, 0x1234, 0}, 0), 0x1234u);
}

TEST(Draw, AlphaOfFullOpacityLandsOnOrJustBelowTheSource)
{
    // a = 255: exactly s where s < d, s - 1 where s > d, for every pair.
    for (uint32_t d = 0; d < 256; d += 5)
        for (uint32_t s = 0; s < 256; s += 3) {
            // Rounding down explains the difference. From d = 10 to s = 20 the change is floor(255
            // * 10 / 256) = 9, giving 19; from 20 to 10 it is floor(-9.96) = -10, giving exactly
            // 10.
            const uint32_t expected = s < d ? s : s > d ? s - 1 : s;
            ASSERT_EQ(PixelMath::blend(d, s, 255), expected) << d << " " << s;
            ASSERT_EQ(PixelMath::blend(d, s, 0), d);
        }
}

TEST(Draw, ModeZeroIsTheBlitAndScaledModesSampleLikeIt)
{
    // The same 2x magnification through the combining routines.
    for (int32_t mode : {DrawCopy, DrawColorKey, DrawAdd}) {
        Texture texture;
        // In an 8 x 8 picture only pixel (0, 0) has index 0, so the colour key leaves out just one
        // 2 x 2 block of the destination.
        makeIndexed(texture, 8, 8, Indexed8_565);
        texture.drawMode = mode;
        Bitmap destination;
        destination.create(16, 16, RGB565);
        texture.draw(destination);
        int mismatches = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t index = pixelAt(texture, x / 2, y / 2);
                // Palette entry 0 is 0x8000, so the keyed block reads 0 in colour key mode and
                // 0x8000 in the other two.
                const uint32_t expected = index == 0 && mode == DrawColorKey ? 0 : sourceColour(texture, x / 2, y / 2);
                mismatches += pixelAt(destination, x, y) != expected;
            }
        EXPECT_EQ(mismatches, 0) << mode;
    }

    // Never created and drawn in mode 0: the blit's own check.
    Texture never;
    Bitmap destination;
    destination.create(4, 4, RGB565);
    EXPECT_FATAL(never.draw(destination), "Bitmap: You must initialize this Bitmap!");
}

TEST(Draw, AlphaFromA16BitSourceDrawsNothingButGrowsDirty)
{
    Texture texture;
    makeDirect(texture, 4, 4, RGB565);
    texture.drawMode = DrawAlpha;
    Bitmap destination;
    destination.create(16, 16, RGB565);
    texture.setRect(DestRect, fx(2), fx(3), fx(4), fx(4));
    texture.draw(destination);
    // The mode has no effect on the pixels, but the rectangle is still clipped and reported like
    // any other.
    test::expectRect(destination.dirty, 2, 3, 4, 4);
    EXPECT_EQ(test::pixelBytes(destination), test::Bytes(16 * 16 * 2, 0));
}

// --- the shared pixel maths ---------------------------------------------------------

TEST(PixelMath, ClampTablesSaturateEverySumAndDifference)
{
    // The pointer is to the entry for 0 inside the table, not to its beginning: entries in front
    // of it serve negative differences and those behind it serve sums.
    struct Table { const uint8_t* zero; uint32_t maximum; };
    // One table per channel width. The loops use indices from -maximum to 2 * maximum, for example
    // -31..62 for five bits, so each table has to reach that far on both sides.
    const Table tables[] = {{clamp5(), 31}, {clamp6(), 63}, {clamp8(), 255}};
    for (const Table& t : tables)
        for (uint32_t d = 0; d <= t.maximum; ++d)
            for (uint32_t s = 0; s <= t.maximum; ++s) {
                ASSERT_EQ(t.zero[d + s], PixelMath::addSaturated(d, s, t.maximum)) << d << "+" << s;
                // The casts matter: in unsigned arithmetic 0 - 1 would become 4294967295 instead
                // of index -1.
                ASSERT_EQ(t.zero[int(d) - int(s)], PixelMath::subtractSaturated(d, s)) << d << "-" << s;
            }
}

TEST(PixelMath, PacksAndWidens565)
{
    // Each channel keeps its top bits: 0x30 >> 3 = 6, 0x20 >> 2 = 8 and 0x10 >> 3 = 2, and 6 << 11
    // | 8 << 5 | 2 = 0x3102. Being static assertions, these also require pack565 to work at
    // compile time.
    static_assert(PixelMath::pack565(0x30, 0x20, 0x10) == 0x3102);
    static_assert(PixelMath::pack565(0xFF, 0xFF, 0xFF) == 0xFFFF);
    static_assert(PixelMath::pack565(0x07, 0x03, 0x07) == 0x0000); // low bits dropped
    for (uint32_t v = 0; v < 0x10000; ++v) {
        const uint16_t d = uint16_t(v);
        // Widening puts zeros in the low bits and packing drops just those bits, so the round trip
        // returns each of the 65536 values unchanged.
        ASSERT_EQ(PixelMath::pack565(PixelMath::red8(d), PixelMath::green8(d), PixelMath::blue8(d)), d);
    }
}

// --- every row routine against a per-channel reference ------------------------------

uint32_t referenceAdd(uint32_t d, uint32_t s, bool sixteen)
{
    using namespace PixelMath;
    // Red is taken without a mask, so both values must fit in 16 bits, as the callers see to. Each
    // channel is cut out, limited at 31, 63 or 31, and put back.
    if (sixteen)
        return addSaturated(d >> 11, s >> 11, 31) << 11 | addSaturated(d >> 5 & 63, s >> 5 & 63, 63) << 5 |
               addSaturated(d & 31, s & 31, 31);
    // The top byte is left out of both inputs and is 0 in the result. The routines under test are
    // held to the same rule.
    return addSaturated(d >> 16 & 255, s >> 16 & 255, 255) << 16 | addSaturated(d >> 8 & 255, s >> 8 & 255, 255) << 8 |
           addSaturated(d & 255, s & 255, 255);
}

// Laid out like referenceAdd, but each channel stops at 0, so no maximum is needed.
uint32_t referenceSubtract(uint32_t d, uint32_t s, bool sixteen)
{
    using namespace PixelMath;
    if (sixteen)
        return subtractSaturated(d >> 11, s >> 11) << 11 | subtractSaturated(d >> 5 & 63, s >> 5 & 63) << 5 |
               subtractSaturated(d & 31, s & 31);
    return subtractSaturated(d >> 16 & 255, s >> 16 & 255) << 16 | subtractSaturated(d >> 8 & 255, s >> 8 & 255) << 8 |
           subtractSaturated(d & 255, s & 255);
}

uint32_t referenceAlpha(uint32_t d, uint32_t s, bool sixteen)
{
    using namespace PixelMath;
    // Only the source's alpha counts; the top byte of a 32-bit destination is not read and comes
    // out as 0.
    const uint32_t a = s >> 24;
    if (sixteen) {
        const uint16_t p = uint16_t(d);
        // The 565 destination is widened to eight bits per channel, blended there and packed
        // again. The low bits lost in packing are the reason why this cannot be compared with the
        // 32-bit result.
        return pack565(blend(red8(p), s >> 16 & 255, a), blend(green8(p), s >> 8 & 255, a), blend(blue8(p), s & 255, a));
    }
    return blend(d >> 16 & 255, s >> 16 & 255, a) << 16 | blend(d >> 8 & 255, s >> 8 & 255, a) << 8 |
           blend(d & 255, s & 255, a);
}

// The pixel that a draw should leave where d was before. The coordinates must lie inside the
// source, because no bounds are checked here; sixteen describes the destination.
uint32_t referenceCombine(int32_t mode, const Bitmap& source, uint32_t x, uint32_t y, uint32_t d, bool sixteen)
{
    const uint32_t raw = pixelAt(source, x, y);
    const uint32_t s = sourceColour(source, x, y);
    const bool indexed = source.format.isIndexed();
    switch (mode) {
    case DrawCopy: return s;
    case DrawColorKey: {
        // A palette source is judged by its index, a 565 source by its whole value and a 32-bit
        // source by its colour without alpha, so 0xFF000000 is transparent as well.
        const bool transparent = indexed ? raw == 0 : sixteen ? raw == 0 : (raw & 0xFFFFFF) == 0;
        return transparent ? d : s;
    }
    case DrawAdd: return referenceAdd(d, s, sixteen);
    case DrawSubtract: return referenceSubtract(d, s, sixteen);
    // Stands for DrawAlpha, the one mode left over; callers must not pass a number outside the
    // five modes.
    default: return referenceAlpha(d, s, sixteen);
    }
}

// A pseudo-random but fixed fill, with zeros (keyed pixels) sprinkled in.
uint32_t noise(uint32_t x, uint32_t y, uint32_t salt)
{
    // Unsigned products wrap around in a defined way, so each run tests the same pixels. The salt
    // makes source, palette and destination differ at equal coordinates.
    uint32_t v = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ salt;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    // In row 0 the zeros fall on columns 0, 5, 10 and so on, and each further row moves them by
    // two columns.
    return (x + 2 * y) % 5 == 0 ? 0 : v;
}

TEST(Draw, EveryRoutineMatchesThePerChannelDefinition)
{
    struct Source { int32_t code; int32_t destination; };
    const Source sources[] = {{RGB565, RGB565}, {Indexed8_565, RGB565}, {ARGB8888, ARGB8888},
                              {Indexed8_8888, ARGB8888}, {ARGB8888, RGB565}, {Indexed8_8888, RGB565}};
    // Source widths for a 37-pixel-wide destination: unscaled, doubled (a
    // source rectangle of 18.5 pixels), magnified, reduced. The destination
    // width is odd so that the blocked loops always end in a partial block.
    struct Width { uint32_t bitmap; int32_t rect; };
    // Steps for the 37 columns: 0x10000, exactly 0x8000 (18.5 / 37), 40737 and 108047. The last
    // two are not round numbers, so they also test how the fraction adds up along a row.
    const Width sourceWidths[] = {{37, 37 << 16}, {19, 0x128000}, {23, 23 << 16}, {61, 61 << 16}};
    for (const Source& src : sources) {
        // Counts through the modes, which relies on their values being consecutive from DrawCopy
        // to DrawAlpha.
        for (int32_t mode = DrawCopy; mode <= DrawAlpha; ++mode) {
            const bool sixteen = src.destination == RGB565;
            const bool sixteenSource = src.code == RGB565 || src.code == Indexed8_565;
            if (mode != DrawAlpha && sixteen != sixteenSource)
                continue; // refused; tested above
            if (mode == DrawAlpha && sixteenSource)
                continue; // draws nothing; tested above
            for (const Width& w : sourceWidths) {
                const uint32_t width = w.bitmap;
                Texture texture;
                texture.create(width, 3, src.code);
                test::fillPixels(texture, [&](uint32_t x, uint32_t y) { return noise(x, y, 1); });
                // Only palette formats have a palette; for a direct format the pointer is null.
                if (texture.palette)
                    for (uint32_t i = 0; i < 256; ++i) {
                        // Entries 1, 6, 11 and so on come out as zero. A colour key that looked at
                        // the colour instead of the index would wrongly skip them.
                        const uint32_t entry = noise(i, 7, 2);
                        std::memcpy(texture.palette + i * uint32_t(texture.format.paletteBytes), &entry,
                                    size_t(texture.format.paletteBytes));
                    }
                texture.drawMode = mode;
                Bitmap destination;
                destination.create(37, 3, src.destination);
                test::fillPixels(destination, [&](uint32_t x, uint32_t y) { return noise(x, y, 3); });
                // The combining modes read the destination and overwrite it, so the old pixels
                // must be saved before the draw. Same size and format mean that the byte count
                // fits both buffers.
                Bitmap before;
                before.create(37, 3, src.destination);
                std::memcpy(before.pixels, destination.pixels, destination.size);
                texture.setRect(SourceRect, 0, 0, w.rect, 3 << 16);
                texture.setRect(DestRect, 0, 0, 37 << 16, 3 << 16);
                texture.draw(destination);

                const uint32_t step = texture.stepX;
                // The cast cuts off the fraction: 23 * 65536 / 37 = 40737.7 gives 40737.
                EXPECT_EQ(step, uint32_t(double(w.rect) / 37.0)) << width;
                // Half a step when magnifying, half a source pixel otherwise. At a step of exactly
                // 0x10000 both rules give 0x8000.
                const uint32_t start = step < 0x10000 ? step / 2 : 0x8000;
                int mismatches = 0;
                for (uint32_t y = 0; y < 3; ++y)
                    for (uint32_t x = 0; x < 37; ++x) {
                        // At step 0x8000 the last pixel, x = 36, gives 0x4000 + 0x120000 =
                        // 0x124000, column 18, the last of the 19-pixel source.
                        const uint32_t column = (start + x * step) >> 16;
                        const uint32_t d = pixelAt(before, x, y);
                        const uint32_t expected =
                            column < width ? referenceCombine(mode, texture, column, y, d, sixteen) : d;
                        mismatches += pixelAt(destination, x, y) != (sixteen ? expected & 0xFFFF : expected);
                    }
                EXPECT_EQ(mismatches, 0) << "source " << src.code << " onto " << src.destination << " mode " << mode
                                         << " width " << width;
            }
        }
    }
}

TEST(Blit, DoubledRowsMayStartHalfwayThroughASourcePixel)
{
    // Clipping one destination pixel off a 2x blit starts the row on the
    // second half of source pixel 0; an odd count ends on a single pixel.
    for (int32_t code : {RGB565, ARGB8888, Indexed8_565, Indexed8_8888}) {
        Bitmap source, destination;
        makeSource(source, 8, 8, code);
        // The destination takes the pixel width of the palette entries, or the source's own format
        // if it has no palette; other pairs would be refused.
        destination.create(20, 20, code == Indexed8_565 ? RGB565 : code == Indexed8_8888 ? ARGB8888 : code);
        source.setRect(DestRect, fx(-1), fx(-1), fx(16), fx(16));
        source.blit(destination);
        test::expectRect(destination.dirty, 0, 0, 15, 15);
        int mismatches = 0;
        for (uint32_t y = 0; y < 15; ++y)
            for (uint32_t x = 0; x < 15; ++x)
                mismatches += pixelAt(destination, x, y) != sourceColour(source, (x + 1) / 2, (y + 1) / 2);
        // Destination column 0 shows source 0 alone, columns 1 and 2 show source 1, and so on up
        // to columns 13 and 14 with source 7.
        EXPECT_EQ(mismatches, 0) << code;
        EXPECT_EQ(pixelAt(destination, 15, 0), 0u);
    }
}

TEST(PixelMath, PackedFieldsSaturateLikeSeparateChannels)
{
    // Four 565 pixel pairs (or two 8888 pairs) per word, each lane a
    // different pair, against the per-channel definitions.
    const uint32_t samples[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0841, 0x8410, 0x7BEF, 0x1234, 0xFEDC};
    for (uint32_t d = 0; d < 0x10000; ++d)
        for (uint32_t s : samples) {
            // The lanes hold d, s, the complement of d, and d again, against s, d, s and a changed
            // d. Lane 1 therefore tests each pair the other way round, and unlike neighbours
            // reveal a carry or borrow that leaks from one lane into the next.
            const uint64_t dWord = uint64_t(d) | uint64_t(s) << 16 | uint64_t(d ^ 0xFFFF) << 32 | uint64_t(d) << 48;
            const uint64_t sWord = uint64_t(s) | uint64_t(d) << 16 | uint64_t(s) << 32 | uint64_t(d ^ 0x5555) << 48;
            const uint64_t added = PixelMath::addSaturatedFields<PixelMath::Fields565>(dWord, sWord);
            const uint64_t subtracted = PixelMath::subtractSaturatedFields<PixelMath::Fields565>(dWord, sWord);
            for (int lane = 0; lane < 4; ++lane) {
                const uint32_t dl = uint32_t(dWord >> (16 * lane)) & 0xFFFF, sl = uint32_t(sWord >> (16 * lane)) & 0xFFFF;
                ASSERT_EQ(uint32_t(added >> (16 * lane)) & 0xFFFF, referenceAdd(dl, sl, true)) << dl << " " << sl;
                ASSERT_EQ(uint32_t(subtracted >> (16 * lane)) & 0xFFFF, referenceSubtract(dl, sl, true));
            }
        }
    for (uint32_t i = 0; i < 200000; ++i) {
        // The cast must come before the shift, as moving a 32-bit value by 32 bits is undefined.
        const uint64_t dWord = uint64_t(noise(i, 1, 5)) << 32 | noise(i, 2, 6);
        const uint64_t sWord = uint64_t(noise(i, 3, 7)) << 32 | noise(i, 4, 8);
        const uint64_t added = PixelMath::addSaturatedFields<PixelMath::Fields8888>(dWord, sWord);
        const uint64_t subtracted = PixelMath::subtractSaturatedFields<PixelMath::Fields8888>(dWord, sWord);
        for (int lane = 0; lane < 2; ++lane) {
            const uint32_t dl = uint32_t(dWord >> (32 * lane)), sl = uint32_t(sWord >> (32 * lane));
            // Only the three colour bytes are compared, so nothing is said about the top byte of
            // each lane. The inputs do have random top bytes, which must not disturb the colours
            // or the other lane.
            ASSERT_EQ(uint32_t(added >> (32 * lane)) & 0xFFFFFF, referenceAdd(dl, sl, false));
            ASSERT_EQ(uint32_t(subtracted >> (32 * lane)) & 0xFFFFFF, referenceSubtract(dl, sl, false));
        }
    }
}

#ifdef __SSE2__
TEST(PixelMath, VectorFormsSaturateLikeSeparateChannels)
{
    // Every 565 destination value against eight sources per vector (the
    // field limits, and values that follow the destination), then random
    // 32-bit pixels, each lane against the per-channel definitions.
    for (uint32_t d = 0; d < 0x10000; ++d) {
        // The complement makes each field's sum hit its maximum exactly, without passing it, and
        // the last source, d itself, makes each difference exactly 0.
        const uint16_t sources[8] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, uint16_t(d ^ 0xFFFF),
                                     uint16_t(d * 7 + 1), uint16_t(d)};
        // The aligned store needs 16-byte addresses. The sources are not declared that way and are
        // therefore loaded with the unaligned form.
        alignas(16) uint16_t sums[8], differences[8];
        const __m128i dv = _mm_set1_epi16(int16_t(d));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources));
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), PixelMath::addSaturated565(dv, sv));
        _mm_store_si128(reinterpret_cast<__m128i*>(differences), PixelMath::subtractSaturated565(dv, sv));
        for (int lane = 0; lane < 8; ++lane) {
            ASSERT_EQ(sums[lane], referenceAdd(d, sources[lane], true)) << d << " + " << sources[lane];
            ASSERT_EQ(differences[lane], referenceSubtract(d, sources[lane], true)) << d << " - " << sources[lane];
        }
    }
    for (uint32_t i = 0; i < 100000; ++i) {
        alignas(16) uint32_t d[4], s[4], sums[4], differences[4];
        for (uint32_t lane = 0; lane < 4; ++lane) {
            // Different salts for d and s, as equal ones would give two identical pixels and test
            // nothing but doubling and zero.
            d[lane] = noise(i, lane, 5);
            s[lane] = noise(i, lane, 7);
        }
        const __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i sv = _mm_load_si128(reinterpret_cast<const __m128i*>(s));
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), PixelMath::addSaturated8888(dv, sv));
        _mm_store_si128(reinterpret_cast<__m128i*>(differences), PixelMath::subtractSaturated8888(dv, sv));
        for (int lane = 0; lane < 4; ++lane) {
            // No mask here: the reference has a zero top byte, so the vector forms must clear it
            // too.
            ASSERT_EQ(sums[lane], referenceAdd(d[lane], s[lane], false));
            ASSERT_EQ(differences[lane], referenceSubtract(d[lane], s[lane], false));
        }
    }
}
#endif

TEST(PixelMath, SixteenBitBlendEqualsTheFlooredFormula)
{
    // The product a * (s - d) runs from -65025 to 65025, more values than 16 bits can tell apart.
    // A 16-bit form could thus go wrong for a few inputs only, which is why all 16,777,216
    // combinations are compared instead of a sample.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t d = 0; d < 256; ++d)
            for (uint32_t s = 0; s < 256; ++s)
                ASSERT_EQ(PixelMath::blend16(uint16_t(d), uint16_t(s), uint16_t(a)), PixelMath::blend(d, s, a))
                    << d << " " << s << " " << a;
}

} // namespace
} // namespace Morvu
