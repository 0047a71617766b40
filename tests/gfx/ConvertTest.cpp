/*
 * Runs conversion, prepare and resize on tiny bitmaps and compares the raw bytes. One table of
 * pairs drives both convert and convertInto, so the two must produce the same pixels and palettes.
 * Because the fixtures hold the same two colours, the expected result of a conversion is often
 * simply the fixture of the target format. prepare builds on conversion: it picks the new format
 * from the picture, its alphaPalette flag and the target bitmap. Pairs without a converter end in
 * a fatal error that names the bitmap.
 */
#include "gfx/Bitmap.h"

#include "tests/gfx/BlitTestHelpers.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

namespace Morvu {
namespace {

using test::Bytes;

// Two pixels with the same two colours in every source format:
// colour 1 = R 0x30, G 0x20, B 0x10 (alpha 0x40 where there is one), whose
// RGB565 word is 0x3102; colour 2 = R 0x08, G 0x80, B 0xFF (alpha 0), 0x0C1F.
const Bytes indices{1, 2};
// Entries are blue, green, red. Entry 0 is black and unused by the pixels, so indices 1 and 2
// select the bytes at offsets 3 and 6.
const Bytes palette888{0, 0, 0, 0x10, 0x20, 0x30, 0xFF, 0x80, 0x08};
// The fourth byte is alpha. The values 0x40 and 0 differ from 0xFF, so a conversion that forces
// full alpha can be told from one that copies it.
const Bytes palette8888{0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0xFF, 0x80, 0x08, 0x00};
const Bytes pixels321{0x10, 0x20, 0x30, 0xFF, 0x80, 0x08};
const Bytes pixels322{0x30, 0x20, 0x10, 0x08, 0x80, 0xFF};
const Bytes pixels385{0x10, 0x20, 0x30, 0x40, 0xFF, 0x80, 0x08, 0x00};
// Words are stored low byte first. Colour 1 is (0x30 >> 3) << 11 | (0x20 >> 2) << 5 | 0x10 >> 3 =
// 0x3000 | 0x100 | 2 = 0x3102, hence 0x02, 0x31.
const Bytes pixels291{0x02, 0x31, 0x1F, 0x0C};

// The source bitmap of a case: 2 x 1 pixels of `code`.
void makeSource(Bitmap& b, int32_t code)
{
    b.create(2, 1, code);
    // The refusal tests expect this name at the end of the error message.
    b.setName("pic");
    switch (code) {
    case Indexed8_888: test::setBytes(b.pixels, indices); test::setBytes(b.palette, palette888); break;
    case Indexed8_8888: test::setBytes(b.pixels, indices); test::setBytes(b.palette, palette8888); break;
    case RGB888: test::setBytes(b.pixels, pixels321); break;
    case BGR888: test::setBytes(b.pixels, pixels322); break;
    case ARGB8888: test::setBytes(b.pixels, pixels385); break;
    case RGB565: test::setBytes(b.pixels, pixels291); break;
    // FAIL() returns from this function only, which must therefore be void; the calling test
    // carries on.
    default: FAIL() << "no fixture for code " << code;
    }
}

// One supported pair with its expected result, shared by the in-place test and the one with a
// separate destination.
struct ConversionCase {
    int32_t target;
    int32_t source;
    Bytes pixels;  // expected pixels
    Bytes palette; // expected first palette entries (0..2); empty: no palette
    bool opaque;   // alphaPalette cleared
};

// Conversions between indexed formats rewrite the palette and keep the indices. Where a three-byte
// colour grows to four bytes, alpha becomes 0xFF and alphaPalette is cleared, since no
// transparency is left to respect. Going from ARGB8888 to RGB565 drops the alpha.
const ConversionCase conversionCases[] = {
    {Indexed8_565, Indexed8_888, indices, {0, 0, 0x02, 0x31, 0x1F, 0x0C}, false},
    {Indexed8_565, Indexed8_8888, indices, {0, 0, 0x02, 0x31, 0x1F, 0x0C}, false},
    {Indexed8_8888, Indexed8_888, indices, {0, 0, 0, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0x80, 0x08, 0xFF}, true},
    {RGB565, Indexed8_888, pixels291, {}, false},
    {RGB565, RGB888, pixels291, {}, false},
    {RGB565, BGR888, pixels291, {}, false},
    {RGB565, ARGB8888, pixels291, {}, false},
    {RGB888, Indexed8_888, pixels321, {}, false},
    {RGB888, BGR888, pixels321, {}, false},
    {BGR888, Indexed8_888, pixels322, {}, false},
    {BGR888, RGB888, pixels322, {}, false},
    {ARGB8888, RGB888, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0x80, 0x08, 0xFF}, {}, true},
};

TEST(Convert, EverySupportedPairInPlace)
{
    for (const ConversionCase& c : conversionCases) {
        const std::string what = std::to_string(c.source) + " -> " + std::to_string(c.target);
        Bitmap b;
        makeSource(b, c.source);
        // A viewport smaller than the bitmap makes a reset to the full 2 x 1 area visible after
        // the conversion. The clip area follows it, which is why clip.left is expected to be 1.
        b.setViewport(1, 0, 1, 1);
        b.convert(c.target);

        EXPECT_EQ(b.format.code, c.target) << what;
        // Rows are packed without padding, for example 2 * 3 = 6 bytes for RGB888. With a single
        // row the buffer size equals the pitch.
        EXPECT_EQ(b.pitch, 2u * uint32_t(b.format.bytesPerPixel)) << what;
        EXPECT_EQ(b.size, b.pitch) << what;
        EXPECT_EQ(test::pixelBytes(b), c.pixels) << what;
        if (c.palette.empty()) {
            EXPECT_EQ(b.palette, nullptr) << what;
        } else {
            // Must stop the test on failure, because paletteBytes would read through the null
            // pointer.
            ASSERT_NE(b.palette, nullptr) << what;
            EXPECT_EQ(test::paletteBytes(b, c.palette.size()), c.palette) << what;
        }
        // The flag is expected to be true even for targets without a palette; only the pairs
        // marked opaque clear it.
        EXPECT_EQ(b.alphaPalette, !c.opaque) << what;
        // Size, areas and name stay.
        EXPECT_EQ(b.width, 2u) << what;
        test::expectRect(b.viewport, 1, 0, 1, 1, what);
        EXPECT_EQ(b.clip.left, 1) << what;
        EXPECT_STREQ(b.name, "pic") << what;
    }
}

TEST(Convert, EverySupportedPairIntoAnotherBitmap)
{
    for (const ConversionCase& c : conversionCases) {
        const std::string what = std::to_string(c.source) + " into " + std::to_string(c.target);
        Bitmap source;
        makeSource(source, c.source);
        // Copied before the conversion, to prove below that convertInto leaves its source
        // unchanged.
        const Bytes sourcePixels = test::pixelBytes(source);
        Bitmap destination;
        destination.create(3, 3, c.target); // resized to the source's 2 x 1
        source.convertInto(destination);

        EXPECT_EQ(destination.format.code, c.target) << what;
        EXPECT_EQ(destination.width, 2u) << what;
        EXPECT_EQ(destination.height, 1u) << what;
        // Indexed destinations get the source's indices along with its palette.
        EXPECT_EQ(test::pixelBytes(destination), c.pixels) << what;
        if (!c.palette.empty()) {
            EXPECT_EQ(test::paletteBytes(destination, c.palette.size()), c.palette) << what;
        }
        EXPECT_EQ(destination.alphaPalette, !c.opaque) << what;
        EXPECT_EQ(source.format.code, c.source) << what;
        EXPECT_EQ(test::pixelBytes(source), sourcePixels) << what;
    }
}

TEST(Convert, SwappingByteOrderWorksInTheSameBuffer)
{
    Bitmap b;
    makeSource(b, RGB888);
    // Both formats use three bytes per pixel, so red and blue can be swapped where they are. The
    // pointer comparison shows that no new buffer took the old one's place.
    const uint8_t* before = b.pixels;
    b.convert(BGR888);
    EXPECT_EQ(b.pixels, before);
    EXPECT_EQ(test::pixelBytes(b), pixels322);
}

TEST(Convert, RefusesPairsWithoutAConverter)
{
    const std::string message = "Bitmap: There is no convenient depth-conversor available for: pic";
    struct Refusal { int32_t source, target; };
    // Equal formats are refused too, not treated as nothing to do. Support also depends on the
    // palette kind: Indexed8_888 converts to RGB565, but Indexed8_8888 does not.
    const Refusal refusals[] = {
        {Indexed8_888, Indexed8_888}, {RGB565, RGB565},  {ARGB8888, ARGB8888}, {RGB888, RGB888},
        {Indexed8_888, ARGB8888},     {ARGB8888, RGB888}, {RGB565, ARGB8888},  {Indexed8_8888, RGB565},
        {RGB888, Indexed8_565},       {BGR888, ARGB8888},
    };
    for (const Refusal& r : refusals) {
        Bitmap b;
        makeSource(b, r.source);
        EXPECT_FATAL(b.convert(r.target), message);
        Bitmap destination;
        destination.create(2, 1, r.target);
        EXPECT_FATAL(b.convertInto(destination), message);
    }
    Bitmap never;
    never.setName("pic");
    EXPECT_FATAL(never.convert(RGB565), message);
    // The target code is validated before a converter is looked up, so an invalid code gives the
    // format error even on a bitmap that was never created.
    EXPECT_FATAL(never.convert(5), "ColorFormat: Invalid ctor color configuration");
}

// --- prepare -------------------------------------------------------------------

TEST(Prepare, IndexedPictureOnto565KeepsIndicesAndCannotBePreparedTwice)
{
    Bitmap target;
    target.create(4, 4, RGB565);
    Bitmap picture;
    makeSource(picture, Indexed8_888);
    picture.prepare(target);
    EXPECT_EQ(picture.format.code, Indexed8_565);
    EXPECT_EQ(picture.format.paletteBytes, 2);
    EXPECT_EQ(test::pixelBytes(picture), indices);
    EXPECT_EQ(test::paletteBytes(picture, 6), (Bytes{0, 0, 0x02, 0x31, 0x1F, 0x0C}));
    // The picture is now Indexed8_565 and would need a conversion to its own format, which does
    // not exist. A picture must therefore be prepared only once.
    EXPECT_FATAL(picture.prepare(target), "Bitmap: There is no convenient depth-conversor available for: pic");
}

TEST(Prepare, ChoosesTheConversionByTarget)
{
    struct Case { int32_t source; bool alphaPalette; int32_t target; int32_t result; };
    // The first and third rows differ only in alphaPalette: with it set the four-byte palette is
    // kept for its alphas, without it the palette shrinks to 565 words.
    const Case cases[] = {
        {Indexed8_8888, true, RGB565, Indexed8_8888},   // alphas matter: unchanged
        {Indexed8_8888, true, RGB888, Indexed8_8888},
        {Indexed8_8888, false, RGB565, Indexed8_565},
        {Indexed8_888, true, ARGB8888, Indexed8_8888},
        {Indexed8_888, true, Indexed8_565, Indexed8_565}, // indexed onto indexed
        {RGB888, true, RGB565, RGB565},                   // direct: the target's format
        {RGB888, true, ARGB8888, ARGB8888},
        {ARGB8888, true, RGB565, RGB565},
    };
    for (const Case& c : cases) {
        Bitmap target;
        target.create(1, 1, c.target);
        Bitmap picture;
        makeSource(picture, c.source);
        // Set after makeSource, so the case's value is the one prepare sees.
        picture.alphaPalette = c.alphaPalette;
        picture.prepare(target);
        EXPECT_EQ(picture.format.code, c.result) << c.source << " onto " << c.target;
    }
}

TEST(Prepare, RefusesIndexedPicturesOnUnsupportedTargets)
{
    // The refusal is prepare's own rule: convert can turn Indexed8_888 into BGR888, yet prepare
    // rejects that target for an indexed picture.
    for (int32_t code : {RGB555, BGR555, BGR565, BGR888, ABGR8888}) {
        Bitmap target;
        target.create(1, 1, code);
        Bitmap picture;
        makeSource(picture, Indexed8_888);
        EXPECT_FATAL(picture.prepare(target), "Bitmap: Unable to prepare (unsupported ColorConfig)");
    }
}

// --- resize --------------------------------------------------------------------

TEST(Resize, HalvingKeepsEveryOtherPixel)
{
    Bitmap b;
    b.create(4, 4, RGB565);
    // Each value encodes its position, row in the high byte and column in the low byte. After
    // halving, pixel (1, 1) must hold 0x202, the source pixel at (2, 2).
    test::fillPixels(b, [](uint32_t x, uint32_t y) { return 0x100 * y + x; });
    b.resize(2, 2);
    EXPECT_EQ(b.size, 8u);
    EXPECT_EQ(b.pitch, 4u);
    // The logarithm must follow the new width: 2 is 2 to the power of 1.
    EXPECT_EQ(b.log2Width, 1);
    EXPECT_EQ(test::pixelAt(b, 0, 0), 0x000u);
    EXPECT_EQ(test::pixelAt(b, 1, 0), 0x002u);
    EXPECT_EQ(test::pixelAt(b, 0, 1), 0x200u);
    EXPECT_EQ(test::pixelAt(b, 1, 1), 0x202u);
}

TEST(Resize, DoublingRepeatsEveryPixelInBothDirections)
{
    // One format for each pixel size from one to four bytes.
    for (int32_t code : {Indexed8_888, RGB565, RGB888, ARGB8888}) {
        Bitmap b;
        b.create(2, 2, code);
        // The added 1 keeps the values nonzero, so a pixel that was never copied cannot pass as a
        // zero. They are 1, 2, 0x11 and 0x12.
        test::fillPixels(b, [](uint32_t x, uint32_t y) { return 0x10 * y + x + 1; });
        uint8_t* palette = b.palette;
        b.resize(4, 4);
        EXPECT_EQ(b.size, 16u * uint32_t(b.format.bytesPerPixel));
        EXPECT_EQ(b.log2Width, 2);
        EXPECT_EQ(b.palette, palette); // the palette stays
        // Halving the coordinates finds the source pixel: (3, 2) comes from (1, 1) and must read
        // 0x10 + 1 + 1 = 0x12.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                EXPECT_EQ(test::pixelAt(b, x, y), 0x10 * (y / 2) + x / 2 + 1) << code << " at " << x << "," << y;
    }
}

TEST(Resize, ResetsAreasThatNoLongerFitAndKeepsThoseThatDo)
{
    Bitmap b;
    b.create(8, 8, RGB565);
    b.setViewport(1, 1, 2, 2);
    b.setClip(0, 0, 3, 3);
    // The viewport ends at 1 + 2 = 3 and the clip area at 3, both within 4 x 4, so neither may
    // change.
    b.resize(4, 4);
    test::expectRect(b.viewport, 1, 1, 2, 2);
    EXPECT_EQ(b.clip.right, 3);

    b.setViewport(0, 0, 4, 4);
    // A 4 x 4 viewport cannot fit into 2 x 3, so both areas fall back to the whole bitmap. The
    // clip's right and bottom are exclusive: they equal the width and height.
    b.resize(2, 3);
    test::expectRect(b.viewport, 0, 0, 2, 3);
    EXPECT_EQ(b.clip.left, 0);
    EXPECT_EQ(b.clip.right, 2);
    EXPECT_EQ(b.clip.top, 0);
    EXPECT_EQ(b.clip.bottom, 3);
    b.clear(0x1234u); // stays inside the smaller buffer
    EXPECT_EQ(test::pixelAt(b, 1, 2), 0x1234u);
}

TEST(Resize, RefusesABitmapWithoutPixels)
{
    Bitmap never;
    never.setName("empty");
    // resize reports a bitmap without pixels with the same wording as a missing converter.
    EXPECT_FATAL(never.resize(2, 2), "Bitmap: There is no convenient depth-conversor available for: empty");
}

} // namespace
} // namespace Morvu
