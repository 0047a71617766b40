#include "gfx/PCX.h"

#include "gfx/Exception.h"
#include "gfx/PictureReader.h"

#include <cstring>
#include <vector>

namespace Morvu::PCX {
namespace {

using picture::le16;
using picture::StepReader;

constexpr size_t HeaderSize = 128;
constexpr uint8_t PaletteMarker = 12;

struct Header {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerPixel;
    uint16_t xMin, yMin, xMax, yMax;
    uint8_t palette16[48]; // R, G, B
    uint8_t numPlanes;
    uint16_t bytesPerLine;

    static Header decode(const uint8_t* raw)
    {
        Header h{raw[0], raw[1], raw[2], raw[3], le16(raw + 4), le16(raw + 6), le16(raw + 8), le16(raw + 10),
                 {}, raw[65], le16(raw + 66)};
        std::memcpy(h.palette16, raw + 16, sizeof h.palette16);
        return h;
    }

    int32_t width() const { return int32_t(xMax) - int32_t(xMin) + 1; }
    int32_t height() const { return int32_t(yMax) - int32_t(yMin) + 1; }
    size_t lineBytes() const { return size_t(bytesPerLine) * numPlanes; }
    bool onePlanar() const { return bitsPerPixel == 1; }
    int32_t bitmapCode() const { return bitsPerPixel == 8 && numPlanes == 3 ? RGB888 : Indexed8_888; }

    // Besides the accepted versions and layouts, the picture must have sides
    // that a blit can address (a maximum below its minimum, a negative side,
    // is refused too) and that the bytes of a plane line can hold. Pictures
    // of 2 or 4 bits per pixel are refused: this reader cannot decode them.
    void check() const
    {
        const bool layout = (bitsPerPixel == 1 && numPlanes >= 1 && numPlanes <= 4) ||
                            (bitsPerPixel == 8 && (numPlanes == 1 || numPlanes == 3));
        const int64_t lineCapacity = bitsPerPixel == 1 ? int64_t(bytesPerLine) * 8 : bytesPerLine;
        if (manufacturer != 10 || version != 5 || encoding != 1 || !layout ||
            !picture::sidesFit(width(), height()) || lineCapacity < width())
            fatalError(ErrorModule::PCX, ErrorCode::BadFileData, "PCX::Header::check()");
        picture::requireBufferWithinLimit(width(), height(), bitmapCode() == RGB888 ? 3 : 1);
    }
};

// Decodes one scan line of `line.size()` bytes. A run that goes past the end
// of the line is cut there; the next line starts with a fresh code.
void decodeLine(StepReader& in, std::vector<uint8_t>& line)
{
    const size_t n = line.size();
    size_t produced = 0;
    while (produced < n) {
        const uint8_t c = in.byte();
        size_t count = 1;
        uint8_t value = c;
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3F;
            value = in.byte();
        }
        count = std::min(count, n - produced);
        std::memset(line.data() + produced, value, count);
        produced += count;
    }
}

// A line of n bytes takes at least one code byte for every 63 bytes.
uint64_t minimumDataBytes(const Header& h)
{
    return uint64_t(h.height()) * ((h.lineBytes() + 62) / 63);
}

using RowConverter = void (*)(const Header& h, const uint8_t* line, uint8_t* row);

void indicesRow(const Header& h, const uint8_t* line, uint8_t* row)
{
    std::memcpy(row, line, size_t(h.width()));
}

// Planes red, green, blue to pixels of B, G, R bytes.
void threePlaneRow(const Header& h, const uint8_t* line, uint8_t* row)
{
    const uint8_t* red = line;
    const uint8_t* green = line + h.bytesPerLine;
    const uint8_t* blue = line + 2 * size_t(h.bytesPerLine);
    for (int32_t k = 0; k < h.width(); ++k, row += 3) {
        row[0] = blue[k];
        row[1] = green[k];
        row[2] = red[k];
    }
}

// Bit 7 - (k mod 8) of byte k / 8 of plane p is bit p of pixel k's index.
void bitPlaneRow(const Header& h, const uint8_t* line, uint8_t* row)
{
    for (int32_t k = 0; k < h.width(); ++k) {
        const int shift = 7 - (k & 7);
        uint8_t index = 0;
        for (int p = 0; p < h.numPlanes; ++p)
            index |= uint8_t(((line[size_t(p) * h.bytesPerLine + size_t(k >> 3)] >> shift) & 1) << p);
        row[k] = index;
    }
}

void decodeRows(StepReader& in, const Header& h, Bitmap& bitmap, RowConverter convert)
{
    std::vector<uint8_t> line(h.lineBytes());
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        decodeLine(in, line);
        if (bitmap.width > 0) // a picture without columns may have no line bytes either
            convert(h, line.data(), bitmap.pixels + size_t(y) * bitmap.pitch);
    }
}

void load8(Stream& stream, const Header& h, Bitmap& bitmap)
{
    StepReader in(stream, ErrorModule::PCX, "PCX::load8()");
    in.expect(minimumDataBytes(h));
    bitmap.create(uint32_t(h.width()), uint32_t(h.height()), Indexed8_888);
    decodeRows(in, h, bitmap, indicesRow);
    // A file that ends right after its pixels has no marker either: the end
    // (-1) is not 12.
    if (stream.getByte() != PaletteMarker)
        fatalError(ErrorModule::PCX, ErrorCode::UnknownFileData, "PCX::load8(ifstream&, Bitmap&, Header&)");
    uint8_t rgb[768];
    in.bytes(rgb, sizeof rgb);
    for (size_t i = 0; i < 256; ++i) {
        bitmap.palette[3 * i + 0] = rgb[3 * i + 2];
        bitmap.palette[3 * i + 1] = rgb[3 * i + 1];
        bitmap.palette[3 * i + 2] = rgb[3 * i + 0];
    }
}

void load24(Stream& stream, const Header& h, Bitmap& bitmap)
{
    StepReader in(stream, ErrorModule::PCX, "PCX::load24()");
    in.expect(minimumDataBytes(h));
    bitmap.create(uint32_t(h.width()), uint32_t(h.height()), RGB888);
    decodeRows(in, h, bitmap, threePlaneRow);
}

void load1(Stream& stream, const Header& h, Bitmap& bitmap)
{
    StepReader in(stream, ErrorModule::PCX, "PCX::load1()");
    in.expect(minimumDataBytes(h));
    bitmap.create(uint32_t(h.width()), uint32_t(h.height()), Indexed8_888);
    // Entries 16 to 255 are not in the file; they are left black.
    std::memset(bitmap.palette, 0, 256 * 3);
    for (size_t i = 0; i < 16; ++i) {
        bitmap.palette[3 * i + 0] = h.palette16[3 * i + 2];
        bitmap.palette[3 * i + 1] = h.palette16[3 * i + 1];
        bitmap.palette[3 * i + 2] = h.palette16[3 * i + 0];
    }
    decodeRows(in, h, bitmap, bitPlaneRow);
}

} // namespace

void load(Stream& stream, Bitmap& bitmap)
{
    uint8_t raw[HeaderSize] = {};
    const int32_t got = stream.read(raw, HeaderSize);
    const Header header = Header::decode(raw);
    header.check();
    if (got != int32_t(HeaderSize))
        fatalError(ErrorModule::PCX, ErrorCode::ReadFailed, "PCX::load()");
    if (header.onePlanar())
        load1(stream, header, bitmap);
    else if (header.numPlanes == 3)
        load24(stream, header, bitmap);
    else
        load8(stream, header, bitmap);
}

} // namespace Morvu::PCX
