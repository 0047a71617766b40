/*
 * Builds BMP files byte by byte in memory, loads them and compares the resulting pixels, palette
 * entries or fatal error messages. A test describes its file with a BmpHeader, bmp() serialises
 * that together with palette and pixel bytes, and load() passes the result to BMP::load through a
 * memory stream. Pixel data is given in stored order, bottom row first unless the height is
 * negative, while expected pixels are listed from the top row down. The helpers check nothing, so
 * broken headers and truncated data can be written as easily as valid ones.
 */
#include "gfx/BMP.h"

#include "gfx/MemoryStream.h"
#include "tests/support/FatalError.h"
#include "tests/support/PictureBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Morvu {
namespace {

using test::Bytes;
using test::pixelsOf;
using test::paletteEntry;

// The defaults describe an uncompressed 8-bit picture of one pixel, and a test names just the
// fields it changes. Designated initialisers must follow declaration order, so moving a field
// breaks the calls that set it together with others.
struct BmpHeader {
    uint16_t type = 0x4D42;
    uint16_t reserved1 = 0;
    // Changes the stored number alone: bmp() writes 40 bytes of information header whatever it
    // says.
    uint32_t infoSize = 40;
    int32_t width = 1;
    // Negative for rows stored from the top down.
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    uint32_t gap = 0; // bytes between the palette and the pixels
};

// Low byte first: 54 becomes 0x36, 0, 0, 0.
void put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Keeps the low 16 bits of the value.
void put16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Palette entries as (i, i + 1, i + 2, 0xEE) in the file's B, G, R, unused order.
Bytes palette(uint32_t entries)
{
    Bytes out;
    // The casts wrap at 256, so entry 255 is (255, 0, 1) and entry 299 is (43, 44, 45).
    for (uint32_t i = 0; i < entries; ++i)
        out.insert(out.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0xEE});
    return out;
}

Bytes bmp(const BmpHeader& h, const Bytes& paletteBytes, const Bytes& pixels)
{
    Bytes out;
    put16(out, h.type);
    // The file size stays zero, and so do the image size and resolution fields further down; the
    // successful loads show that the loader accepts this.
    put32(out, 0);
    put16(out, h.reserved1);
    put16(out, 0);
    // Offset of the pixels from the start of the picture: with 16 palette entries and a gap of 5
    // it is 14 + 40 + 64 + 5 = 123.
    put32(out, uint32_t(14 + 40 + paletteBytes.size() + h.gap));
    put32(out, h.infoSize);
    put32(out, uint32_t(h.width));
    // A negative height keeps its two's complement bits, so -2 is stored as 0xFFFFFFFE.
    put32(out, uint32_t(h.height));
    put16(out, h.planes);
    put16(out, h.bitCount);
    put32(out, h.compression);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, h.clrUsed);
    put32(out, 0);
    out.insert(out.end(), paletteBytes.begin(), paletteBytes.end());
    // A non-zero filler, so that pixels read from the gap by mistake would show up as index 0x77.
    out.insert(out.end(), h.gap, 0x77);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

void load(const Bytes& file, Bitmap& bitmap)
{
    MemoryStream stream(file);
    BMP::load(stream, bitmap);
}

TEST(BMP, TwentyFourBitRowsArePaddedAndStoredBottomUp)
{
    // 3 x 2: 9 bytes of pixels and 3 of padding a row.
    const Bytes rows = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, /* top */ 4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0};
    Bitmap bitmap;
    load(bmp({.width = 3, .height = 2, .bitCount = 24}, {}, rows), bitmap);
    EXPECT_EQ(bitmap.format.code, RGB888);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{4, 4, 4, 5, 5, 5, 6, 6, 6, 1, 1, 1, 2, 2, 2, 3, 3, 3}));

    Bitmap topDown;
    // The same bytes with a negative height: rows keep their stored order, and the bitmap reports
    // the height as positive.
    load(bmp({.width = 3, .height = -2, .bitCount = 24}, {}, rows), topDown);
    EXPECT_EQ(topDown.height, 2u);
    EXPECT_EQ(pixelsOf(topDown), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}));
}

