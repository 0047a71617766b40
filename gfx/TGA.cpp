#include "gfx/TGA.h"

#include "gfx/Exception.h"
#include "gfx/PictureReader.h"

#include <algorithm>
#include <cstring>

namespace Morvu::TGA {
namespace {

using picture::le16;
using picture::StepReader;

constexpr size_t HeaderSize = 18;
constexpr uint32_t PaletteEntries = 256;

[[noreturn]] void refuse(const char* text)
{
    fatalError(ErrorModule::TGA, ErrorCode::BadFileData, text);
}

// 15-bit entries and pixels take two bytes, like 16-bit ones.
uint32_t bytesFor(uint8_t bits)
{
    return bits == 15 ? 2 : bits / 8;
}

struct Header {
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint16_t colorMapFirstEntry; // not used: the map always fills the palette from 0
    uint16_t colorMapLength;
    uint8_t colorMapEntrySize;
    uint16_t width;
    uint16_t height;
    uint8_t pixelDepth;
    uint8_t imageDescriptor;

    static Header decode(const uint8_t* raw)
    {
        return Header{raw[0],       raw[1],       raw[2],       le16(raw + 3), le16(raw + 5), raw[7],
                      le16(raw + 12), le16(raw + 14), raw[16], raw[17]};
    }

    int kind() const { return imageType & 7; }
    bool runLength() const { return imageType & 8; }
    bool topToBottom() const { return imageDescriptor & 0x20; }
    bool rightToLeft() const { return imageDescriptor & 0x10; }
    uint32_t entryBytes() const { return bytesFor(colorMapEntrySize); }
    uint32_t mapBytes() const { return entryBytes() * colorMapLength; }
    // Bytes per pixel of the bitmap the picture becomes.
    uint32_t bitmapPixelBytes() const { return kind() == 2 ? std::max<uint32_t>(1, bytesFor(pixelDepth)) : 1; }

