/*
 * Encodes bitmaps as TGA, PCX or BMP bytes and writes them to files. Each encoder first rejects
 * colour formats it cannot store, then appends a header, palette and rows to a byte buffer; BMP
 * encodes its rows first because its header holds their size. The run-length helpers work on one
 * row or plane line at a time, so no packet crosses a row. The file functions finish encoding
 * before they create folders or open anything, so a rejected bitmap leaves the disk untouched.
 */
#include "tools/writers/PictureWriter.h"

#include "gfx/Exception.h"
#include "tools/writers/FileOutput.h"

#include <algorithm>
#include <system_error>

namespace Morvu::writers {
namespace {

// Little-endian output buffer. Values are cut to the width of the field without a check, so the
// encoders must test ranges themselves, as TGA and PCX do for their 16-bit sides.
class Bytes {
public:
    void u8(uint32_t v) { out.push_back(uint8_t(v)); }
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void append(const uint8_t* data, size_t count) { out.insert(out.end(), data, data + count); }
    void zeros(size_t count) { out.insert(out.end(), count, 0); }

    std::vector<uint8_t> out;
};

// Being noreturn, it lets encodeTGA leave depth and kind unset in the default case of its switch.
[[noreturn]] void unsupported(const char* text)
{
    fatalError(ErrorModule::None, ErrorCode::Custom, text);
}

// The pitch is the distance between rows in bytes and may exceed the pixel bytes. The widening to
// size_t comes before the multiplication, so large pictures do not overflow 32 bits.
const uint8_t* rowOf(const Bitmap& bitmap, uint32_t y)
{
    return bitmap.pixels + size_t(y) * bitmap.pitch;
}

// --- TGA ----------------------------------------------------------------------

// Run-length packets of one row: a run of 2 to 128 equal pixels is one pixel
// behind a head byte 0x80 | (n - 1); other pixels go in raw packets of up to
// 128 behind a head byte n - 1. Packets never cross rows.
void tgaRunLengthRow(Bytes& out, const uint8_t* row, uint32_t width, uint32_t b)
{
    // Compares whole pixels of b bytes, given by pixel index rather than byte offset.
    auto same = [&](uint32_t i, uint32_t j) { return std::equal(row + i * b, row + i * b + b, row + j * b); };
    uint32_t x = 0;
    while (x < width) {
        uint32_t run = 1;
        // The limit of 128 makes n - 1 fit the low seven bits of the head byte.
        while (x + run < width && run < 128 && same(x, x + run))
            ++run;
        if (run >= 2) {
            out.u8(0x80 | (run - 1));
            out.append(row + x * b, b);
            x += run;
            continue;
        }
        uint32_t raw = 1;
        // A raw packet stops just before two equal pixels, leaving them to start a run. Pixels A B
        // C C C become 01 A B, then 82 C.
        while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
            ++raw;
        out.u8(raw - 1);
        out.append(row + x * b, size_t(raw) * b);
        x += raw;
    }
}

// --- PCX ----------------------------------------------------------------------

// One plane line: runs of up to 63 bytes as 0xC0 | n, value; a single byte
// below 0xC0 as itself.
void pcxEncodePlane(Bytes& out, const uint8_t* line, size_t count)
{
    size_t x = 0;
    while (x < count) {
        size_t run = 1;
        // The count has six bits, hence 63: seventy bytes of value 7 become FF 07 C7 07.
        while (x + run < count && run < 63 && line[x + run] == line[x])
            ++run;
        // A lone byte of 0xC0 or more would read as a run count, so it is written as a run of one:
        // C5 becomes C1 C5.
        if (run == 1 && line[x] < 0xC0) {
            out.u8(line[x]);
        } else {
            out.u8(0xC0 | uint32_t(run));
            out.u8(line[x]);
        }
        x += run;
    }
}

// --- BMP ----------------------------------------------------------------------

// One row of 8-bit run-length codes: runs of equal pixels as (n, value);
// stretches of 3 or more unequal pixels as literals (0, n, bytes, padding to
// 16 bits); shorter ones as runs of one.
void bmpRunLengthRow(Bytes& out, const uint8_t* row, uint32_t width)
{
    uint32_t x = 0;
    while (x < width) {
        uint32_t run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out.u8(run);
            out.u8(row[x]);
            x += run;
            continue;
        }
        uint32_t literal = 1;
        // As in TGA, the stretch ends before the next equal pair, so that the pair is coded as a
        // run.
        while (x + literal < width && literal < 255 &&
               !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1]))
            ++literal;
        // After a zero byte, the values 0, 1 and 2 are escape codes (end of line, end of picture,
        // move), so a literal needs at least 3 pixels. The row 5 6 7 7 becomes 01 05 01 06 02 07.
        if (literal < 3) {
            for (uint32_t i = 0; i < literal; ++i) {
                out.u8(1);
                out.u8(row[x + i]);
            }
        } else {
            out.u8(0);
            out.u8(literal);
            out.append(row + x, literal);
            // The padding byte is not included in the count: pixels 1 2 3 become 00 03 01 02 03
            // 00.
            if (literal & 1)
                out.u8(0);
        }
        x += literal;
    }
}

} // namespace

