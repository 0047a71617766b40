/*
 * Builds TGA files in memory, decodes them with TGA::load and compares the bitmap's format, size,
 * pixel bytes and palette with values worked out by hand. A test names the header fields it cares
 * about in a TgaHeader, tga() puts the packed header in front of the remaining bytes, and load()
 * runs the decoder over the result. Tests for refused headers and for files cut short expect a
 * fatal error instead, and its message tells which stage of the decoder stopped.
 */
#include "gfx/TGA.h"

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
using test::paletteEntry;

// The defaults describe one uncompressed 24-bit pixel, so a test lists just what differs.
// Designated initializers must follow the declaration order, so moving a field breaks the calls
// that name it.
struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t pixelDepth = 24;
    uint8_t descriptor = 0;
};

// The header is 18 packed bytes with 16-bit values low byte first: a length of 300 becomes 44, 1.
// The literal zeros are the first colour map index and the picture's origin. The caller lays out
// rest in file order: id field, colour map, pixels.
Bytes tga(const TgaHeader& h, const Bytes& rest)
{
    Bytes out{h.idLength,
              h.colorMapType,
              h.imageType,
              0,
              0,
              uint8_t(h.colorMapLength),
              uint8_t(h.colorMapLength >> 8),
              h.colorMapEntrySize,
              0,
              0,
              0,
              0,
              uint8_t(h.width),
              uint8_t(h.width >> 8),
              uint8_t(h.height),
              uint8_t(h.height >> 8),
              h.pixelDepth,
              h.descriptor};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Each call opens a new stream, so decoding starts at the header; the bitmap belongs to the
// caller, who inspects it afterwards.
void load(const Bytes& file, Bitmap& bitmap)
{
    MemoryStream stream(file);
    TGA::load(stream, bitmap);
}

// 2 x 2 pixels of 24 bits, as they follow each other in the file.
const Bytes FileRows = {1, 2, 3, 4, 5, 6, /* row 2 */ 7, 8, 9, 10, 11, 12};

// Bit 0x20 selects top to bottom and bit 0x10 right to left, and the four cases cover their
// combinations over the same data. Mirroring moves whole pixels, never single bytes: the row 1 2 3
// 4 5 6 becomes 4 5 6 1 2 3.
TEST(TGA, TrueColourRowAndColumnOrders)
{
    struct Case {
        uint8_t descriptor;
        Bytes expected;
    };
    const Case cases[] = {
        {0x00, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},  // bottom to top: last file row first
        {0x20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // top to bottom: as stored
        {0x30, {4, 5, 6, 1, 2, 3, 10, 11, 12, 7, 8, 9}},  // top to bottom, right to left
        {0x10, {10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}},  // bottom to top, right to left
    };
    for (const Case& c : cases) {
        Bitmap bitmap;
        load(tga({.width = 2, .height = 2, .pixelDepth = 24, .descriptor = c.descriptor}, FileRows), bitmap);
        EXPECT_EQ(bitmap.format.code, RGB888);
        EXPECT_EQ(bitmap.width, 2u);
        EXPECT_EQ(pixelsOf(bitmap), c.expected) << "descriptor " << int(c.descriptor);
    }
}

TEST(TGA, TrueColourDepthsKeepTheFileBytes)
{
    // The first pixel is 0x9234, low byte first. Its top bit lies outside the three 5-bit
    // channels, so the test shows that the bytes are copied without masking.
    Bitmap b16;
    load(tga({.width = 2, .pixelDepth = 16}, {0x34, 0x92, 0xFF, 0x7F}), b16);
    EXPECT_EQ(b16.format.code, RGB555);
    EXPECT_EQ(pixelsOf(b16), (Bytes{0x34, 0x92, 0xFF, 0x7F})); // attribute bit kept

    // A 15-bit pixel still takes two bytes and shares its format with 16 bits.
    Bitmap b15;
    load(tga({.width = 1, .pixelDepth = 15}, {0x34, 0x12}), b15);
    EXPECT_EQ(b15.format.code, RGB555);

    Bitmap b32;
    load(tga({.width = 1, .pixelDepth = 32}, {1, 2, 3, 4}), b32);
    EXPECT_EQ(b32.format.code, ARGB8888);
    EXPECT_EQ(pixelsOf(b32), (Bytes{1, 2, 3, 4}));
}

// Image type 3 brings no colour map, so the loader has to fill the palette itself; entry i must be
// (i, i, i) for a pixel byte to serve as its own grey level.
TEST(TGA, GreyscaleGetsTheGreyRamp)
{
    Bitmap bitmap;
    load(tga({.imageType = 3, .width = 3, .pixelDepth = 8, .descriptor = 0x20}, {0, 9, 255}), bitmap);
    EXPECT_EQ(bitmap.format.code, Indexed8_888);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{0, 9, 255}));
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(paletteEntry(bitmap, i), (Bytes{uint8_t(i), uint8_t(i), uint8_t(i)}));
}

