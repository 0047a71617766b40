#include "gfx/PCX.h"

#include "gfx/MemoryStream.h"
#include "tests/support/FatalError.h"
#include "tests/support/PictureBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvu {
namespace {

using test::Bytes;
using test::concat;
using test::pixelsOf;

struct PcxHeader {
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bitsPerPixel = 8;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint8_t numPlanes = 1;
    uint16_t bytesPerLine = 2;
    Bytes palette16 = {};
};

Bytes pcx(const PcxHeader& h, const Bytes& rest)
{
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = h.version;
    out[2] = h.encoding;
    out[3] = h.bitsPerPixel;
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    put16(4, h.xMin);
    put16(6, h.yMin);
    put16(8, h.xMax);
    put16(10, h.yMax);
    std::copy(h.palette16.begin(), h.palette16.end(), out.begin() + 16);
    out[65] = h.numPlanes;
    put16(66, h.bytesPerLine);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The palette marker and 768 palette bytes whose entry i is (i, i + 1, i + 2)
// in the file's R, G, B order.
Bytes paletteTail()
{
    Bytes out{12};
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)});
    return out;
}

void load(const Bytes& file, Bitmap& bitmap)
{
    MemoryStream stream(file);
    PCX::load(stream, bitmap);
}

TEST(PCX, EightBitPictureWithPaletteAtTheEnd)
{
    // 3 x 2 in lines of 4 bytes: the fourth byte of each line is dropped.
    Bitmap bitmap;
    load(pcx({.xMin = 10, .yMin = 20, .xMax = 12, .yMax = 21, .bytesPerLine = 4},
             concat({{1, 2, 3, 9, 0xC4, 5}, paletteTail()})),
         bitmap);
    EXPECT_EQ(bitmap.format.code, Indexed8_888);
    EXPECT_EQ(bitmap.width, 3u);
    EXPECT_EQ(bitmap.height, 2u);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{1, 2, 3, 5, 5, 5}));
    EXPECT_EQ(Bytes(bitmap.palette, bitmap.palette + 6), (Bytes{2, 1, 0, 3, 2, 1})); // R, G, B reversed
}

TEST(PCX, OddWidthKeepsItsPixelsAndFindsThePalette)
{
    Bytes data;
    for (int y = 0; y < 3; ++y)
        data.insert(data.end(), {0xC0 | 50, uint8_t(y), 0xC0 | 50, 7}); // 100 bytes a line
    Bitmap bitmap;
    load(pcx({.xMax = 98, .yMax = 2, .bytesPerLine = 100}, concat({data, paletteTail()})), bitmap);
    EXPECT_EQ(bitmap.width, 99u);
    // Each line's second run also covers the padding byte; every line still
    // lands on its own row.
    Bytes expected;
    for (int y = 0; y < 3; ++y) {
        expected.insert(expected.end(), 50, uint8_t(y));
        expected.insert(expected.end(), 49, 7);
    }
    EXPECT_EQ(pixelsOf(bitmap), expected);
    EXPECT_EQ(bitmap.palette[3 * 255], 1); // blue of entry 255 = 255 + 2
}

TEST(PCX, RunLengthCodes)
{
    // 0xC5 0x07: five 7s; 0x3F: itself; 0xC0 x: nothing; 0xC1 0xC9: a byte
    // with both top bits set needs a run of one.
    Bitmap bitmap;
    load(pcx({.xMax = 7, .bytesPerLine = 8}, concat({{0xC5, 7, 0x3F, 0xC0, 99, 0xC1, 0xC9, 0x01}, paletteTail()})),
         bitmap);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{7, 7, 7, 7, 7, 0x3F, 0xC9, 1}));
}

TEST(PCX, RunsStopAtTheEndOfTheLine)
{
    // A run of 5 in a line of 2: the next line starts with a fresh code, and
    // the last line's run never goes past the bitmap.
    Bitmap bitmap;
    load(pcx({.xMax = 1, .yMax = 1, .bytesPerLine = 2}, concat({{0xC5, 3, 0xFF, 4}, paletteTail()})), bitmap);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{3, 3, 4, 4}));
}

TEST(PCX, ThreePlanesBecomeBlueGreenRed)
{
    // One line of 2 pixels: red plane 10 11, green 20 21, blue 30 31.
    Bitmap bitmap;
    load(pcx({.xMax = 1, .numPlanes = 3, .bytesPerLine = 2}, {10, 11, 20, 21, 30, 31}), bitmap);
    EXPECT_EQ(bitmap.format.code, RGB888);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{30, 20, 10, 31, 21, 11}));
}

