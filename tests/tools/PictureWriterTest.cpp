/*
 * Tests the TGA, PCX and BMP encoders by reading their output back with the program's own loaders
 * and comparing format, size, pixels and palette. The round trip runs in memory for each format
 * and size, and once more through real files. Further tests bound the size of run-length output
 * and check that unsupported input ends in the expected fatal error. fillPicture() and
 * expectSame() are the two ends of both round trips.
 */
#include "tools/writers/PictureWriter.h"

#include "gfx/BMP.h"
#include "gfx/MemoryStream.h"
#include "gfx/PCX.h"
#include "gfx/TGA.h"
#include "tests/support/FatalError.h"
#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Morvu::writers {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A picture with runs long and short, repeated pixels across rows and, for
// the indexed ones, byte values with both top bits set (which PCX must code
// as runs) and a full palette.
void fillPicture(Bitmap& bitmap, uint32_t width, uint32_t height, int32_t code)
{
    bitmap.create(width, height, code);
    for (uint32_t i = 0; i < bitmap.size; ++i) {
        // x counts bytes within a row, not pixels. The left half of each row holds one value, a
        // long run: 200 in row 0, 237 in row 1, then 274 wrapped to 18 in row 2. The right half
        // varies from byte to byte.
        const uint32_t x = i % bitmap.pitch, y = i / bitmap.pitch;
        bitmap.pixels[i] = x < bitmap.pitch / 2 ? uint8_t(y * 37 + 200) : uint8_t(x * 13 + y * 5 + (x % 3) * 90);
    }
    // Formats without a palette leave the pointer null. The values wrap at 256, and since 7 is
    // odd, any 256 consecutive bytes are all different, so a shifted or swapped entry shows.
    if (bitmap.palette)
        for (uint32_t i = 0; i < 256 * 3; ++i)
            bitmap.palette[i] = uint8_t(i * 7 + 3);
}

using Reader = void (*)(Stream&, Bitmap&);

// The assertions leave this function at the first mismatch, so the raw ranges are compared only
// when format and size agree. They do not stop the calling test, which goes on to its next case.
void expectSame(const Bitmap& read, const Bitmap& original)
{
    ASSERT_EQ(read.format.code, original.format.code);
    ASSERT_EQ(read.width, original.width);
    ASSERT_EQ(read.height, original.height);
    EXPECT_EQ(Bytes(read.pixels, read.pixels + read.size), Bytes(original.pixels, original.pixels + original.size));
    if (original.palette) {
        EXPECT_EQ(Bytes(read.palette, read.palette + 768), Bytes(original.palette, original.palette + 768));
    }
}

TEST(PictureWriter, EveryWrittenPictureReadsBackUnchanged)
{
    // Encoder and loader are plain function pointers. The lambdas capture nothing, so they convert
    // to one, and they fix the run-length flag that encodePCX does not have.
    struct Case {
        const char* what;
        int32_t code;
        Bytes (*encode)(const Bitmap&);
        Reader read;
    };
    const Case cases[] = {
        {"TGA indexed", Indexed8_888, [](const Bitmap& b) { return encodeTGA(b, false); }, TGA::load},
        {"TGA indexed, run-length", Indexed8_888, [](const Bitmap& b) { return encodeTGA(b, true); }, TGA::load},
        {"TGA 16-bit, run-length", RGB555, [](const Bitmap& b) { return encodeTGA(b, true); }, TGA::load},
        {"TGA 24-bit", RGB888, [](const Bitmap& b) { return encodeTGA(b, false); }, TGA::load},
        {"TGA 24-bit, run-length", RGB888, [](const Bitmap& b) { return encodeTGA(b, true); }, TGA::load},
        {"TGA 32-bit", ARGB8888, [](const Bitmap& b) { return encodeTGA(b, false); }, TGA::load},
        {"TGA 32-bit, run-length", ARGB8888, [](const Bitmap& b) { return encodeTGA(b, true); }, TGA::load},
        {"PCX indexed", Indexed8_888, encodePCX, PCX::load},
        {"PCX 24-bit", RGB888, encodePCX, PCX::load},
        {"BMP indexed", Indexed8_888, [](const Bitmap& b) { return encodeBMP(b, false); }, BMP::load},
        {"BMP indexed, run-length", Indexed8_888, [](const Bitmap& b) { return encodeBMP(b, true); }, BMP::load},
        {"BMP 24-bit", RGB888, [](const Bitmap& b) { return encodeBMP(b, false); }, BMP::load},
    };
    // Odd and even widths, a single pixel, and rows longer than a TGA packet.
    const uint32_t sizes[][2] = {{1, 1}, {7, 3}, {8, 2}, {300, 4}};
    for (const Case& c : cases) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            // Both bitmaps are new for each case, so nothing from an earlier format or size can
            // hide a loader's omission.
            Bitmap original;
            fillPicture(original, size[0], size[1], c.code);
            MemoryStream stream(c.encode(original));
            Bitmap read;
            EXPECT_NO_FATAL(c.read(stream, read));
            expectSame(read, original);
        }
    }
}

