// Writes the seed corpus of the reader fuzz targets: small valid pictures of
// every layout each reader takes, made with the picture writers where they
// can and by hand where they cannot (bit planes, 1- and 4-bit BMP, run-length
// 4-bit, the other row and column orders, short colour maps).
// Usage: make_corpus <corpus folder>   (see README.md)
#include "tools/writers/FileOutput.h"
#include "tools/writers/PictureWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Morvu;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The left half of each row repeats 17 times the row number, which gives run-length writers runs
// to pack; the right half steps by 29 per byte, so neighbours differ and stay literal. With a
// pitch of 9, row 2 starts with four bytes of 34, and the next is 22 * 29 + 200 = 838, stored as
// 70.
void fill(Bitmap& bitmap, uint32_t width, uint32_t height, int32_t code)
{
    bitmap.create(width, height, code);
    for (uint32_t i = 0; i < bitmap.size; ++i)
        bitmap.pixels[i] = uint8_t(i % bitmap.pitch < bitmap.pitch / 2 ? 17 * (i / bitmap.pitch) : i * 29 + 200);
    if (bitmap.palette)
        for (uint32_t i = 0; i < 768; ++i)
            bitmap.palette[i] = uint8_t(i * 5);
}

// Appends the low 16 bits, low byte first on any host, and drops the rest. put32 builds on this
// order.
void put16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Builds the 18-byte header. The leading 0 declares no image ID, so the colour map, or else the
// pixels, must follow directly.
Bytes tgaHeader(uint8_t mapType, uint8_t type, uint16_t mapLength, uint8_t entrySize, uint16_t w, uint16_t h,
                uint8_t depth, uint8_t descriptor)
{
    Bytes out{0, mapType, type, 0, 0};
    put16(out, mapLength);
    out.push_back(entrySize);
    // Covers two 16-bit fields at once, the x and y origin.
    put32(out, 0);
    put16(out, w);
    put16(out, h);
    out.push_back(depth);
    out.push_back(descriptor);
    return out;
}

Bytes pcxBitPlanes(uint8_t planes, uint16_t width, uint16_t height)
{
    // Rounds each plane's line up to an even number of bytes: 20 pixels take 4 bytes, 11 take 2.
    const uint16_t bytesPerLine = uint16_t((width + 15) / 16 * 2);
    Bytes out{10, 5, 1, 1};
    put16(out, 0);
    put16(out, 0);
    // The header stores the last column and row, not the size, hence the - 1 here and below.
    put16(out, width - 1);
    put16(out, height - 1);
    put16(out, 72);
    put16(out, 72);
    for (int i = 0; i < 48; ++i)
        out.push_back(uint8_t(i * 5));
    out.push_back(0);
    out.push_back(planes);
    put16(out, bytesPerLine);
    // The encoded data must begin at byte 128, whatever the fields above add up to.
    out.resize(128, 0);
    // Counts codes, not decoded bytes. As every fifth code expands to three bytes, the data
    // decodes to more than the picture needs, and runs can cross from one plane's line into the
    // next.
    for (uint32_t i = 0; i < uint32_t(bytesPerLine) * planes * height; ++i) {
        if (i % 5 == 0) {
            // The two top bits mark a run and the low six hold its length, here 3.
            out.push_back(0xC3);
            out.push_back(uint8_t(i * 37));
        } else {
            // The mask keeps a literal below 0xC0; a larger byte would be read as a run length.
            out.push_back(uint8_t(i * 11) & 0x3F);
        }
    }
    return out;
}

