/*
 * Pins down the pixel results of brightness and CrossFade, which both change their first bitmap in
 * place. Small hand-worked tables fix single values, dead band and clamping. Large bitmaps then
 * compare whole-image results with a per-pixel or per-byte reference, so a loop that handles
 * pixels in groups must agree with the plain definition, also at the end of a run. Further tests
 * cover palettes, untouched formats and refused pairs.
 */
#include "app/Effects.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Morvu {
namespace {

// Index i counts pixels row after row with no padding between rows, and must stay below width
// times height. The pixels are addressed as bytes, so memcpy reads the 16-bit value without an
// aliasing or alignment problem.
uint16_t pixel565(const Bitmap& b, size_t i)
{
    uint16_t v;
    std::memcpy(&v, b.pixels + i * 2, 2);
    return v;
}

uint32_t pixel32(const Bitmap& b, size_t i)
{
    uint32_t v;
    std::memcpy(&v, b.pixels + i * 4, 4);
    return v;
}

void fill565(Bitmap& b, uint16_t value)
{
    // The cast comes before the product, so the pixel count is computed in size_t.
    for (size_t i = 0; i < size_t(b.width) * b.height; ++i)
        std::memcpy(b.pixels + i * 2, &value, 2);
}

void fill32(Bitmap& b, uint32_t value)
{
    for (size_t i = 0; i < size_t(b.width) * b.height; ++i)
        std::memcpy(b.pixels + i * 4, &value, 4);
}

struct BrightnessCase {
    float factor;
    uint16_t in565, out565;
    uint32_t in32, out32;
};

TEST(Brightness, FactorsActOnEvery565And32BitPixel)
{
    // Factor 0.5 halves and rounds down: 0xFF, 0x80 and 0x40 become 0x7F, 0x40 and 0x20, while the
    // 565 fields 31 and 63 become 15 and 31. Wherever a 32-bit pixel is recomputed its alpha byte
    // ends as 0; inside the dead band it survives.
    const BrightnessCase cases[] = {
        {1.001f, 0x1234, 0x1234, 0xAA123456, 0xAA123456},  // inside the dead band: untouched, alpha kept
        {1.002f, 0x0000, 0x0821, 0xAA808080, 0x00808080},  // recomputed: black lifted by 1, alpha cleared
        {0.0f, 0xFFFF, 0x0000, 0xFFFFFFFF, 0x00000000},
        {-3.0f, 0xFFFF, 0x0000, 0x00FFFFFF, 0x00000000},   // below 0 acts as 0
        {2.0f, 0x0000, 0xFFFF, 0x00000000, 0x00FFFFFF},
        {2.0f, 0x1234, 0xFFFF, 0xFF102030, 0x00FFFFFF},
        {7.0f, 0x0841, 0xFFFF, 0x00010203, 0x00FFFFFF},    // above 2 acts as 2
        {0.5f, 0xFFFF, (15 << 11) | (31 << 5) | 15, 0x00FF8040, 0x007F4020},
        // lightening halfway: k = 128, add = 255 - 127; 565: k5 16, k6 32, a5 16, a6 32
        {1.5f, 0x0000, (16 << 11) | (32 << 5) | 16, 0x00000000, 0x00808080},
        {1.5f, 0xFFFF, (31 << 11) | (63 << 5) | 31, 0x00FFFFFF, 0x00FFFFFF},
    };
    for (const BrightnessCase& c : cases) {
        Bitmap b565, b32;
        b565.create(3, 2, RGB565);
        b32.create(3, 2, ARGB8888);
        fill565(b565, c.in565);
        fill32(b32, c.in32);
        brightness(b565, c.factor);
        brightness(b32, c.factor);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(pixel565(b565, i), c.out565) << "factor " << c.factor << " pixel " << i;
            EXPECT_EQ(pixel32(b32, i), c.out32) << "factor " << c.factor << " pixel " << i;
        }
    }
}