std::vector<uint8_t> encodeTGA(const Bitmap& bitmap, bool runLength)
{
    const int32_t code = bitmap.format.code;
    uint32_t depth;
    uint8_t kind;
    switch (code) {
    case Indexed8_888: depth = 8, kind = 1; break;
    case RGB555: depth = 16, kind = 2; break;
    case RGB888: depth = 24, kind = 2; break;
    case ARGB8888: depth = 32, kind = 2; break;
    default: unsupported("encodeTGA(): colour format not supported");
    }
    // Both sides go into 16-bit header fields and would otherwise be cut.
    if (bitmap.width > 0xFFFF || bitmap.height > 0xFFFF)
        unsupported("encodeTGA(): picture too large");
    const bool mapped = kind == 1;
    const uint32_t b = depth / 8;
    Bytes out;
    out.u8(0);                                   // idLength
    out.u8(mapped ? 1 : 0);                      // colorMapType
    // Bit 3 marks run-length data, turning type 1 into 9 and type 2 into 10.
    out.u8(kind | (runLength ? 8 : 0));          // imageType
    out.u16(0);                                  // colorMapFirstEntry
    out.u16(mapped ? 256 : 0);                   // colorMapLength
    out.u8(mapped ? 24 : 0);                     // colorMapEntrySize
    out.u16(0);                                  // xOrigin
    out.u16(0);                                  // yOrigin
    out.u16(bitmap.width);
    out.u16(bitmap.height);
    out.u8(depth);
    out.u8(0x20 | (depth == 32 ? 8 : 0));        // top to bottom; alpha bits
    if (mapped)
        out.append(bitmap.palette, 256 * 3);     // B, G, R like the palette
    // Rows are taken by width, not pitch, so padding in the bitmap does not reach the file.
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        if (runLength)
            tgaRunLengthRow(out, rowOf(bitmap, y), bitmap.width, b);
        else
            out.append(rowOf(bitmap, y), size_t(bitmap.width) * b);
    }
    return std::move(out.out);
}

std::vector<uint8_t> encodePCX(const Bitmap& bitmap)
{
    const int32_t code = bitmap.format.code;
    if (code != Indexed8_888 && code != RGB888)
        unsupported("encodePCX(): colour format not supported");
    if (bitmap.width > 0xFFFF || bitmap.height > 0xFFFF)
        unsupported("encodePCX(): picture too large");
    const uint32_t planes = code == RGB888 ? 3 : 1;
    // A width of 5 gives 6 bytes per plane line.
    const uint32_t bytesPerLine = (bitmap.width + 1) & ~1u; // even, as readers expect
    Bytes out;
    out.u8(10);
    out.u8(5);
    out.u8(1);
    out.u8(8);
    out.u16(0);
    out.u16(0);
    // PCX stores the last column and row, both inclusive, instead of a size.
    out.u16(bitmap.width - 1);
    out.u16(bitmap.height - 1);
    out.u16(72);
    out.u16(72);
    out.zeros(48); // palette16
    out.u8(0);
    out.u8(planes);
    out.u16(bytesPerLine);
    out.u16(1); // paletteInfo: colour
    // Fills the header up to its fixed 128 bytes; pixel data starts right after.
    out.zeros(58);
    // One buffer serves all lines. Just the first width bytes are overwritten, so the padding byte
    // of an odd width stays zero.
    std::vector<uint8_t> plane(bytesPerLine, 0);
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* row = rowOf(bitmap, y);
        for (uint32_t p = 0; p < planes; ++p) {
            // Planes red, green, blue from pixels of B, G, R bytes.
            for (uint32_t x = 0; x < bitmap.width; ++x)
                plane[x] = planes == 1 ? row[x] : row[x * 3 + (2 - p)];
            // Each plane line is encoded by itself, padding included, so runs end at plane and row
            // borders.
            pcxEncodePlane(out, plane.data(), plane.size());
        }
    }
    // Readers look for the marker 12 exactly 769 bytes before the end of the file, so nothing may
    // be appended after the palette. Its entries are R, G, B, while the bitmap keeps B, G, R.
    if (planes == 1) {
        out.u8(12);
        for (uint32_t i = 0; i < 256; ++i) {
            out.u8(bitmap.palette[3 * i + 2]);
            out.u8(bitmap.palette[3 * i + 1]);
            out.u8(bitmap.palette[3 * i + 0]);
        }
    }
    return std::move(out.out);
}

