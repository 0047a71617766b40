/*
 * Checks the generated photos as decoded pixels: their number and size, that none is flat, that no
 * two look alike, and that a second run repeats the files. The suite's set-up generates the files
 * and then decodes them into one shared vector, in the order of photoFiles, so index i means the
 * same photo in both. The tests only read that vector. A file that cannot be opened leaves an
 * empty entry, which the size checks report.
 */
#include "tools/assets/photos/Photos.h"

#include "app/PartyData.h"
#include "tests/tools/GeneratedOnce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

namespace Morvu::assets {
namespace {

namespace fs = std::filesystem;

struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;
};

// Decodes as the gallery does: the standard interface, one row at a time.
Decoded decode(const fs::path& path)
{
    Decoded out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return out;
    jpeg_decompress_struct decompressor{};
    jpeg_error_mgr errors{};
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    // The output fields are valid only once decompression has started, so the buffer is sized here
    // and not from the header.
    out.width = int(decompressor.output_width);
    out.height = int(decompressor.output_height);
    out.components = decompressor.output_components;
    const size_t stride = size_t(out.width) * size_t(out.components);
    out.pixels.resize(stride * size_t(out.height));
    // jpeg_read_scanlines advances output_scanline, which both picks the next row's place in the
    // buffer and ends the loop. All rows must be read before jpeg_finish_decompress.
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = out.pixels.data() + stride * decompressor.output_scanline;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    std::fclose(file);
    return out;
}

// The photos are generated once, through the generator registry, and decoded
// once for all tests.
class Photos : public GeneratedOnce<Photos> {
public:
    static constexpr const char* Generator = "photos";

protected:
    static void SetUpTestSuite()
    {
        // The base goes first: decode() needs the files in place. Hiding the base's static
        // function means that it must be called by name.
        GeneratedOnce::SetUpTestSuite();
        for (const char* name : photoFiles)
            photos.push_back(decode(folder / name));
    }
    static void TearDownTestSuite()
    {
        GeneratedOnce::TearDownTestSuite();
        photos.clear();
    }

    static inline std::vector<Decoded> photos;
};

TEST_F(Photos, EveryFileOfThePhotoTableIsAColourJpegOfTheScreenSize)
{
    int files = 0;
    // Counts every entry in the folder, so a stray extra file fails the test as a missing one
    // does.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "Photos"))
        ++files;
    EXPECT_EQ(files, PhotoCount);
    for (int i = 0; i < PhotoCount; ++i) {
        SCOPED_TRACE(photoFiles[i]);
        EXPECT_EQ(photos[i].width, 640);
        EXPECT_EQ(photos[i].height, 480);
        EXPECT_EQ(photos[i].components, 3);
    }
}

TEST_F(Photos, EachPhotoHasContentAndDiffersFromTheOthers)
{
    for (int i = 0; i < PhotoCount; ++i) {
        SCOPED_TRACE(photoFiles[i]);
        ASSERT_EQ(photos[i].pixels.size(), 640u * 480u * 3u);
        double sum = 0, sumSquares = 0;
        for (uint8_t v : photos[i].pixels) {
            sum += v;
            sumSquares += double(v) * v;
        }
        const double n = double(photos[i].pixels.size());
        // Standard deviation over all bytes: the root of the mean square less the squared mean.
        // Half the bytes at 100 and half at 140 would give 20, which passes.
        EXPECT_GT(std::sqrt(sumSquares / n - (sum / n) * (sum / n)), 12.0) << "a flat picture";
    }
    for (int a = 0; a < PhotoCount; ++a)
        for (int b = a + 1; b < PhotoCount; ++b) {
            // Mean absolute difference per byte, taken once for each pair because b starts after
            // a. The size assertion above has already ensured that the buffers are equally long
            // and not empty.
            double difference = 0;
            const auto& pa = photos[a].pixels;
            const auto& pb = photos[b].pixels;
            for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
                difference += std::abs(int(pa[i]) - int(pb[i]));
            EXPECT_GT(difference / double(pa.size()), 10.0) << photoFiles[a] << " and " << photoFiles[b];
        }
}

TEST_F(Photos, GeneratingAgainGivesTheSameFiles)
{
    expectTheSameFilesFromASecondRun();
}

} // namespace
} // namespace Morvu::assets
