// The icon: every size of the icon theme as a PNG with a transparent margin
// around its plate, and an SVG that draws the same picture as the largest.
#include "tests/support/ScratchFiles.h"
#include "tools/assets/icon/Icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Morvu::assets {
namespace {

namespace fs = std::filesystem;

// A default-made one has zero size and no bytes, which is how a failed read shows. at() checks no
// bounds, so the tests assert the size before they look at a pixel.
struct Rgba {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes; // 4 a pixel
    const uint8_t* at(uint32_t x, uint32_t y) const { return &bytes[(size_t(y) * width + x) * 4]; }
};

// Any PNG as 8-bit RGBA; empty when it cannot be read.
Rgba readRgba(const fs::path& path)
{
    // libpng's simplified interface refuses a png_image whose version is not set, and the other
    // fields must start at zero.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return out;
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE counts the channels of the format set here.
    image.format = PNG_FORMAT_RGBA;
    out.bytes.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, the layout at() computes with. On failure a new
    // empty Rgba is returned, not the half-filled buffer.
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
        // The first element is spelled std::pair so that the type of the whole list can be
        // deduced.
        for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}, {middle, 0u}})
            EXPECT_EQ(icon.at(x, y)[3], 0) << "transparent at " << x << ", " << y;
        // The plate is opaque inside its margin; the centre dot is light on it.
        EXPECT_EQ(icon.at(uint32_t(size) / 8, middle)[3], 255);
        EXPECT_GT(icon.at(middle, middle)[0], 180);
        size_t amber = 0;
        // Each comparison adds 0 or 1. Amber is strong red with little blue; the 256 pixel icon
        // must have more than 64 such pixels.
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
    ASSERT_EQ(svg.width, 256u);
    ASSERT_EQ(png.width, 256u);
    // Both over mid grey: they differ only in how the edges are smoothed.
    auto over = [](const uint8_t* p, int k) { return (p[k] * p[3] + 128 * (255 - p[3])) / 255.0; };
    double sum = 0;
    size_t far = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            double most = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = std::abs(over(svg.at(x, y), k) - over(png.at(x, y), k));
                sum += d;
                most = std::max(most, d);
            }
            // A pixel counts once, by its worst channel. Fewer than 655 of the 65536 may be this
            // far apart.
            far += most > 32;
        }
    EXPECT_LT(sum / (256.0 * 256.0 * 3.0), 2.0) << "mean difference";
    EXPECT_LT(far, 256u * 256u / 100u) << "pixels more than an edge's smoothing apart";
}

TEST(IconFailureTest, AFolderThatCannotBeMadeIsAnError)
{
    // /dev/null is a device, not a folder, so nothing can be created beneath it, whatever rights
    // the user has.
    EXPECT_ANY_THROW(writeIcons("/dev/null/icons"));
}

} // namespace
} // namespace Morvu::assets