    void check() const
    {
        const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                               imageType == 10 || imageType == 11;
        if (colorMapType > 1 || !knownType || !picture::sidesFit(width, height))
            refuse("TGA::Header::check()");
        picture::requireBufferWithinLimit(width, height, bitmapPixelBytes());
    }
};

// Fills a row of `count` pixels of `b` bytes with one pixel.
void fillPixels(uint8_t* row, uint32_t count, const uint8_t* pixel, uint32_t b)
{
    if (b == 1) {
        std::memset(row, pixel[0], count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, row += b)
        std::memcpy(row, pixel, b);
}

// One row of run-length packets. A packet that runs past the row's end is
// cut there (a raw packet's surplus pixels are read and dropped); the next row
// starts with a fresh packet.
void decodeRunLengthRow(StepReader& in, uint8_t* row, uint32_t width, uint32_t b)
{
    uint32_t x = 0;
    while (x < width) {
        const uint8_t head = in.byte();
        const uint32_t count = (head & 0x7Fu) + 1;
        const uint32_t kept = std::min(count, width - x);
        if (head & 0x80) {
            uint8_t pixel[4];
            in.bytes(pixel, b);
            fillPixels(row + size_t(x) * b, kept, pixel, b);
        } else {
            in.bytes(row + size_t(x) * b, size_t(kept) * b);
            in.skip(uint64_t(count - kept) * b);
        }
        x += kept;
    }
}

void mirrorRow(uint8_t* row, uint32_t width, uint32_t b)
{
    if (width < 2)
        return;
    uint8_t swap[4];
    for (uint32_t left = 0, right = width - 1; left < right; ++left, --right) {
        std::memcpy(swap, row + size_t(left) * b, b);
        std::memcpy(row + size_t(left) * b, row + size_t(right) * b, b);
        std::memcpy(row + size_t(right) * b, swap, b);
    }
}

// The fewest bytes the pixel data can take: every packet covers at most 128
// pixels and holds at least one pixel after its head byte.
uint64_t minimumDataBytes(const Header& h, uint32_t b)
{
    if (!h.runLength())
        return uint64_t(h.width) * h.height * b;
    const uint64_t packetsPerRow = (uint64_t(h.width) + 127) / 128;
    return uint64_t(h.height) * packetsPerRow * (1 + b);
}

// Reads the pixel data into the created bitmap; file row i goes to bitmap row
// i when stored top to bottom, else to row height-1-i, so the bitmap always
// ends up top row first; rows stored right to left are mirrored.
void readPixels(StepReader& in, const Header& h, Bitmap& bitmap, uint32_t b)
{
    const size_t rowBytes = size_t(h.width) * b;
    for (uint32_t i = 0; i < h.height; ++i) {
        const uint32_t y = h.topToBottom() ? i : h.height - 1 - i;
        uint8_t* row = bitmap.pixels + y * rowBytes;
        if (h.runLength())
            decodeRunLengthRow(in, row, h.width, b);
        else
            in.bytes(row, rowBytes);
        if (h.rightToLeft())
            mirrorRow(row, h.width, b);
    }
}

void writeGreyRamp(uint8_t* palette)
{
    for (uint32_t i = 0; i < PaletteEntries; ++i)
        std::memset(palette + 3 * i, int(i), 3);
}

// The colour map into a palette of B, G, R bytes; only the first 256 entries
// fit, the rest is skipped.
void readHeader(Stream& stream, const Header& h, uint8_t* palette)
{
    if (h.mapBytes() == 0 || h.colorMapType == 0) {
        writeGreyRamp(palette);
        return;
    }
    const uint32_t size = h.colorMapEntrySize;
    if (size != 15 && size != 16 && size != 24 && size != 32)
        refuse("TGA::readHeader(): colorMapEntrySize not supported");
    StepReader in(stream, ErrorModule::TGA, "TGA::readHeader()");
    const uint32_t entryBytes = h.entryBytes();
    const uint32_t kept = std::min<uint32_t>(h.colorMapLength, PaletteEntries);
    uint8_t map[PaletteEntries * 4];
    in.bytes(map, size_t(kept) * entryBytes);
    in.skip(uint64_t(h.colorMapLength - kept) * entryBytes);
    for (uint32_t i = 0; i < kept; ++i) {
        const uint8_t* entry = map + i * entryBytes;
        uint8_t* out = palette + 3 * i;
        if (entryBytes == 2) {
            const uint16_t w = le16(entry);
            out[0] = uint8_t((w & 0x1F) << 3);
            out[1] = uint8_t(((w >> 5) & 0x1F) << 3);
            out[2] = uint8_t(((w >> 10) & 0x1F) << 3);
        } else {
            std::memcpy(out, entry, 3); // B, G, R; a fourth byte is dropped
        }
    }
}

void load8(Stream& stream, const Header& h, Bitmap& bitmap)
{
    if (h.pixelDepth != 8)
        refuse("TGA::load8(): P\xEE"
               "xel depth no soportado");
    uint8_t palette[PaletteEntries * 3] = {};
    readHeader(stream, h, palette);
    StepReader in(stream, ErrorModule::TGA, "TGA::load8()");
    in.expect(minimumDataBytes(h, 1));
    bitmap.create(h.width, h.height, Indexed8_888);
    std::memcpy(bitmap.palette, palette, sizeof palette);
    readPixels(in, h, bitmap, 1);
}

void load24(Stream& stream, const Header& h, Bitmap& bitmap, int32_t code)
{
    const uint32_t b = bytesFor(h.pixelDepth);
    if (h.imageDescriptor & 0xC0)
        refuse("TGA::load24(): Entrelazado no soportado");
    StepReader in(stream, ErrorModule::TGA, "TGA::load24()");
    // The map of a true-colour picture is skipped whatever its type says.
    in.skip(h.mapBytes());
    in.expect(minimumDataBytes(h, b));
    bitmap.create(h.width, h.height, code);
    readPixels(in, h, bitmap, b);
}

int32_t trueColorCode(uint8_t pixelDepth)
{
    switch (pixelDepth) {
    case 15:
    case 16: return RGB555; // the top attribute bit stays as read
    case 24: return RGB888;
    case 32: return ARGB8888;
    default: refuse("TGA::load(): pixelDepth not supported");
    }
}

} // namespace

void load(Stream& stream, Bitmap& bitmap)
{
    uint8_t raw[HeaderSize] = {};
    const int32_t got = stream.read(raw, HeaderSize);
    const Header header = Header::decode(raw);
    header.check();
    StepReader in(stream, ErrorModule::TGA, "TGA::load()");
    if (got != int32_t(HeaderSize))
        in.fail();
    in.skip(header.idLength);
    if (header.kind() == 2)
        load24(stream, header, bitmap, trueColorCode(header.pixelDepth));
    else
        load8(stream, header, bitmap);
}

} // namespace Morvu::TGA