TEST(PictureWriter, RunLengthShrinksFlatPictures)
{
    // Beside headers and palettes, the coded pixels of a flat 64 x 64 picture
    // take less than an eighth of the raw ones.
    Bitmap flat;
    flat.create(64, 64, Indexed8_888);
    // 4096 raw bytes give a limit of 512, so the TGA file, for example, must stay below 18 + 768 +
    // 512 = 1298 bytes.
    const size_t limit = 64 * 64 / 8;
    EXPECT_LT(encodeTGA(flat, true).size(), 18 + 768 + limit);
    EXPECT_LT(encodeBMP(flat, true).size(), 54 + 1024 + limit);
    EXPECT_LT(encodePCX(flat).size(), 128 + 769 + limit);
}

TEST(PictureWriter, WritesFilesAndCreatesFolders)
{
    const fs::path folder = test::freshFolder("picturewriter_test");
    Bitmap original;
    fillPicture(original, 5, 4, Indexed8_888);
    // The nested folders a/b do not exist yet, so the writer has to create both levels.
    writeTGA(original, folder / "a/b/pic.tga", true);
    writePCX(original, folder / "pic.pcx");
    writeBMP(original, folder / "pic.bmp", false);
    const struct {
        const char* name;
        Reader read;
    } files[] = {{"a/b/pic.tga", TGA::load}, {"pic.pcx", PCX::load}, {"pic.bmp", BMP::load}};
    for (const auto& f : files) {
        MemoryStream stream(test::fileBytes(folder / f.name));
        Bitmap read;
        f.read(stream, read);
        expectSame(read, original);
    }

    fs::remove_all(folder);
}

TEST(PictureWriter, RefusesFormatsItCannotWrite)
{
    Bitmap bitmap;
    bitmap.create(2, 2, RGB565);
    EXPECT_FATAL(encodeTGA(bitmap, false), "encodeTGA(): colour format not supported");
    EXPECT_FATAL(encodePCX(bitmap), "encodePCX(): colour format not supported");
    Bitmap truecolour;
    truecolour.create(2, 2, RGB888);
    // The same format without run-length is among the round trips above, so it is the flag that
    // causes this refusal.
    EXPECT_FATAL(encodeBMP(truecolour, true), "encodeBMP(): run-length needs an 8-bit bitmap");
    Bitmap wide; // the 16-bit size fields cannot hold it
    // 70000 is above 65535, the largest 16-bit value. A single row keeps the bitmap small all the
    // same.
    wide.create(70000, 1, Indexed8_888);
    EXPECT_FATAL(encodeTGA(wide, false), "encodeTGA(): picture too large");
    EXPECT_FATAL(encodePCX(wide), "encodePCX(): picture too large");
}

} // namespace
} // namespace Morvu::writers
