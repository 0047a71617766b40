/*
 * Exercises the bitmap record and its pixel buffer: creation, clearing, dirty area, options and
 * names. Buffers exist only after create(), which also resets viewport and clip to the full size
 * and fills the pixels with clearColor. Later clears are checked by reading raw bytes at row times
 * pitch, so the expected values depend on little-endian storage. Misuse is expected to end in a
 * fatal error with an exact message.
 */
#include "gfx/Bitmap.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvu;

namespace {

// Pitch counts bytes while x counts pixels, hence the factor 2. There is no bounds check, so x and
// y must lie inside a 16-bit bitmap.
uint16_t pixel16(const Bitmap& b, uint32_t x, uint32_t y)
{
    uint16_t v;
    std::memcpy(&v, b.pixels + y * b.pitch + x * 2, 2);
    return v;
}

// Counts the pixels of a 16-bit bitmap equal to `value`, by rows.
int countRowsHolding(const Bitmap& b, uint16_t value)
{
    // A row counts only when all its pixels match, so one stray pixel lowers the result by one.
    int rows = 0;
    for (uint32_t y = 0; y < b.height; ++y) {
        bool all = true;
        for (uint32_t x = 0; x < b.width; ++x)
            all = all && pixel16(b, x, y) == value;
        rows += all;
    }
    return rows;
}

TEST(Bitmap, ConstructedWithItsDefaults)
{
    // The relative rectangles start at full size, 1.0, and no buffer exists until create().
    Texture t;
    EXPECT_FALSE(t.initialised);
    EXPECT_EQ(t.format.code, 0);
    EXPECT_EQ(t.pixels, nullptr);
    EXPECT_EQ(t.palette, nullptr);
    EXPECT_FLOAT_EQ(t.srcRelRect.w, 1.0f);
    EXPECT_FLOAT_EQ(t.dstRelRect.h, 1.0f);
    EXPECT_TRUE(t.srcRectRelative && t.dstRectRelative && t.clipping && t.alphaPalette);
    EXPECT_EQ(t.dirty.w, 0);
    EXPECT_STREQ(t.name, "");
    EXPECT_TRUE(t.mapFlag);
    EXPECT_EQ(t.drawMode, DrawCopy);
}

TEST(Bitmap, CreateFillsTheRecord)
{
    Bitmap b;
    // Must be set before create(), which fills the new buffer with it. A 16-bit format keeps the
    // low half, so each pixel reads 0x5678.
    b.clearColor = 0x12345678;
    b.create(640, 480, RGB565);
    EXPECT_TRUE(b.initialised);
    EXPECT_EQ(b.pitch, 1280u);
    EXPECT_EQ(b.size, 1280u * 480u);
    // The logarithms round up: 640 needs 1024, or 2 to the 10th, and 480 needs 512, or 2 to the
    // 9th.
    EXPECT_EQ(b.log2Width, 10);
    EXPECT_EQ(b.log2Height, 9);
    EXPECT_EQ(b.viewport.x, 0);
    EXPECT_EQ(b.viewport.w, 640);
    EXPECT_EQ(b.viewport.h, 480);
    EXPECT_EQ(b.clip.left, 0);
    EXPECT_EQ(b.clip.right, 640);
    EXPECT_EQ(b.clip.top, 0);
    EXPECT_EQ(b.clip.bottom, 480);
    EXPECT_EQ(b.palette, nullptr);
    EXPECT_EQ(countRowsHolding(b, 0x5678), 480);
}

TEST(Bitmap, IndexedFormatsGetAPalette)
{
    Bitmap b;
    b.create(256, 1, Indexed8_888);
    EXPECT_EQ(b.log2Width, 8);
    EXPECT_EQ(b.log2Height, 1);
    ASSERT_NE(b.palette, nullptr);
    // 256 entries of 3 bytes make 768, so index 767 is the last valid byte.
    b.palette[767] = 1; // the palette holds 768 bytes (checked by the sanitizer build)
    Bitmap grey;
    grey.create(4, 4, Indexed8);
    EXPECT_EQ(grey.palette, nullptr);
}

TEST(Bitmap, Log2OfSides)
{
    // Results round up to the next power of two and never drop below 1, even for sides of 0 and 1.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {640, 10}, {1024, 10}, {1025, 11}};
    for (auto [size, log2] : cases)
        EXPECT_EQ(log2Ceiling(size), log2) << size;
}

TEST(Bitmap, EmptySidesAndImpossibleSizes)
{
    Bitmap b;
    // Only a bitmap with both sides zero is refused here; one zero side gives an empty bitmap of
    // size 0.
    EXPECT_FATAL(b.create(0, 0, RGB565), "Bitmap: Bad constructor parameters");
    Bitmap tall;
    EXPECT_NO_FATAL(tall.create(0, 10, RGB565));
    EXPECT_EQ(tall.size, 0u);
    Bitmap huge;
    // 70000 x 70000 x 4 is 19.6 billion bytes, more than a 32-bit size can hold, so this must fail
    // and not wrap to a small buffer.
    EXPECT_FATAL(huge.create(70000, 70000, ARGB8888), "Bitmap: Not enough memory");
}

TEST(Bitmap, CreateAgainReplacesTheBuffers)
{
    Bitmap b;
    b.create(8, 8, Indexed8_888);
    b.create(4, 2, ARGB8888);
    // The palette of the first, indexed format must not survive the change to a format without
    // one.
    EXPECT_EQ(b.palette, nullptr);
    EXPECT_EQ(b.size, 32u);
}

TEST(Bitmap, ClearFillsOnlyTheClipRectangle)
{
    Bitmap b;
    b.create(640, 480, RGB565);
    // Setting the viewport moves the clip rectangle as well. It covers rows 60 to 419, so rows 59
    // and 420 keep the zero from create().
    b.setViewport(0, 60, 640, 360);
    b.clear(0xABCDu);
    EXPECT_EQ(countRowsHolding(b, 0xABCD), 360);
    EXPECT_EQ(pixel16(b, 0, 59), 0);
    EXPECT_EQ(pixel16(b, 639, 60), 0xABCD);
    EXPECT_EQ(pixel16(b, 0, 420), 0);
}

TEST(Bitmap, ClearWritesEveryPixelSize)
{
    // The low bytes of the value are stored first, as many as the pixel size: 0x11223344 becomes
    // 44 33 in a 16-bit pixel.
    struct Case { int32_t code; uint32_t value; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {Indexed8_888, 0x1234, {0x34}},
        {RGB565, 0x11223344, {0x44, 0x33}},
        {RGB888, 0x00112233, {0x33, 0x22, 0x11}},
        {ARGB8888, 0x11223344, {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases) {
        Bitmap b;
        b.create(5, 3, c.code); // odd widths exercise the end of the word fills
        // Arguments are x, y, width and height, which leaves columns 1 to 3 of row 1 to be filled.
        b.setClip(1, 1, 3, 1);
        b.clear(c.value);
        const size_t bpp = c.bytes.size();
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 5; ++x) {
                const bool inside = y == 1 && x >= 1 && x <= 3;
                for (size_t k = 0; k < bpp; ++k)
                    ASSERT_EQ(b.pixels[y * b.pitch + x * bpp + k], inside ? c.bytes[k] : 0)
                        << "code " << c.code << " at " << x << "," << y;
            }
    }
}

TEST(Bitmap, ClearWithColours)
{
    Bitmap b;
    b.create(2, 2, ARGB8888);
    // Color carries no alpha, so the top byte is 0; ColorRGBA with alpha 1 sets it to FF.
    b.clear(Color(1, 0, 0));
    uint32_t v;
    std::memcpy(&v, b.pixels, 4);
    EXPECT_EQ(v, 0x00FF0000u);
    b.clear(ColorRGBA(0, 0, 1, 1));
    // Byte 12 is the last of the four pixels, which shows that the whole buffer was filled.
    std::memcpy(&v, b.pixels + 12, 4);
    EXPECT_EQ(v, 0xFF0000FFu);
    // Clearing with an explicit colour leaves the stored clearColor alone; only setClearColor()
    // changes it.
    EXPECT_EQ(b.clearColor, 0u);
    b.setClearColor(Color(0, 1, 0));
    EXPECT_EQ(b.clearColor, 0x0000FF00u);

    Bitmap narrow;
    narrow.create(2, 2, RGB565);
    narrow.clear(ColorRGBA(1, 1, 1, 1)); // no alpha packing for 16 bits: black
    EXPECT_EQ(pixel16(narrow, 1, 1), 0);
}

TEST(Bitmap, ClearOfAFormatWithoutPixelsOfOneToFourBytesIsFatal)
{
    Bitmap b; // never created: no pixel size
    EXPECT_FATAL(b.clear(1u), "Bitmap: Unable to clear (unsupported ColorFormat)");
    EXPECT_FATAL(b.clearRect(0, 0, 1, 1), "Bitmap: Unable to clear (unsupported ColorFormat)");
}

TEST(Bitmap, ClearRectUsesFractionsOfTheWholeBitmap)
{
    Bitmap b;
    b.create(640, 480, RGB565);
    b.setViewport(0, 0, 10, 10); // ignored by clearRect
    b.clearColor = 0x1111;
    // Half of 640 x 480 puts the first cleared pixel at (320, 240). The colour comes from
    // clearColor, so it has to be set beforehand.
    b.clearRect(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(pixel16(b, 319, 240), 0);
    EXPECT_EQ(pixel16(b, 320, 240), 0x1111);
    EXPECT_EQ(pixel16(b, 639, 479), 0x1111);
    EXPECT_EQ(pixel16(b, 320, 239), 0);
    // An area reaching past the bitmap stops at its edge.
    b.clearColor = 0x2222;
    // The area starts at column 576 and would run 320 columns on to 896, so it is cut at 640.
    b.clearRect(0.9f, 0.9f, 0.5f, 0.5f);
    EXPECT_EQ(pixel16(b, 639, 479), 0x2222);
}

TEST(Bitmap, DirtyRectangles)
{
    Bitmap b;
    b.create(64, 32, RGB565);
    b.addDirty(10, 10, 5, 5);
    EXPECT_EQ(b.dirty.x, 10);
    EXPECT_EQ(b.dirty.w, 5);
    // The area grows to enclose both rectangles: 2 to 5 joined with 10 to 15 gives 2 to 15, a
    // width of 13.
    b.addDirty(2, 2, 3, 3);
    EXPECT_EQ(b.dirty.x, 2);
    EXPECT_EQ(b.dirty.y, 2);
    EXPECT_EQ(b.dirty.w, 13);
    EXPECT_EQ(b.dirty.h, 13);
    // Unlocking marks the full bitmap as dirty, whatever was added before.
    b.unlock();
    EXPECT_EQ(b.dirty.x, 0);
    EXPECT_EQ(b.dirty.w, 64);
    EXPECT_EQ(b.dirty.h, 32);
}

TEST(Bitmap, OptionsAndRectangles)
{
    Texture t;
    t.setOption(AnchorX, 0.5f);
    t.setOption(AnchorY, 1.0);
    t.setOption(Clipping, false);
    EXPECT_FLOAT_EQ(t.anchorX, 0.5f);
    EXPECT_FLOAT_EQ(t.anchorY, 1.0f);
    EXPECT_FALSE(t.clipping);
    // Each flag is stored separately, so this must leave Clipping as it was set above.
    t.setOption(MapFlag, false);
    EXPECT_FALSE(t.mapFlag);
    EXPECT_FALSE(t.clipping);

    // The argument type picks the overload: integers set an absolute rectangle and turn the
    // relative flag off, floats do the reverse.
    t.setRect(SourceRect, 1, 2, 3, 4);
    EXPECT_FALSE(t.srcRectRelative);
    EXPECT_EQ(t.srcRect.h, 4);
    t.setRect(DestRect, 0.25f, 0.5f, 0.5f, 0.25f);
    EXPECT_TRUE(t.dstRectRelative);
    EXPECT_FLOAT_EQ(t.dstRelRect.x, 0.25f);
    t.setRect(DestRect, 5, 6, 7, 8);
    EXPECT_FALSE(t.dstRectRelative);

    // An unknown option or rectangle code is fatal in both the integer or bool and the float
    // overloads.
    EXPECT_FATAL(t.setOption(7, true), "Bitmap: Bad parameters");
    EXPECT_FATAL(t.setOption(7, 1.0f), "Bitmap: Bad parameters");
    EXPECT_FATAL(t.setRect(5, 0, 0, 0, 0), "Bitmap: Bad parameters");
    EXPECT_FATAL(t.setRect(5, 0.f, 0.f, 0.f, 0.f), "Bitmap: Bad parameters");
}

TEST(Bitmap, NamesAreCutTo127Characters)
{
    Bitmap b;
    b.setName("morvu/trama1");
    EXPECT_STREQ(b.name, "morvu/trama1");
    const std::string longName(300, 'q');
    b.setName(longName.c_str());
    // Reading the name back as a C string also shows that the cut name is still terminated.
    EXPECT_EQ(std::string(b.name), longName.substr(0, 127));
}

} // namespace