TEST(Brightness, WholeScreensGiveThePerPixelResultForEveryValue)
{
    // Every 565 value, and a spread of 32-bit ones, in one large bitmap
    // against the same values brightened one pixel at a time.
    for (float factor : {0.0f, 0.3f, 0.5f, 0.99f, 1.01f, 1.37f, 1.5f, 2.0f}) {
        Bitmap b565, b32;
        b565.create(256, 257, RGB565); // the last row is a partial run
        b32.create(257, 64, ARGB8888);
        const size_t count565 = 256 * 257, count32 = 257 * 64;
        for (size_t i = 0; i < count565; ++i) {
            // The multiplier is odd, so multiplying modulo 65536 reorders the 16-bit values
            // without losing one. The bitmap holds 256 x 257 = 65792 pixels, which covers the
            // 65536 values once and repeats the first 256.
            const uint16_t v = uint16_t(i * 40503u);
            std::memcpy(b565.pixels + i * 2, &v, 2);
        }
        for (size_t i = 0; i < count32; ++i) {
            // The product wraps modulo 2^32, and an odd multiplier keeps these 16448 values
            // distinct.
            const uint32_t v = uint32_t(i) * 2654435761u;
            std::memcpy(b32.pixels + i * 4, &v, 4);
        }
        std::vector<uint16_t> expected565(count565);
        std::vector<uint32_t> expected32(count32);
        // One-pixel bitmaps leave no room for grouped work, so they supply the reference. They are
        // reloaded for each pixel because brightness overwrites its input, and the whole pass must
        // finish before the large bitmaps are brightened below.
        Bitmap one565, one32;
        one565.create(1, 1, RGB565);
        one32.create(1, 1, ARGB8888);
        for (size_t i = 0; i < count565; ++i) {
            std::memcpy(one565.pixels, b565.pixels + i * 2, 2);
            brightness(one565, factor);
            expected565[i] = pixel565(one565, 0);
        }
        for (size_t i = 0; i < count32; ++i) {
            std::memcpy(one32.pixels, b32.pixels + i * 4, 4);
            brightness(one32, factor);
            expected32[i] = pixel32(one32, 0);
        }
        brightness(b565, factor);
        brightness(b32, factor);
        // Counting differences gives one failure per factor instead of up to 65792 messages.
        int mismatches = 0;
        for (size_t i = 0; i < count565; ++i)
            mismatches += pixel565(b565, i) != expected565[i];
        for (size_t i = 0; i < count32; ++i)
            mismatches += pixel32(b32, i) != expected32[i];
        EXPECT_EQ(mismatches, 0) << "factor " << factor;
    }
}

TEST(Brightness, IndexedBitmapsChangeTheirPaletteOnly)
{
    // The indices in pixels must survive while the palette entries take the change; altering both
    // would darken the picture twice or pick wrong colours.
    Bitmap b19, b17;
    b19.create(4, 4, Indexed8_8888);
    b17.create(4, 4, Indexed8_565);
    for (int i = 0; i < 16; ++i)
        b19.pixels[i] = b17.pixels[i] = uint8_t(i * 7);
    for (size_t k = 0; k < 256; ++k) {
        // Entry k is an opaque grey with its three channels equal to k. At factor 0.5, entry 255
        // goes from 0xFFFFFFFF to 0x007F7F7F, and entries 2 and 3 both give 0x00010101.
        const uint32_t entry = 0xFF000000u | uint32_t(k) * 0x010101u;
        std::memcpy(b19.palette + k * 4, &entry, 4);
        const uint16_t e565 = 0xFFFF;
        std::memcpy(b17.palette + k * 2, &e565, 2);
    }
    brightness(b19, 0.5f);
    brightness(b17, 0.5f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(b19.pixels[i], uint8_t(i * 7));
        EXPECT_EQ(b17.pixels[i], uint8_t(i * 7));
    }
    for (size_t k = 0; k < 256; ++k) {
        uint32_t entry;
        std::memcpy(&entry, b19.palette + k * 4, 4);
        EXPECT_EQ(entry, uint32_t(k / 2) * 0x010101u) << "entry " << k << ": channels halved, alpha byte 0";
        uint16_t e565;
        std::memcpy(&e565, b17.palette + k * 2, 2);
        EXPECT_EQ(e565, (15 << 11) | (31 << 5) | 15);
    }
}

TEST(Brightness, OtherFormatsAreLeftAlone)
{
    Bitmap b;
    b.create(2, 2, BGR888);
    std::memset(b.pixels, 0x55, b.size);
    // Factor 0 would turn a supported pixel to 0, so bytes still holding 0x55 show that the format
    // was skipped.
    brightness(b, 0.0f);
    for (uint32_t i = 0; i < b.size; ++i)
        EXPECT_EQ(b.pixels[i], 0x55);
}