// Expected entries are in blue, green, red order. The 16-bit entry FF 7F is 0x7FFF, where each
// channel is 31 and 31 << 3 gives 248, not 255. The 15-bit entry 00 7C is 0x7C00, which has just
// the top five bits set and so is pure red.
TEST(TGA, ColourMapEntrySizes)
{
    struct Case {
        uint8_t entrySize;
        Bytes map; // two entries
        Bytes entry0, entry1;
    };
    const Case cases[] = {
        {32, {10, 20, 30, 99, 40, 50, 60, 98}, {10, 20, 30}, {40, 50, 60}},          // fourth byte dropped
        {24, {10, 20, 30, 40, 50, 60}, {10, 20, 30}, {40, 50, 60}},
        {16, {0xFF, 0x7F, 0x1F, 0x00}, {248, 248, 248}, {248, 0, 0}},                // 5 bits each, shifted by 3
        {15, {0x00, 0x7C, 0xE0, 0x03}, {0, 0, 248}, {0, 248, 0}},
    };
    for (const Case& c : cases) {
        Bitmap bitmap;
        // The map comes before the pixels, and the indices 1, 0 differ from their positions, so a
        // misplaced read or a translated index would show.
        load(tga({.colorMapType = 1, .imageType = 1, .colorMapLength = 2, .colorMapEntrySize = c.entrySize,
                  .width = 2, .pixelDepth = 8},
                 concat({c.map, {1, 0}})),
             bitmap);
        EXPECT_EQ(bitmap.format.code, Indexed8_888);
        EXPECT_EQ(pixelsOf(bitmap), (Bytes{1, 0}));
        EXPECT_EQ(paletteEntry(bitmap, 0), c.entry0) << int(c.entrySize);
        EXPECT_EQ(paletteEntry(bitmap, 1), c.entry1) << int(c.entrySize);
        EXPECT_EQ(paletteEntry(bitmap, 2), (Bytes{0, 0, 0})); // not in the map: black
    }
}

TEST(TGA, ColourMapLongerThanThePaletteIsCut)
{
    // Entry i is (low byte of i, high byte of i, 7). If the surplus entries were left unread, the
    // pixel would be 0, the first byte of entry 256, instead of 42.
    Bytes map;
    for (int i = 0; i < 300; ++i)
        map.insert(map.end(), {uint8_t(i), uint8_t(i >> 8), 7});
    Bitmap bitmap;
    load(tga({.colorMapType = 1, .imageType = 1, .colorMapLength = 300, .colorMapEntrySize = 24, .width = 1,
              .pixelDepth = 8},
             concat({map, {42}})),
         bitmap);
    EXPECT_EQ(paletteEntry(bitmap, 255), (Bytes{255, 0, 7}));
    EXPECT_EQ(pixelsOf(bitmap), Bytes{42}); // the 44 surplus entries were skipped
}

TEST(TGA, IdFieldAndTrueColourMapAreSkipped)
{
    // 255 is the longest id the one-byte length can give.
    Bytes id(255, 0xAB);
    Bitmap bitmap;
    load(tga({.idLength = 255, .width = 1, .pixelDepth = 24}, concat({id, {1, 2, 3}})), bitmap);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{1, 2, 3}));

    // A true-colour picture skips its map bytes whatever the map type says.
    Bitmap mapped;
    // Two entries of 16 bits are the four 9s. Were they not skipped, the pixel would come out as 9
    // 9 9.
    load(tga({.colorMapType = 0, .colorMapLength = 2, .colorMapEntrySize = 16, .width = 1, .pixelDepth = 24},
             {9, 9, 9, 9, 4, 5, 6}),
         mapped);
    EXPECT_EQ(pixelsOf(mapped), (Bytes{4, 5, 6}));
}

