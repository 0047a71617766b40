// The icon: every size of the icon theme as a PNG with a transparent margin
// around its plate, and an SVG that draws the same picture as the largest.
#include "tests/support/ScratchFiles.h"
#include "tools/assets/icon/Icon.h"
#include "tools/assets/icon/WindowsIcon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Morvu::assets {
namespace {

namespace fs = std::filesystem;

// Rows are packed with no padding, top row first. A default one has width 0 and no bytes, so
// callers must check the width before calling at(), which does no range check of its own.
struct Rgba {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes; // 4 a pixel
    // The offset counts whole pixels before it is turned into bytes: in a picture 16 wide, (3, 2)
    // starts at byte (2 * 16 + 3) * 4 = 140.
    const uint8_t* at(uint32_t x, uint32_t y) const { return &bytes[(size_t(y) * width + x) * 4]; }
};

// Any PNG as 8-bit RGBA; empty when it cannot be read.
Rgba readRgba(const fs::path& path)
{
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return out;
    // The format has to be set between the two read calls: PNG_IMAGE_SIZE works from it, and
    // libpng converts grey or palette files to these four channels.
    image.format = PNG_FORMAT_RGBA;
    out.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr))
        return Rgba{};
    out.width = image.width, out.height = image.height;
    return out;
}

class IconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = Morvu::test::freshFolder("icon_test");
        writeIcons(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(IconTest, EverySizeIsAPlateWithTheEmblemInATransparentMargin)
{
    for (const int size : IconSizes) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const Rgba icon = readRgba(folder_ / "hicolor" / name / "apps/ulvane.png");
        ASSERT_EQ(icon.width, uint32_t(size));
        ASSERT_EQ(icon.height, uint32_t(size));
        const uint32_t last = uint32_t(size) - 1, middle = uint32_t(size) / 2;
        // The four corners alone would also be clear on a plate with rounded corners that touched
        // the edge; the middle of the top row shows that there is a real margin.
        for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}, {middle, 0u}})
            EXPECT_EQ(icon.at(x, y)[3], 0) << "transparent at " << x << ", " << y;
        // The plate is opaque inside its margin; the centre dot is light on it.
        EXPECT_EQ(icon.at(uint32_t(size) / 8, middle)[3], 255);
        EXPECT_GT(icon.at(middle, middle)[0], 180);
        size_t amber = 0;
        // Amber means strong red with weak blue, which keeps the light centre dot out of the
        // count. The limit grows with the size: at 48 pixels more than 12 must match.
        for (uint32_t y = 0; y < icon.height; ++y)
            for (uint32_t x = 0; x < icon.width; ++x)
                amber += icon.at(x, y)[0] > 180 && icon.at(x, y)[2] < 120;
        EXPECT_GT(amber, size_t(size) / 4) << "the amber middle arc";
    }
    EXPECT_TRUE(fs::is_regular_file(folder_ / "hicolor/scalable/apps/ulvane.svg"));
}

TEST_F(IconTest, TheSvgDrawsWhatTheLargestPngShows)
{
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed";
    const fs::path rendered = folder_ / "svg.png";
    const std::string command = "rsvg-convert -w 256 -h 256 -o '" + rendered.string() + "' '" +
                                (folder_ / "hicolor/scalable/apps/ulvane.svg").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Rgba svg = readRgba(rendered), png = readRgba(folder_ / "hicolor/256x256/apps/ulvane.png");
    // A picture that failed to load has width 0; stopping here keeps at() from indexing an empty
    // vector below.
    ASSERT_EQ(svg.width, 256u);
    ASSERT_EQ(png.width, 256u);
    // Both over mid grey: they differ only in how the edges are smoothed.
    auto over = [](const uint8_t* p, int k) { return (p[k] * p[3] + 128 * (255 - p[3])) / 255.0; };
    double sum = 0;
    size_t far = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            // A pixel counts as far off by its worst channel, so a change of hue is not averaged
            // away by the channels that agree.
            double most = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = std::abs(over(svg.at(x, y), k) - over(png.at(x, y), k));
                sum += d;
                most = std::max(most, d);
            }
            far += most > 32;
        }
    // The two limits catch different faults. If 1000 pixels were off by 100 in every channel, the
    // mean would be only about 1.5 and pass, but the count would exceed its limit of 655.
    EXPECT_LT(sum / (256.0 * 256.0 * 3.0), 2.0) << "mean difference";
    EXPECT_LT(far, 256u * 256u / 100u) << "pixels more than an edge's smoothing apart";
}