TEST(CrossFade, WholePanelsFollowTheByteDefinitionAtEveryWeight)
{
    // Large bitmaps of varied bytes at the weights the panel schedule uses
    // and at awkward ones, against trunc(s w) + trunc(d (1 - w)) per byte.
    std::vector<float> weights = {0.0f, 1.0f, 0.1f, 0.3f, 1.0f / 3.0f, 0.7f, 0.999f, 0.0005f};
    // The steps run from t = 39301 to 41241, which gives 21 weights from 0.0005 to 0.9705.
    for (int t = 39301; t < 41300; t += 97)
        weights.push_back(float(t - 39300) * 0.0005f);
    Bitmap destination, source;
    destination.create(257, 20, ARGB8888);
    source.create(257, 20, ARGB8888);
    const size_t count = 257 * 20;
    std::vector<uint32_t> before(count), from(count);
    for (size_t i = 0; i < count; ++i) {
        before[i] = uint32_t(i) * 2654435761u;
        from[i] = uint32_t(i) * 2246822519u + 12345u;
    }
    for (float weight : weights) {
        // CrossFade writes its result into the destination, so both bitmaps are restored before
        // the next weight; otherwise the fades would add up.
        std::memcpy(destination.pixels, before.data(), count * 4);
        std::memcpy(source.pixels, from.data(), count * 4);
        CrossFade(destination, source, weight);
        // A float converts to double exactly, and for these weights 1 - w and its products with a
        // byte also fit a double without rounding. The truncation below therefore works on exact
        // values.
        const double w = double(weight);
        int mismatches = 0;
        for (size_t i = 0; i < count; ++i) {
            uint32_t expected = before[i] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const double s = (from[i] >> shift) & 0xFF, d = (before[i] >> shift) & 0xFF;
                // Truncating the two parts separately can lose 1 against truncating their sum:
                // with s = d = 255 and w = 0.5 it gives 127 + 127 = 254. The sum never passes 255,
                // so no channel carries into the next.
                expected |= uint32_t(std::trunc(s * w) + std::trunc(d * (1.0 - w))) << shift;
            }
            mismatches += pixel32(destination, i) != expected;
        }
        EXPECT_EQ(mismatches, 0) << "weight " << weight;
    }
}

TEST(CrossFade, BlendsChannelsByWeightAndKeepsTheDestinationsAlpha)
{
    struct Case {
        float weight;
        uint32_t expected; // destination 0x11_C8_64_00 faded towards 0x22_00_64_C8
    };
    // The colour bytes are 200, 100, 0 in the destination and 0, 100, 200 in the source. The top
    // byte stays 0x11 at weight 1 too, where the colour is entirely the source's.
    const Case cases[] = {
        {0.0f, 0x11C86400},
        {-1.0f, 0x11C86400}, // clamped to 0
        {1.0f, 0x110064C8},
        {5.0f, 0x110064C8}, // clamped to 1
        {0.5f, 0x11646464},  // trunc(200 / 2) + 0, 50 + 50, 0 + 100
        {0.25f, 0x11966432}, // 150, trunc(100 x 0.25) + trunc(100 x 0.75) = 25 + 75, trunc(200 x 0.25)
    };
    for (const Case& c : cases) {
        Bitmap destination, source;
        destination.create(5, 3, ARGB8888);
        source.create(5, 3, ARGB8888);
        fill32(destination, 0x11C86400);
        fill32(source, 0x220064C8);
        CrossFade(destination, source, c.weight);
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(pixel32(destination, i), c.expected) << "weight " << c.weight;
    }
}

TEST(CrossFade, FromAnIndexedSourceUsesItsPalette)
{
    Bitmap destination, source;
    destination.create(2, 1, ARGB8888);
    source.create(2, 1, Indexed8_8888);
    fill32(destination, 0x7F000000);
    // Entries other than 3 and 9 are zeroed, so a lookup with a wrong index would give black
    // rather than leftover memory.
    std::memset(source.palette, 0, 256 * 4);
    const uint32_t red = 0xFF0000C8, blue = 0xFFC80000;
    std::memcpy(source.palette + 3 * 4, &red, 4);
    std::memcpy(source.palette + 9 * 4, &blue, 4);
    source.pixels[0] = 3;
    source.pixels[1] = 9;
    CrossFade(destination, source, 0.5f);
    // Palette entry 3 has 0xC8 = 200 in its low byte; half of it is 100 = 0x64. The alpha 0x7F is
    // the destination's, not the 0xFF of the entry.
    EXPECT_EQ(pixel32(destination, 0), 0x7F000064u);
    EXPECT_EQ(pixel32(destination, 1), 0x7F640000u);
}

TEST(CrossFade, RefusesOtherSizesAndFormats)
{
    Bitmap a, b, c, d;
    a.create(4, 4, ARGB8888);
    b.create(4, 5, ARGB8888);
    c.create(4, 4, RGB565);
    // An indexed source is accepted with a 32-bit palette, as the test above shows, but not with
    // this 565 one.
    d.create(4, 4, Indexed8_565);
    EXPECT_FATAL(CrossFade(a, b, 0.5f), "CrossFade: Bitmaps must have the same size");
    EXPECT_FATAL(CrossFade(a, c, 0.5f), "CrossFade: Mode not supported");
    EXPECT_FATAL(CrossFade(c, a, 0.5f), "CrossFade: Mode not supported");
    EXPECT_FATAL(CrossFade(a, d, 0.5f), "CrossFade: Mode not supported");
}

} // namespace
} // namespace Morvu