Bytes bmp(uint16_t bitCount, uint32_t compression, int32_t width, int32_t height, const Bytes& data)
{
    const uint32_t entries = bitCount == 24 ? 0 : 1u << bitCount;
    Bytes out{'B', 'M'};
    put32(out, 0);
    put32(out, 0);
    // The pixels follow 14 + 40 header bytes and the palette: 118 for 4 bits.
    put32(out, 54 + entries * 4);
    put32(out, 40);
    put32(out, uint32_t(width));
    // The cast keeps the bits of a negative height, which marks rows stored top-down.
    put32(out, uint32_t(height));
    put16(out, 1);
    put16(out, bitCount);
    put32(out, compression);
    // One of these zeros is the used-colour count, which then means the full 2^bitCount entries
    // written below.
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    for (uint32_t i = 0; i < entries; ++i)
        out.insert(out.end(), {uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 7), 0});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes pattern(size_t count)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 41 + 7);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    auto write = [&](const char* reader, const std::string& name, const Bytes& bytes) {
        fs::create_directories(root / reader);
        writers::writeFile(bytes, root / reader / name);
    };

    Bitmap indexed, rgb16, rgb24, rgb32;
    fill(indexed, 9, 5, Indexed8_888);
    fill(rgb16, 6, 3, RGB555);
    fill(rgb24, 9, 4, RGB888);
    fill(rgb32, 5, 3, ARGB8888);

    write("tga", "indexed_raw.tga", writers::encodeTGA(indexed, false));
    write("tga", "indexed_rle.tga", writers::encodeTGA(indexed, true));
    write("tga", "rgb16_rle.tga", writers::encodeTGA(rgb16, true));
    write("tga", "rgb24_raw.tga", writers::encodeTGA(rgb24, false));
    write("tga", "rgb24_rle.tga", writers::encodeTGA(rgb24, true));
    write("tga", "rgb32_raw.tga", writers::encodeTGA(rgb32, false));
    write("tga", "rgb32_rle.tga", writers::encodeTGA(rgb32, true));
    Bytes bottomUp = writers::encodeTGA(rgb24, true);
    // The pixel codes stay as encoded; only the order in which a reader places them changes.
    bottomUp[17] = 0x10; // bottom to top, right to left
    write("tga", "rgb24_rle_bottom_up_mirrored.tga", bottomUp);
    // Type 3 is raw grey; 5 x 4 pixels of one byte need exactly the 20 bytes below.
    Bytes grey = tgaHeader(0, 3, 0, 0, 5, 4, 8, 0x30);
    const Bytes greyPixels = pattern(20);
    grey.insert(grey.end(), greyPixels.begin(), greyPixels.end());
    write("tga", "grey.tga", grey);
    const struct {
        const char* name;
        uint8_t entrySize;
        uint8_t type;
    } maps[] = {{"map15.tga", 15, 1}, {"map16_rle.tga", 16, 9}, {"map32.tga", 32, 1}};
    for (const auto& m : maps) {
        Bytes file = tgaHeader(1, m.type, 4, m.entrySize, 4, 3, 8, 0);
        // Entries of 15 and 16 bits both take two bytes.
        const Bytes map = pattern(4 * (m.entrySize == 32 ? 4 : 2));
        file.insert(file.end(), map.begin(), map.end());
        // Both forms give 12 pixels with indices inside the 4-entry map. The packed one is a run
        // of 4, 4 literals, a run of 3 and 1 literal.
        const Bytes pixels = m.type == 9 ? Bytes{0x83, 1, 0x03, 0, 1, 2, 3, 0x82, 2, 0x00, 3}
                                         : Bytes{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
        file.insert(file.end(), pixels.begin(), pixels.end());
        write("tga", m.name, file);
    }

    write("pcx", "indexed.pcx", writers::encodePCX(indexed));
    write("pcx", "rgb24.pcx", writers::encodePCX(rgb24));
    write("pcx", "bits_4_planes.pcx", pcxBitPlanes(4, 20, 3));
    write("pcx", "bits_1_plane.pcx", pcxBitPlanes(1, 11, 4));

    write("bmp", "indexed_raw.bmp", writers::encodeBMP(indexed, false));
    write("bmp", "indexed_rle8.bmp", writers::encodeBMP(indexed, true));
    write("bmp", "rgb24.bmp", writers::encodeBMP(rgb24, false));
    // Rows are padded to 4 bytes: 3 pixels take 12, so two rows need 24. The next two pictures
    // need 4 bytes for each of three rows.
    write("bmp", "rgb24_top_down.bmp", bmp(24, 0, 3, -2, pattern(24)));
    write("bmp", "bits1.bmp", bmp(1, 0, 10, 3, pattern(12)));
    write("bmp", "bits4.bmp", bmp(4, 0, 5, 3, pattern(12)));
    // Five pixels alternating 1 and 2, three literals padded to two bytes, an end of line, a move
    // by one column and one line, six literals padded to four bytes, then the end of the picture.
    write("bmp", "bits4_rle4.bmp",
          bmp(4, 2, 8, 3, {5, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 1, 0, 6, 0xAB, 0xCD, 0xEF, 0x00, 0, 1}));
    // After the move, two pixels land in columns 2 and 3 of the third stored line. The run of 200
    // then overshoots the 6-pixel last line, so a reader must clip it.
    write("bmp", "bits8_rle8_moves.bmp",
          bmp(8, 1, 6, 4, {3, 9, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 7, 0, 0, 200, 4, 0, 1}));
    return 0;
}