TEST(BMP, IndexedRawDepths)
{
    // 10 pixels of 1 bit: one whole byte, one byte for the last 2, 2 padding.
    Bitmap one;
    // Bits are taken from the highest down: 0xA5 gives 1 0 1 0 0 1 0 1, and the top two bits of
    // 0x40 give 0 1. The padding is 0xFF so that reading it as pixels would show.
    load(bmp({.width = 10, .bitCount = 1}, palette(2), {0xA5, 0x40, 0xFF, 0xFF}), one);
    EXPECT_EQ(one.format.code, Indexed8_888);
    EXPECT_EQ(pixelsOf(one), (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(paletteEntry(one, 1), (Bytes{1, 2, 3}));

    // 5 pixels of 4 bits: two bytes, the high nibble of a third, one padding.
    Bitmap four;
    // The low nibble of 0x5F lies beyond the fifth pixel and is ignored. The second stored row,
    // 0xAB 0xCD 0xEF, comes out on top.
    load(bmp({.width = 5, .height = 2, .bitCount = 4}, palette(16), {0x12, 0x34, 0x5F, 0, 0xAB, 0xCD, 0xEF, 0}), four);
    EXPECT_EQ(pixelsOf(four), (Bytes{10, 11, 12, 13, 14, 1, 2, 3, 4, 5}));

    // 8 bits with biClrUsed 16: 16 entries read, the rest black; the data
    // offset is honoured across a gap after the palette.
    Bitmap eight;
    load(bmp({.width = 3, .bitCount = 8, .clrUsed = 16, .gap = 5}, palette(16), {7, 8, 15, 0}), eight);
    EXPECT_EQ(pixelsOf(eight), (Bytes{7, 8, 15}));
    EXPECT_EQ(paletteEntry(eight, 15), (Bytes{15, 16, 17}));
    EXPECT_EQ(paletteEntry(eight, 16), (Bytes{0, 0, 0}));
}

TEST(BMP, PaletteLongerThan256EntriesIsCut)
{
    Bitmap bitmap;
    // The 44 entries beyond 256 must be skipped by way of the data offset. Pixels read straight
    // after entry 255 would begin with entry 256, whose first byte is 0, not 200.
    load(bmp({.bitCount = 8, .clrUsed = 300}, palette(300), {200, 0, 0, 0}), bitmap);
    EXPECT_EQ(paletteEntry(bitmap, 255), (Bytes{255, 0, 1}));
    EXPECT_EQ(pixelsOf(bitmap), Bytes{200});
}

TEST(BMP, RunLength8)
{
    struct Case {
        const char* what;
        int32_t width, height;
        Bytes codes;
        Bytes expected; // top row first
    };
    // Pixels that no code reaches stay 0. In "move", the position goes 2 right and 1 line up from
    // the bottom left, so the 9 lands in the middle row at x = 2. "move past the last line" has no
    // end-of-picture code and must still load without an error.
    const Case cases[] = {
        {"run, end of line, end of picture", 4, 2, {3, 5, 0, 0, 0, 1}, {0, 0, 0, 0, 5, 5, 5, 0}},
        {"literal with padding", 4, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2, 3, 0}},
        {"move", 4, 3, {0, 2, 2, 1, 1, 9, 0, 1}, {0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0}},
        {"top-down", 2, -2, {2, 1, 0, 0, 2, 3, 0, 1}, {1, 1, 3, 3}},
        // A run longer than the row and a move past the last line never write
        // outside the bitmap.
        {"run past the row", 2, 2, {255, 4, 255, 6, 0, 1}, {6, 6, 4, 4}},
        {"move past the last line", 2, 2, {255, 4, 0, 2, 0, 200, 9, 9}, {0, 0, 4, 4}},
        {"move past the row end", 2, 2, {0, 2, 200, 0, 2, 9, 0, 1}, {9, 9, 0, 0}},
        // x - 1 > width ends the line: the next run starts the next one.
        {"long run ends the line", 2, 2, {4, 1, 1, 2, 0, 1}, {2, 0, 1, 1}},
        {"literal past the row", 2, 1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        load(bmp({.width = c.width, .height = c.height, .bitCount = 8, .compression = 1}, palette(256), c.codes),
             bitmap);
        EXPECT_EQ(pixelsOf(bitmap), c.expected);
    }
}

TEST(BMP, RunLength4)
{
    struct Case {
        const char* what;
        int32_t width;
        Bytes codes;
        Bytes expected;
    };
    // A run of 5 with 0x12 writes 1 2 1 2 1 and leaves the sixth pixel 0. A literal that overruns
    // its row is still consumed whole, so the code after it is read from the right place.
    const Case cases[] = {
        {"run alternates the nibbles", 6, {5, 0x12, 0, 1}, {1, 2, 1, 2, 1, 0}},
        // 5 literal pixels take two 16-bit units.
        {"literal", 6, {0, 5, 0x34, 0x56, 0x70, 0x00, 1, 0x99, 0, 1}, {3, 4, 5, 6, 7, 9}},
        {"literal past the row", 2, {0, 3, 0x12, 0x30, 0, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        load(bmp({.width = c.width, .bitCount = 4, .compression = 2}, palette(16), c.codes), bitmap);
        EXPECT_EQ(pixelsOf(bitmap), c.expected);
    }
}

// Rows as common encoders write them: each stored row k is a run of `width`
// pixels of index k + 1, a run over the padding up to a whole number of
// 32-bit words, then an end of line; the last row ends the picture.
Bytes paddedRows(int32_t width, int32_t height, bool fourBit)
{
    const int32_t perWord = fourBit ? 8 : 4;
    // The outer remainder turns a full word of padding into none: width 37 at 8 bits gives 4 - 1 =
    // 3, width 40 gives 0.
    const int32_t padding = (perWord - width % perWord) % perWord;
    Bytes codes;
    for (int32_t k = 0; k < height; ++k) {
        const uint8_t index = uint8_t(k + 1);
        // Multiplying by 0x11 puts the index in both nibbles, 2 becoming 0x22, so the run has one
        // colour. The count is a single byte, so widths must stay below 256, and 4-bit indices
        // must stay below 16.
        codes.insert(codes.end(), {uint8_t(width), uint8_t(fourBit ? index * 0x11 : index)});
        // A run of length 0 must not be written, since a zero count introduces an escape code
        // instead of a run.
        if (padding > 0)
            codes.insert(codes.end(), {uint8_t(padding), 0xEE});
        codes.insert(codes.end(), {0, 0});
    }
    codes.insert(codes.end(), {0, 1});
    return codes;
}

TEST(BMP, RowsCodedAtTheirPaddedWidthKeepTheirLines)
{
    // When the padding run passes width + 1, the run itself ends the line; the
    // end of line that follows must not end a second one. With one pixel of
    // padding the end of line is what ends the row.
    struct Case {
        const char* what;
        int32_t width;
        bool fourBit;
    };
    // At width 37 the padding run takes x to 40, and 40 - 1 > 37 ends the line. At width 39 it
    // also reaches 40, but 39 > 39 is false, so the end-of-line code does the work.
    const Case cases[] = {
        {"8-bit, 37 wide, 3 of padding", 37, false},
        {"8-bit, 38 wide, 2 of padding", 38, false},
        {"8-bit, 39 wide, 1 of padding", 39, false},
        {"4-bit, 5 wide, 3 of padding", 5, true},
        {"4-bit, 6 wide, 2 of padding", 6, true},
        {"4-bit, 7 wide, 1 of padding", 7, true},
    };
    const int32_t height = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        load(bmp({.width = c.width, .height = height, .bitCount = uint16_t(c.fourBit ? 4 : 8),
                  .compression = c.fourBit ? 2u : 1u},
                 palette(c.fourBit ? 16 : 256), paddedRows(c.width, height, c.fourBit)),
             bitmap);
        // For three rows the expected indices are 3, 2, 1 from the top.
        Bytes expected; // top row first: the last stored row
        for (int32_t k = height - 1; k >= 0; --k)
            expected.insert(expected.end(), size_t(c.width), uint8_t(k + 1));
        EXPECT_EQ(pixelsOf(bitmap), expected); // and no padding pixel anywhere
    }
}

TEST(BMP, Refusals)
{
    const char* const info = "BMP: Bad file data format: BMP::(info)Header::check()";
    struct Case {
        const char* what;
        BmpHeader header;
        const char* message;
    };
    // Each header departs from the loadable default in the fields shown, so the message tells
    // which stage refused it. INT32_MIN has no positive counterpart in 32 bits. The 16384 x 16384
    // picture at 3 bytes a pixel needs 768 MiB; it gets past the header check and is refused by
    // the bitmap. Unsupported compressions also pass that check and are refused by the loader for
    // their depth.
    const Case cases[] = {
        {"type", {.type = 0x4D43}, "BMP: Bad file data format: BMP::(file)Header::check()"},
        {"reserved", {.reserved1 = 1}, "BMP: Bad file data format: BMP::(file)Header::check()"},
        {"2 planes", {.planes = 2}, info},
        {"16 bits", {.bitCount = 16}, info},
        {"32 bits", {.bitCount = 32}, info},
        {"compression 3", {.compression = 3}, info},
        {"header of 16 bytes", {.infoSize = 16}, info},
        {"header of 108 bytes", {.infoSize = 108}, info},
        {"negative width", {.width = -3}, info},
        {"height INT32_MIN", {.height = INT32_MIN}, info},
        {"side of 32768", {.width = 32768}, info},
        {"buffer over 256 MiB", {.width = 16384, .height = 16384, .bitCount = 24}, "Bitmap: Not enough memory"},
        {"24 bits, run-length 8", {.bitCount = 24, .compression = 1},
         "BMP: Bad file data format: BMP::load24(): Compression type not supported"},
        {"1 bit, run-length 8", {.bitCount = 1, .compression = 1},
         "BMP: Bad file data format: BMP::load1(): Compression type not supported"},
        {"4 bits, run-length 8", {.bitCount = 4, .compression = 1},
         "BMP: Bad file data format: BMP::load4(): Compression type not supported"},
        {"8 bits, run-length 4", {.bitCount = 8, .compression = 2},
         "BMP: Bad file data format: BMP::load8(): Compression type not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        EXPECT_FATAL(load(bmp(c.header, palette(256), Bytes(64, 0)), bitmap), c.message);
    }
    Bitmap bitmap;
    // An empty file is reported as a bad file header, not as a failed read.
    EXPECT_FATAL(load({}, bitmap), "BMP: Bad file data format: BMP::(file)Header::check()");
}

TEST(BMP, EmptyAndWidePicturesLoadAndZeroByZeroIsTheBitmapsError)
{
    Bitmap empty;
    // A picture with one side of zero is valid, keeps its other side and needs no pixel bytes.
    load(bmp({.width = 0, .height = 3}, palette(256), {}), empty);
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 3u);
    Bitmap noRows;
    load(bmp({.width = 5, .height = 0, .bitCount = 24}, {}, {}), noRows);
    EXPECT_EQ(noRows.width, 5u);
    EXPECT_EQ(noRows.height, 0u);

    // 20000 is a multiple of 4, so the row needs no padding. Steps of 7 run through all 256 byte
    // values before repeating, which makes shifted or lost data visible.
    Bytes row(20000);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i * 7);
    Bitmap wide;
    load(bmp({.width = 20000}, palette(256), row), wide);
    EXPECT_EQ(pixelsOf(wide), row);

    Bitmap none;
    // With both sides zero the header is accepted, and the error comes from the bitmap.
    EXPECT_FATAL(load(bmp({.width = 0, .height = 0}, palette(256), {}), none), "Bitmap: Bad constructor parameters");
}

TEST(BMP, FilesThatEndEarlyAreReported)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // 58 bytes: 54 of headers, one pixel of 3 bytes and 1 byte of padding.
    const Bytes whole = bmp({.bitCount = 24}, {}, {1, 2, 3, 0});
    // The first case stops 26 bytes into the information header. "raw rows" lacks just the final
    // padding byte, so padding counts as part of the row. "palette" holds 100 entries where 256
    // are read, and the 4-bit literal promises 8 pixels, which take 4 bytes, but has 2.
    const Case cases[] = {
        {"information header", Bytes(whole.begin(), whole.begin() + 40),
         "BMP: Unable to read from: BMP::load(Stream&, Bitmap&)"},
        {"palette", bmp({.bitCount = 8}, palette(100), {}), "BMP: Unable to read from: BMP::load8()"},
        {"raw rows", Bytes(whole.begin(), whole.end() - 1), "BMP: Unable to read from: BMP::load24()"},
        {"1-bit rows", bmp({.height = 2, .bitCount = 1}, palette(2), {0, 0, 0, 0}),
         "BMP: Unable to read from: BMP::load1()"},
        {"run-length codes", bmp({.height = 2, .compression = 1}, palette(256), {1, 1, 0}),
         "BMP: Unable to read from: BMP::load8()"},
        {"4-bit literal", bmp({.width = 8, .bitCount = 4, .compression = 2}, palette(16), {0, 8, 1, 2}),
         "BMP: Unable to read from: BMP::load4()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        EXPECT_FATAL(load(c.file, bitmap), c.message);
    }
}

TEST(BMP, ReadsFromTheStreamsPosition)
{
    Bytes file{0xAA, 0xBB, 0xCC};
    const Bytes picture = bmp({.width = 1, .bitCount = 24}, {}, {7, 8, 9, 0});
    file.insert(file.end(), picture.begin(), picture.end());
    MemoryStream stream(file);
    // The data offset counts from where the picture starts, not from the start of the stream: the
    // pixels lie at 3 + 54 = 57. Seeking to 54 would return the header's last zero bytes instead
    // of 7, 8, 9.
    stream.seek(3, SeekStart);
    Bitmap bitmap;
    BMP::load(stream, bitmap);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{7, 8, 9}));
}

} // namespace
} // namespace Morvu