// The Windows icon holds the theme's pictures: the same pixels, stored
// bottom row first as blue, green, red, alpha, with a mask bit for every
// fully transparent pixel.
TEST_F(IconTest, TheWindowsIconHoldsTheSamePicturesBottomUpWithTheirMasks)
{
    const std::vector<uint8_t> ico = windowsIconBytes();
    // Values are little-endian: bytes 0x28, 0x01 read as 0x128. The checked at() throws on a file
    // that is too short, which fails the test instead of reading past the end.
    auto u16 = [&](size_t at) { return uint32_t(ico.at(at)) | uint32_t(ico.at(at + 1)) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(u16(0), 0u);
    ASSERT_EQ(u16(2), 1u);
    ASSERT_EQ(u16(4), std::size(WindowsIconSizes));
    // Where the next picture must begin. The first follows the 6-byte header and one 16-byte entry
    // per size; the loop then moves this on by each picture's length.
    size_t end = 6 + 16 * std::size(WindowsIconSizes);
    for (size_t i = 0; i < std::size(WindowsIconSizes); ++i) {
        const uint32_t size = uint32_t(WindowsIconSizes[i]);
        SCOPED_TRACE(size);
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry], uint8_t(size)) << "256 is written as 0";
        EXPECT_EQ(u16(entry + 6), 32u);
        const size_t bytes = u32(entry + 8), at = u32(entry + 12);
        EXPECT_EQ(at, end) << "the images follow one another";
        end = at + bytes;
        ASSERT_LE(end, ico.size());
        ASSERT_EQ(u32(at + 4), size);
        // The bitmap header gives twice the height because it counts the colour rows and the mask
        // rows together.
        ASSERT_EQ(u32(at + 8), 2 * size);
        // A mask row holds one bit a pixel, padded to 4 bytes: 48 pixels need 6 bytes and take 8.
        // The colours start after the 40-byte bitmap header.
        const size_t maskRow = (size + 31) / 32 * 4, colours = at + 40, mask = colours + size * size * 4;
        // This length, together with the check of end against the file size, keeps the unchecked
        // indexing in the pixel loop inside the file.
        ASSERT_EQ(bytes, 40 + size * size * 4 + maskRow * size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const Rgba png = readRgba(folder_ / "hicolor" / name / "apps/ulvane.png");
        ASSERT_EQ(png.width, size);
        size_t mismatches = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const uint8_t* p = png.at(x, size - 1 - y);
                const uint8_t* c = &ico[colours + (size_t(y) * size + x) * 4];
                // The leftmost pixel is the highest bit of its byte: x = 10 is found in byte 1
                // under 0x80 >> 2 = 0x20.
                const bool transparent = (ico[mask + y * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
                mismatches += c[0] != p[2] || c[1] != p[1] || c[2] != p[0] || c[3] != p[3] ||
                              transparent != (p[3] == 0);
            }
        EXPECT_EQ(mismatches, 0u);
    }
    EXPECT_EQ(end, ico.size());
}

TEST(IconFailureTest, AFolderThatCannotBeMadeIsAnError)
{
    // /dev/null is a device and not a folder, so nothing can be created beneath it, whatever
    // rights the test runs with.
    EXPECT_ANY_THROW(writeIcons("/dev/null/icons"));
}

} // namespace
} // namespace Morvu::assets