// The top bit of a packet's first byte marks a run, and the low seven bits hold the count less
// one. The count is in pixels, so with 24 bits a raw packet of four is followed by twelve bytes.
TEST(TGA, RunLengthPackets)
{
    // 0x83: one pixel written four times; 0x03: four pixels copied.
    Bitmap truecolour;
    load(tga({.imageType = 10, .width = 4, .height = 2, .pixelDepth = 24, .descriptor = 0x20},
             {0x83, 1, 2, 3, 0x03, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
         truecolour);
    EXPECT_EQ(pixelsOf(truecolour), (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));

    Bitmap indexed;
    load(tga({.imageType = 11, .width = 5, .height = 1, .pixelDepth = 8}, {0x82, 7, 0x01, 8, 9}), indexed);
    EXPECT_EQ(pixelsOf(indexed), (Bytes{7, 7, 7, 8, 9}));
}

TEST(TGA, RowsOfAnOddWidthEachTakeOneLine)
{
    // Rows of 37 pixels, each a run packet of 36 and a raw packet of one that
    // ends exactly at the row's end: the next packet starts the next line,
    // with nothing skipped in between.
    Bytes file;
    // 0x80 | 35 is a run of 36 and 0x00 a raw packet of one. The values k and 10 * k differ from
    // row to row, so a slip of a single byte would change the result.
    for (uint8_t k = 1; k <= 3; ++k)
        file.insert(file.end(), {0x80 | 35, k, 0x00, uint8_t(10 * k)});
    Bitmap bitmap;
    load(tga({.imageType = 11, .width = 37, .height = 3, .pixelDepth = 8, .descriptor = 0x20}, file), bitmap);
    Bytes expected;
    for (uint8_t k = 1; k <= 3; ++k) {
        expected.insert(expected.end(), 36, k);
        expected.push_back(uint8_t(10 * k));
    }
    EXPECT_EQ(pixelsOf(bitmap), expected);
}

TEST(TGA, PacketsStopAtTheRowEnd)
{
    // A run of 4 in a row of 3, then a raw packet of 4 in the last row: the
    // surplus is dropped (the raw one's surplus pixel still read), and nothing
    // is written past the bitmap.
    Bitmap bitmap;
    load(tga({.imageType = 11, .width = 3, .height = 2, .pixelDepth = 8, .descriptor = 0x20},
             {0x83, 5, 0x03, 1, 2, 3, 4}),
         bitmap);
    EXPECT_EQ(pixelsOf(bitmap), (Bytes{5, 5, 5, 1, 2, 3}));

    // Bottom-up with mirroring: the cut happens on the stored row.
    Bitmap mirrored;
    // The raw packet of three keeps pixels 1 and 2 and drops 3; 0xFF asks for a run of 128 and is
    // cut to two. The stored rows 1 2 and 4 4 then turn into 4 4 above 2 1.
    load(tga({.imageType = 10, .width = 2, .height = 2, .pixelDepth = 24, .descriptor = 0x10},
             {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0xFF, 4, 4, 4}),
         mirrored);
    EXPECT_EQ(pixelsOf(mirrored), (Bytes{4, 4, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1}));
}

// The message shows who refuses. A side of 32768 fails the header check, while 16384 x 16384 at 32
// bits passes it and is turned down by the bitmap, since it needs 1 GiB. A file with no bytes
// counts as a bad header, not as a failed read.
TEST(TGA, Refusals)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"image type 4", tga({.imageType = 4}, {1, 2, 3}), "TGA: Bad file data format: TGA::Header::check()"},
        {"colour map type 2", tga({.colorMapType = 2}, {1, 2, 3}), "TGA: Bad file data format: TGA::Header::check()"},
        {"side of 32768", tga({.width = 32768, .pixelDepth = 8}, {}),
         "TGA: Bad file data format: TGA::Header::check()"},
        {"buffer over 256 MiB", tga({.width = 16384, .height = 16384, .pixelDepth = 32}, {}),
         "Bitmap: Not enough memory"},
        {"true colour of 8 bits", tga({.pixelDepth = 8}, {1}), "TGA: Bad file data format: TGA::load(): pixelDepth not supported"},
        {"true colour of 17 bits", tga({.pixelDepth = 17}, {1, 2, 3}),
         "TGA: Bad file data format: TGA::load(): pixelDepth not supported"},
        {"colour-mapped of 16 bits", tga({.imageType = 1, .pixelDepth = 16}, {1, 2}),
         "TGA: Bad file data format: TGA::load8(): P\xEE"
         "xel depth no soportado"},
        {"map entries of 8 bits",
         tga({.colorMapType = 1, .imageType = 1, .colorMapLength = 1, .colorMapEntrySize = 8, .pixelDepth = 8}, {0, 0}),
         "TGA: Bad file data format: TGA::readHeader(): colorMapEntrySize not supported"},
        {"interleaved", tga({.pixelDepth = 24, .descriptor = 0x40}, {1, 2, 3}),
         "TGA: Bad file data format: TGA::load24(): Entrelazado no soportado"},
        {"empty file", {}, "TGA: Bad file data format: TGA::Header::check()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bitmap for each case keeps one failed load from affecting the next.
        Bitmap bitmap;
        EXPECT_FATAL(load(c.file, bitmap), c.message);
    }
}

