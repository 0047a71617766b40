/*
 * Makes small JPEGs with libjpeg in a temporary directory, decodes them with decodePhoto and
 * checks the bitmap or the error text. Each test writes its inputs through writeJpeg, or changes
 * their bytes with readAll and writeAll, and then decodes by path. Good files must give three
 * bytes a pixel whatever their colour space, unreadable ones must end in a fatal error that names
 * the file, and a truncated one must still decode with a warning. The fixture makes the directory
 * before each test and removes it afterwards, so no file passes from one test to the next.
 */
#include "app/PhotoDecoder.h"
#include "platform/Files.h"
#include "tests/support/FatalError.h"
#include "tests/support/StreamCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace Morvu {
namespace {

namespace fs = std::filesystem;

// Writes a small JPEG: `components` samples a pixel in `space`, every pixel
// the same sample values.
void writeJpeg(const fs::path& path, int width, int height, J_COLOR_SPACE space, std::vector<uint8_t> pixel)
{
    FILE* file = platform::openFile(path, "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which already reports its
    // own failures through it.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    // The sample count comes from `pixel`, so its length must suit `space`: three for RGB, one for
    // greyscale, four for CMYK.
    jpeg.input_components = int(pixel.size());
    jpeg.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first; they also load quantisation
    // tables, so the quality has to follow them.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), pixel.begin(), pixel.end());
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row is sent each
    // time.
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    // Finishing writes out what is still buffered and the end marker, so it must come before
    // fclose.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::fclose(file);
}

std::vector<uint8_t> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a test decodes it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class PhotoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // The process id keeps test programs running at the same time out of each other's directory.
    fs::path dir_ = fs::temp_directory_path() / ("ulvane-photos-" + std::to_string(getpid()));
};

TEST_F(PhotoDecoderTest, ColourAndGreyscalePhotosBecomeRgbRows)
{
    writeJpeg(path("colour.jpg"), 40, 30, JCS_RGB, {200, 40, 90});
    writeJpeg(path("grey.jpg"), 37, 21, JCS_GRAYSCALE, {130});
    Bitmap colour, grey;
    EXPECT_NO_FATAL(decodePhoto(path("colour.jpg").c_str(), colour));
    EXPECT_NO_FATAL(decodePhoto(path("grey.jpg").c_str(), grey));

    ASSERT_EQ(colour.width, 40u);
    ASSERT_EQ(colour.height, 30u);
    EXPECT_EQ(colour.format.code, BGR888);
    // Every pixel near the colour written, down to the last row's last byte.
    for (uint32_t i = 0; i < colour.width * colour.height; ++i) {
        // JPEG is lossy, hence the tolerance. Red comes first in memory: the 200 written as red is
        // expected at offset 0.
        EXPECT_NEAR(colour.pixels[i * 3 + 0], 200, 4) << i;
        EXPECT_NEAR(colour.pixels[i * 3 + 1], 40, 4) << i;
        EXPECT_NEAR(colour.pixels[i * 3 + 2], 90, 4) << i;
    }
    ASSERT_EQ(grey.width, 37u);
    ASSERT_EQ(grey.height, 21u);
    for (uint32_t i = 0; i < grey.size; ++i)
        EXPECT_NEAR(grey.pixels[i], 130, 2) << "byte " << i << ": grey spread over all three channels of every row";
}

TEST_F(PhotoDecoderTest, APhotoOfAnotherSizeIsScaledToTheWholeScreen)
{
    writeJpeg(path("small.jpg"), 64, 48, JCS_RGB, {0, 0, 255});
    Bitmap photo, screen;
    screen.create(640, 480, RGB565);
    EXPECT_NO_FATAL(decodePhoto(path("small.jpg").c_str(), photo));
    photo.prepare(screen);
    photo.blit(screen);
    for (uint32_t i = 0; i < 640 * 480; ++i) {
        // A 565 pixel is two bytes, low byte first, with blue in the low five bits: 255 becomes
        // 31, and 30 leaves one step for JPEG loss.
        const uint16_t v = uint16_t(screen.pixels[2 * i] | screen.pixels[2 * i + 1] << 8);
        ASSERT_GE(v & 0x1F, 30) << "pixel " << i << " is not the photo's blue";
    }
}

TEST_F(PhotoDecoderTest, UnreadablePhotosEndTheProgramNamingTheFile)
{
    writeJpeg(path("cmyk.jpg"), 16, 16, JCS_CMYK, {10, 20, 30, 40});
    writeAll(path("notjpeg.jpg"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    writeAll(path("empty.jpg"), {});
    writeJpeg(path("huge.jpg"), 8, 8, JCS_RGB, {1, 2, 3});
    // The frame header claims 65500 x 65500 pixels: more than a bitmap holds.
    std::vector<uint8_t> huge = readAll(path("huge.jpg"));
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // After the two marker bytes come a two-byte length and one precision byte, so height
            // is at i + 5 and width at i + 7, high byte first. 0xFFDC is 65500, the largest side
            // libjpeg accepts, so the error comes from the bitmap and not from libjpeg.
            huge[i + 5] = huge[i + 7] = 0xFF;
            huge[i + 6] = huge[i + 8] = 0xDC;
            break;
        }
    writeAll(path("huge.jpg"), huge);

    const std::string cmyk = path("cmyk.jpg"), notJpeg = path("notjpeg.jpg"), empty = path("empty.jpg"),
                      missing = path("missing.jpg"), large = path("huge.jpg");
    Bitmap b;
    EXPECT_FATAL(decodePhoto(cmyk.c_str(), b), "Bad file data format: " + cmyk + ": Unsupported color conversion request");
    // 0x68 and 0x65 are the "he" of "hello world".
    EXPECT_FATAL(decodePhoto(notJpeg.c_str(), b), "Bad file data format: " + notJpeg + ": Not a JPEG file: starts with 0x68 0x65");
    EXPECT_FATAL(decodePhoto(empty.c_str(), b), "Bad file data format: " + empty + ": Empty input file");
    EXPECT_FATAL(decodePhoto(missing.c_str(), b), "File: " + missing + " could not be opened");
    EXPECT_FATAL(decodePhoto(large.c_str(), b), "Bitmap: Not enough memory for " + large + " (65500 x 65500 pixels)");
}

TEST_F(PhotoDecoderTest, ATruncatedPhotoIsKeptAsLibjpegFilledIt)
{
    writeJpeg(path("whole.jpg"), 256, 256, JCS_RGB, {250, 250, 250});
    std::vector<uint8_t> bytes = readAll(path("whole.jpg"));
    // Cut halfway through the scan data that follows the start-of-scan marker.
    size_t scan = 0;
    while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 1, bytes.size());
    // Keeps the headers and half of the rest: with the marker at 600 in a 2600-byte file, 1600
    // bytes stay.
    bytes.resize(scan + (bytes.size() - scan) / 2);
    writeAll(path("cut.jpg"), bytes);
    Bitmap b;
    if (test::streamsCanBeCaptured) {
        testing::internal::CaptureStderr();
        EXPECT_NO_FATAL(decodePhoto(path("cut.jpg").c_str(), b));
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warning, path("cut.jpg") + ": Premature end of JPEG file\n");
    } else {
        EXPECT_NO_FATAL(decodePhoto(path("cut.jpg").c_str(), b));
    }
    EXPECT_EQ(b.width, 256u);
    EXPECT_EQ(b.height, 256u);
    // Only the first byte is compared, because rows past the cut hold whatever libjpeg filled in.
    EXPECT_NEAR(b.pixels[0], 250, 4) << "the rows before the cut are there";
}

} // namespace
} // namespace Morvu