TEST(PCX, OneBitPlanesGiveIndices)
{
    Bytes palette16;
    for (int i = 0; i < 16; ++i)
        palette16.insert(palette16.end(), {uint8_t(i), uint8_t(100 + i), uint8_t(200 + i)});
    // 10 pixels in four planes of 2 bytes: pixel 0 set in planes 0 and 2
    // (index 5), pixel 9 in plane 3 (index 8), pixel 1 in every plane. The
    // byte 0xC0 has to be coded as a run of one.
    const Bytes planes = {0xC1, 0xC0, 0x00, 0x40, 0x00, 0xC1, 0xC0, 0x00, 0x40, 0x40};
    Bitmap bitmap;
    load(pcx({.bitsPerPixel = 1, .xMax = 9, .numPlanes = 4, .bytesPerLine = 2, .palette16 = palette16}, planes),
         bitmap);
    EXPECT_EQ(bitmap.format.code, Indexed8_888);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{5, 15, 0, 0, 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(Bytes(bitmap.palette + 15, bitmap.palette + 18), (Bytes{205, 105, 5})); // entry 5, B, G, R
    EXPECT_EQ(Bytes(bitmap.palette + 48, bitmap.palette + 51), (Bytes{0, 0, 0}));    // entry 16: black

    Bitmap single;
    load(pcx({.bitsPerPixel = 1, .xMax = 2, .bytesPerLine = 1}, {0xA0}), single);
    EXPECT_EQ(pixelsOf(single), (Bytes{1, 0, 1}));
}

TEST(PCX, Refusals)
{
    const char* const check = "PCX: Bad file data format: PCX::Header::check()";
    struct Case {
        const char* what;
        PcxHeader header;
    };
    const Case cases[] = {
        {"version 3", {.version = 3}},
        {"encoding 0", {.encoding = 0}},
        {"8 bits, 2 planes", {.numPlanes = 2}},
        {"1 bit, 5 planes", {.bitsPerPixel = 1, .numPlanes = 5}},
        {"1 bit, no plane", {.bitsPerPixel = 1, .numPlanes = 0}},
        {"4 bits per pixel", {.bitsPerPixel = 4}},
        {"2 bits per pixel", {.bitsPerPixel = 2}},
        {"line too short for the width", {.xMax = 2, .bytesPerLine = 2}},
        {"bit line too short", {.bitsPerPixel = 1, .xMax = 8, .bytesPerLine = 1}},
        {"xMax two below xMin", {.xMin = 5, .xMax = 3}},
        {"yMax two below yMin", {.yMin = 2, .yMax = 0}},
        {"side of 32768", {.xMax = 32767, .bytesPerLine = 32768}},
        {"full 16-bit range", {.xMax = 65535, .bytesPerLine = 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        EXPECT_FATAL(load(pcx(c.header, concat({{1, 2}, paletteTail()})), bitmap), check);
    }
    Bitmap bitmap;
    EXPECT_FATAL(load({}, bitmap), check);
    // Another byte where the palette marker belongs, or none at all.
    for (const Bytes& tail : {concat({{13}, Bytes(768, 0)}), Bytes{}})
        EXPECT_FATAL(load(pcx({}, concat({{1, 2}, tail})), bitmap),
                     "PCX: Unknown file data format: PCX::load8(ifstream&, Bitmap&, Header&)");
    EXPECT_FATAL(load(pcx({.xMax = 16383, .yMax = 16383, .numPlanes = 3, .bytesPerLine = 16384}, {}), bitmap),
                 "Bitmap: Not enough memory");
}

TEST(PCX, EmptyAndWidePicturesLoadAndZeroByZeroIsTheBitmapsError)
{
    // xMax one below xMin: no column; each line's bytes are still decoded.
    Bitmap empty;
    load(pcx({.xMin = 5, .xMax = 4, .yMax = 1}, concat({{1, 2, 3, 4}, paletteTail()})), empty);
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 2u);
    EXPECT_EQ(test::paletteEntry(empty, 1), (Bytes{3, 2, 1}));
    Bitmap noLineBytes;
    load(pcx({.xMin = 5, .xMax = 4, .yMax = 1, .bytesPerLine = 0}, paletteTail()), noLineBytes);
    EXPECT_EQ(noLineBytes.height, 2u);

    // 20000 x 1 in runs of 50 bytes of 9.
    Bytes line;
    for (int i = 0; i < 400; ++i)
        line.insert(line.end(), {0xC0 | 50, 9});
    Bitmap wide;
    load(pcx({.xMax = 19999, .bytesPerLine = 20000}, concat({line, paletteTail()})), wide);
    EXPECT_EQ(pixelsOf(wide), Bytes(20000, 9));

    Bitmap none;
    EXPECT_FATAL(load(pcx({.xMin = 1, .yMin = 1}, paletteTail()), none), "Bitmap: Bad constructor parameters");
}

TEST(PCX, FilesThatEndEarlyAreReported)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    const Bytes header = pcx({}, {});
    const Case cases[] = {
        {"header", Bytes(header.begin(), header.end() - 1), "PCX: Unable to read from: PCX::load()"},
        {"8-bit lines", pcx({.yMax = 1}, {1, 2, 3}), "PCX: Unable to read from: PCX::load8()"},
        {"run value", pcx({}, {0xC2}), "PCX: Unable to read from: PCX::load8()"},
        {"palette", pcx({}, {1, 2, 12, 0, 0}), "PCX: Unable to read from: PCX::load8()"},
        {"planes", pcx({.numPlanes = 3}, {1, 2, 3}), "PCX: Unable to read from: PCX::load24()"},
        {"bit planes", pcx({.bitsPerPixel = 1, .yMax = 3, .bytesPerLine = 2}, {1, 2}),
         "PCX: Unable to read from: PCX::load1()"},
        {"huge picture, few bytes", pcx({.xMax = 16383, .yMax = 16383, .bytesPerLine = 16384}, {0xFF, 0}),
         "PCX: Unable to read from: PCX::load8()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        EXPECT_FATAL(load(c.file, bitmap), c.message);
    }
}

} // namespace
} // namespace Morvu
