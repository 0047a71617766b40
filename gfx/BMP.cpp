#include "gfx/BMP.h"

#include "gfx/Exception.h"
#include "gfx/PictureReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Morvu::BMP {
namespace {

using picture::le16;
using picture::le32;
using picture::StepReader;

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t PaletteEntries = 256;

enum Compression : uint32_t { Raw = 0, RunLength8 = 1, RunLength4 = 2 };

[[noreturn]] void refuse(const char* text)
{
    fatalError(ErrorModule::BMP, ErrorCode::BadFileData, text);
}

struct FileHeader {
    uint16_t bfType;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;

    static FileHeader decode(const uint8_t* raw)
    {
        return FileHeader{le16(raw), le16(raw + 6), le16(raw + 8), le32(raw + 10)};
    }

    void check() const
    {
        if (bfType != 0x4D42 || bfReserved1 != 0 || bfReserved2 != 0)
            refuse("BMP::(file)Header::check()");
    }
};

// Only the 40-byte layout is read; any other size (the 16-byte one among
// them) is refused.
struct InfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; // negative: rows stored top-down
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biClrUsed;

    // `raw` holds the whole 40 bytes, starting with biSize.
    static InfoHeader decode(const uint8_t* raw)
    {
        return InfoHeader{le32(raw),      int32_t(le32(raw + 4)), int32_t(le32(raw + 8)), le16(raw + 12),
                          le16(raw + 14), le32(raw + 16),         le32(raw + 32)};
    }

    bool topDown() const { return biHeight < 0; }
    int64_t width() const { return biWidth; }
    int64_t height() const { return biHeight < 0 ? -int64_t(biHeight) : biHeight; }
    int32_t bitmapCode() const { return biBitCount == 24 ? RGB888 : Indexed8_888; }

    void check() const
    {
        const bool depth = biBitCount == 1 || biBitCount == 4 || biBitCount == 8 || biBitCount == 24;
        if (biSize != InfoHeaderSize || biPlanes != 1 || !depth || biCompression > RunLength4 ||
            !picture::sidesFit(width(), height()))
            refuse("BMP::(info)Header::check()");
        picture::requireBufferWithinLimit(width(), height(), biBitCount == 24 ? 3 : 1);
    }
};

struct Picture {
    FileHeader file;
    InfoHeader info;
    int32_t start; // stream position of the file header
};

// Maps the n-th row stored in the file to its bitmap row.
uint8_t* rowFor(Bitmap& bitmap, const InfoHeader& info, int64_t stored)
{
    const int64_t y = info.topDown() ? stored : int64_t(bitmap.height) - 1 - stored;
    return bitmap.pixels + size_t(y) * bitmap.pitch;
}

// n = biClrUsed, or 2^biBitCount when 0; entries of B, G, R and an unused
// byte. Only 256 entries fit; the rest is passed over by the seek to the
// pixels. Entries the file does not give stay black.
void readPalette(StepReader& in, const InfoHeader& info, uint8_t* palette)
{
    const uint32_t entries = info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount;
    const uint32_t kept = std::min(entries, PaletteEntries);
    uint8_t quads[PaletteEntries * 4];
    in.bytes(quads, size_t(kept) * 4);
    for (uint32_t i = 0; i < kept; ++i)
        std::memcpy(palette + 3 * i, quads + 4 * i, 3);
}

void seekToPixels(StepReader& in, const Picture& p)
{
    const int64_t offset = int64_t(std::max(p.start, 0)) + p.file.bfOffBits;
    if (offset > INT32_MAX || in.stream().seek(int32_t(offset), SeekStart) != 0)
        in.fail();
}

// --- raw rows ---------------------------------------------------------------

using RowUnpacker = void (*)(const uint8_t* stored, uint8_t* row, uint32_t width);

void unpack1(const uint8_t* stored, uint8_t* row, uint32_t width)
{
    for (uint32_t k = 0; k < width; ++k)
        row[k] = (stored[k >> 3] >> (7 - (k & 7))) & 1;
}

void unpack4(const uint8_t* stored, uint8_t* row, uint32_t width)
{
    for (uint32_t k = 0; k < width; ++k)
        row[k] = k & 1 ? stored[k >> 1] & 0x0F : stored[k >> 1] >> 4;
}

void copy8(const uint8_t* stored, uint8_t* row, uint32_t width)
{
    std::memcpy(row, stored, width);
}

void copy24(const uint8_t* stored, uint8_t* row, uint32_t width)
{
    std::memcpy(row, stored, size_t(width) * 3); // B, G, R is the order of code 321
}

// Every stored row takes a multiple of 4 bytes.
void readRawRows(StepReader& in, const InfoHeader& info, Bitmap& bitmap, RowUnpacker unpack)
{
    const size_t storedBytes = ((size_t(bitmap.width) * info.biBitCount + 31) / 32) * 4;
    if (storedBytes == 0)
        return; // no column: the rows hold no byte
    std::vector<uint8_t> stored(storedBytes);
    for (int64_t n = 0; n < bitmap.height; ++n) {
        in.bytes(stored.data(), storedBytes);
        unpack(stored.data(), rowFor(bitmap, info, n), bitmap.width);
    }
}

uint64_t rawDataBytes(const InfoHeader& info)
{
    return ((uint64_t(info.width()) * info.biBitCount + 31) / 32) * 4 * uint64_t(info.height());
}

// --- run-length codes -------------------------------------------------------

// Writes pixels of one stored line; those outside the bitmap are dropped.
class LineWriter {
public:
    LineWriter(Bitmap& bitmap, const InfoHeader& info) : bitmap_(bitmap), info_(info) {}