// One side may be zero, and the other side is still kept in the bitmap. Only when both are zero
// does the bitmap refuse.
TEST(TGA, EmptyAndWidePicturesLoadAndZeroByZeroIsTheBitmapsError)
{
    Bitmap empty;
    load(tga({.width = 0, .height = 5, .descriptor = 0x10}, {}), empty); // mirrored rows of no pixel
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 5u);
    Bitmap noRows;
    load(tga({.imageType = 3, .width = 7, .height = 0, .pixelDepth = 8}, {}), noRows);
    EXPECT_EQ(noRows.width, 7u);
    EXPECT_EQ(noRows.height, 0u);

    // 20000 x 1, 24 bits, top to bottom: the last pixel keeps the file's last bytes.
    Bytes row(20000 * 3);
    // Steps of 7 modulo 256 repeat only after 256 bytes, so a shift by a byte or a pixel cannot go
    // unnoticed.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i * 7);
    Bitmap wide;
    load(tga({.width = 20000, .descriptor = 0x20}, row), wide);
    EXPECT_EQ(wide.width, 20000u);
    EXPECT_EQ(pixelsOf(wide), row);

    Bitmap none;
    EXPECT_FATAL(load(tga({.width = 0, .height = 0}, {}), none), "Bitmap: Bad constructor parameters");
}

// The function named in the message follows the reading order: load() for header and id,
// readHeader() for the colour map, then load8() or load24() for pixels. The header case has 17 of
// 18 bytes. In the run-length case the first packet fills row one and the second lacks two bytes
// of its pixel. The huge picture needs exactly 256 MiB, which the bitmap accepts, so the error
// comes from reading.
TEST(TGA, FilesThatEndEarlyAreReported)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"header", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24}, "TGA: Unable to read from: TGA::load()"},
        {"id field", tga({.idLength = 10}, {1, 2}), "TGA: Unable to read from: TGA::load()"},
        {"colour map",
         tga({.colorMapType = 1, .imageType = 1, .colorMapLength = 4, .colorMapEntrySize = 24, .pixelDepth = 8},
             {1, 2, 3}),
         "TGA: Unable to read from: TGA::readHeader()"},
        {"raw 8-bit", tga({.imageType = 3, .width = 4, .pixelDepth = 8}, {1, 2, 3}),
         "TGA: Unable to read from: TGA::load8()"},
        {"raw 24-bit", tga({.width = 2, .height = 2}, Bytes(FileRows.begin(), FileRows.end() - 1)),
         "TGA: Unable to read from: TGA::load24()"},
        {"run-length 24-bit", tga({.imageType = 10, .width = 4, .height = 2}, {0x83, 1, 2, 3, 0x83, 1}),
         "TGA: Unable to read from: TGA::load24()"},
        {"huge picture, few bytes", tga({.imageType = 3, .width = 16384, .height = 16384, .pixelDepth = 8}, {1}),
         "TGA: Unable to read from: TGA::load8()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        EXPECT_FATAL(load(c.file, bitmap), c.message);
    }
}

} // namespace
} // namespace Morvu