std::vector<uint8_t> encodeBMP(const Bitmap& bitmap, bool runLength)
{
    const int32_t code = bitmap.format.code;
    if (code != Indexed8_888 && code != RGB888)
        unsupported("encodeBMP(): colour format not supported");
    const bool indexed = code == Indexed8_888;
    if (runLength && !indexed)
        unsupported("encodeBMP(): run-length needs an 8-bit bitmap");
    const uint32_t bitCount = indexed ? 8 : 24;
    // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
    // or 16 bytes.
    const uint32_t storedRow = ((bitmap.width * bitCount + 31) / 32) * 4;

    // Encoded ahead of the header, since run-length data has no size that could be computed
    // beforehand.
    Bytes data;
    for (uint32_t n = 0; n < bitmap.height; ++n) {
        const uint8_t* row = rowOf(bitmap, bitmap.height - 1 - n); // bottom-up
        if (runLength) {
            bmpRunLengthRow(data, row, bitmap.width);
            data.u8(0);
            // The pair 0, 0 ends a row and 0, 1 ends the picture; the last row gets the second in
            // place of the first.
            data.u8(n + 1 == bitmap.height ? 1 : 0); // end of picture after the last row
        } else {
            data.append(row, bitmap.pitch);
            data.zeros(storedRow - bitmap.pitch);
        }
    }

    const uint32_t paletteBytes = indexed ? 256 * 4 : 0;
    // File header, info header and palette: 14 + 40 + 1024 = 1078 for 8-bit pictures, 54 for
    // 24-bit ones.
    const uint32_t offBits = 14 + 40 + paletteBytes;
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(offBits + uint32_t(data.out.size()));
    out.u16(0);
    out.u16(0);
    out.u32(offBits);
    out.u32(40);
    out.u32(bitmap.width);
    // A positive height tells readers that the rows are stored bottom-up.
    out.u32(bitmap.height);
    out.u16(1);
    out.u16(bitCount);
    out.u32(runLength ? 1 : 0);
    out.u32(uint32_t(data.out.size()));
    out.u32(2835); // 72 dpi
    out.u32(2835);
    out.u32(indexed ? 256 : 0);
    out.u32(0);
    // BMP palette entries are four bytes, B, G, R and a zero, so the three-byte entries cannot be
    // copied as one block.
    for (uint32_t i = 0; indexed && i < 256; ++i) {
        out.append(bitmap.palette + 3 * i, 3);
        out.u8(0);
    }
    out.append(data.out.data(), data.out.size());
    return std::move(out.out);
}

namespace {

// A folder that cannot be made shows up as the file's own failure.
void writeIntoFolders(const std::vector<uint8_t>& bytes, const std::filesystem::path& path)
{
    std::error_code ignored;
    // A bare file name has an empty parent path, so there is nothing to create.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    writeFile(bytes, path);
}

} // namespace

void writeTGA(const Bitmap& bitmap, const std::filesystem::path& path, bool runLength)
{
    writeIntoFolders(encodeTGA(bitmap, runLength), path);
}

void writePCX(const Bitmap& bitmap, const std::filesystem::path& path)
{
    writeIntoFolders(encodePCX(bitmap), path);
}

void writeBMP(const Bitmap& bitmap, const std::filesystem::path& path, bool runLength)
{
    writeIntoFolders(encodeBMP(bitmap, runLength), path);
}

} // namespace Morvu::writers