    bool inside() const { return line < int64_t(bitmap_.height); }
    void put(int64_t column, uint8_t index)
    {
        if (column >= 0 && column < int64_t(bitmap_.width) && inside())
            rowFor(bitmap_, info_, line)[column] = index;
    }
    void fill(int64_t column, int64_t count, uint8_t index)
    {
        const int64_t end = std::min(column + count, int64_t(bitmap_.width));
        if (column < end && inside())
            std::memset(rowFor(bitmap_, info_, line) + column, index, size_t(end - column));
    }

    int64_t line = 0; // counted from the first stored line

private:
    Bitmap& bitmap_;
    const InfoHeader& info_;
};

uint8_t nibble(uint8_t byte, int64_t i)
{
    return i & 1 ? byte & 0x0F : byte >> 4;
}

// Codes (count, value): a run of count pixels; 0 0 end of line; 0 1 end of
// picture; 0 2 dx dy a move; 0 n (n >= 3) n literal pixels. 8-bit literals
// are padded to a 16-bit boundary; 4-bit ones are read in 16-bit units.
//
// A code that leaves x - 1 > width ends the line by itself. Common encoders
// write every row at its padded width (a multiple of 4 bytes) and then an end
// of line, so an end of line right after such an implicit end belongs to the
// same row and must not skip a second line.
void decodeRunLength(StepReader& in, const InfoHeader& info, Bitmap& bitmap, bool fourBit)
{
    LineWriter out(bitmap, info);
    const int64_t width = bitmap.width;
    int64_t x = 0;
    bool lineEndedByWidth = false;
    while (out.inside()) {
        const uint8_t count = in.byte();
        const uint8_t value = in.byte();
        const bool endOfLineAlreadyTaken = lineEndedByWidth;
        lineEndedByWidth = false;
        if (count > 0) {
            if (fourBit)
                for (int64_t i = 0; i < count; ++i)
                    out.put(x + i, nibble(value, i));
            else
                out.fill(x, count, value);
            x += count;
        } else if (value == 0) {
            if (!endOfLineAlreadyTaken) {
                x = 0;
                ++out.line;
            }
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += in.byte();
            out.line += in.byte();
        } else if (fourBit) {
            uint8_t literal[128];
            in.bytes(literal, size_t((value + 3) / 4) * 2);
            for (int64_t i = 0; i < value; ++i)
                out.put(x + i, nibble(literal[i >> 1], i));
            x += value;
        } else {
            for (int64_t i = 0; i < value; ++i)
                out.put(x + i, in.byte());
            if (value & 1)
                in.byte();
            x += value;
        }
        if (x - 1 > width) {
            x = 0;
            ++out.line;
            lineEndedByWidth = true;
        }
    }
}

// --- loaders ----------------------------------------------------------------

struct Loader {
    const char* step;
    const char* compressionRefusal;
    bool acceptsRunLength8;
    bool acceptsRunLength4;
    RowUnpacker unpack;
};

const Loader& loaderFor(uint16_t bitCount)
{
    static const Loader load1{"BMP::load1()", "BMP::load1(): Compression type not supported", false, false, unpack1};
    static const Loader load4{"BMP::load4()", "BMP::load4(): Compression type not supported", false, true, unpack4};
    static const Loader load8{"BMP::load8()", "BMP::load8(): Compression type not supported", true, false, copy8};
    static const Loader load24{"BMP::load24()", "BMP::load24(): Compression type not supported", false, false,
                               copy24};
    switch (bitCount) {
    case 1: return load1;
    case 4: return load4;
    case 8: return load8;
    case 24: return load24;
    default: refuse("BMP::load(Stream&, Bitmap&)");
    }
}

void loadPixels(Stream& stream, const Picture& p, Bitmap& bitmap)
{
    const Loader& loader = loaderFor(p.info.biBitCount);
    const uint32_t compression = p.info.biCompression;
    if ((compression == RunLength8 && !loader.acceptsRunLength8) ||
        (compression == RunLength4 && !loader.acceptsRunLength4))
        refuse(loader.compressionRefusal);
    StepReader in(stream, ErrorModule::BMP, loader.step);
    const bool indexed = p.info.biBitCount != 24;
    // The palette is read before the bitmap exists, so a picture refused on
    // the way never costs its buffer.
    uint8_t palette[PaletteEntries * 3] = {};
    if (indexed)
        readPalette(in, p.info, palette);
    seekToPixels(in, p);
    if (compression == Raw)
        in.expect(rawDataBytes(p.info));
    bitmap.create(uint32_t(p.info.width()), uint32_t(p.info.height()), p.info.bitmapCode());
    if (indexed)
        std::memcpy(bitmap.palette, palette, sizeof palette);
    if (compression == Raw)
        readRawRows(in, p.info, bitmap, loader.unpack);
    else
        decodeRunLength(in, p.info, bitmap, compression == RunLength4);
}

} // namespace

void load(Stream& stream, Bitmap& bitmap)
{
    Picture p{};
    p.start = stream.tell();
    uint8_t fileRaw[FileHeaderSize] = {};
    uint8_t infoRaw[InfoHeaderSize] = {};
    bool complete = stream.read(fileRaw, FileHeaderSize) == int32_t(FileHeaderSize);
    complete = stream.read(infoRaw, 4) == 4 && complete;
    if (le32(infoRaw) == InfoHeaderSize)
        complete = stream.read(infoRaw + 4, InfoHeaderSize - 4) == int32_t(InfoHeaderSize - 4) && complete;
    p.file = FileHeader::decode(fileRaw);
    p.info = InfoHeader::decode(infoRaw);
    p.file.check();
    p.info.check();
    if (!complete)
        fatalError(ErrorModule::BMP, ErrorCode::ReadFailed, "BMP::load(Stream&, Bitmap&)");
    loadPixels(stream, p, bitmap);
}

} // namespace Morvu::BMP
