/*
 * Checks the generated photos as finished files, and the layout, ray tracing and light smoothing
 * behind them on small cases worked out by hand. The photo files are decoded once into a shared
 * vector that the tests only read. One index means the same photo in that vector, in the table of
 * file names and in the list of shots. The files must exist in the data folder before the tests
 * run, since the last test paints a few photos again and compares them with those files byte for
 * byte.
 */
#include "tools/assets/photos/Photos.h"

#include "app/PartyData.h"
#include "tests/support/ScratchFiles.h"
#include "tools/assets/photos/JpegFile.h"
#include "tools/assets/photos/LightFilter.h"
#include "tools/assets/photos/PhotoShots.h"
#include "tools/assets/photos/Tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

namespace Morvu::assets {
namespace {

namespace fs = std::filesystem;

// Rows are packed, top first, width * components bytes each. A file that cannot be opened leaves
// everything at zero, which the size checks then report.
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
    // The error handler must be in place before the decompressor is created, because creating it
    // can already report errors.
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    // The output size and component count are settled by jpeg_start_decompress, so they are read
    // after it and before the buffer is sized.
    out.width = int(decompressor.output_width);
    out.height = int(decompressor.output_height);
    out.components = decompressor.output_components;
    const size_t stride = size_t(out.width) * size_t(out.components);
    out.pixels.resize(stride * size_t(out.height));
    while (decompressor.output_scanline < decompressor.output_height) {
        // Each read advances output_scanline, so the target is worked out anew every turn. With
        // 640 pixels of 3 bytes a row takes 1920 bytes, and row 2 starts at 3840.
        JSAMPROW row = out.pixels.data() + stride * decompressor.output_scanline;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    std::fclose(file);
    return out;
}

// The photos the build generated into its data set (the generator painting
// them once more for every test would take minutes under the sanitizers),
// decoded once for all tests.
class Photos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : photoFiles)
            photos.push_back(decode(folder / name));
    }
    // The vector is static and would otherwise keep some 900 KB a photo until the program ends.
    static void TearDownTestSuite() { photos.clear(); }

    static inline const fs::path folder = ULVANE_DATA_DIR;
    static inline std::vector<Decoded> photos;
};

TEST_F(Photos, EveryFileOfThePhotoTableIsAColourJpegOfTheScreenSize)
{
    // Counting the folder's entries finds files that the table does not name; the loop below finds
    // named files that are missing, as their width is 0.
    int files = 0;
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
        // A wrong size ends the whole test here, so the division by n and the comparison of pairs
        // below can rely on full pictures.
        ASSERT_EQ(photos[i].pixels.size(), 640u * 480u * 3u);
        double sum = 0, sumSquares = 0;
        for (uint8_t v : photos[i].pixels) {
            sum += v;
            sumSquares += double(v) * v;
        }
        const double n = double(photos[i].pixels.size());
        // Standard deviation as the root of the mean square less the squared mean, over all
        // channels together. Bytes split evenly between 100 and 124 would give exactly 12 and
        // still count as flat.
        EXPECT_GT(std::sqrt(sumSquares / n - (sum / n) * (sum / n)), 12.0) << "a flat picture";
    }
    for (int a = 0; a < PhotoCount; ++a)
        for (int b = a + 1; b < PhotoCount; ++b) {
            double difference = 0;
            const auto& pa = photos[a].pixels;
            const auto& pb = photos[b].pixels;
            for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
                difference += std::abs(int(pa[i]) - int(pb[i]));
            EXPECT_GT(difference / double(pa.size()), 10.0) << photoFiles[a] << " and " << photoFiles[b];
        }
}

// Mean of 0.299 R + 0.587 G + 0.114 B over the picture, 0..255.
double meanLuma(const Decoded& photo)
{
    // The weights add up to 1, so the result stays on the byte scale: a pixel of 100, 200, 50
    // gives 29.9 + 117.4 + 5.7 = 153.
    double sum = 0.0;
    for (size_t i = 0; i + 2 < photo.pixels.size(); i += 3)
        sum += 0.299 * photo.pixels[i] + 0.587 * photo.pixels[i + 1] + 0.114 * photo.pixels[i + 2];
    return sum / double(photo.pixels.size() / 3);
}

TEST_F(Photos, AreExposedBrightEnoughForAProjector)
{
    std::vector<double> means;
    for (int i = 0; i < PhotoCount; ++i) {
        means.push_back(meanLuma(photos[size_t(i)]));
        EXPECT_GE(means.back(), 35.0) << photoFiles[i];
    }
    // Sorting loses the table's order, so each photo is checked under its name before this. The
    // two middle values are then averaged, as the median of an even count.
    std::sort(means.begin(), means.end());
    EXPECT_GE((means[PhotoCount / 2 - 1] + means[PhotoCount / 2]) / 2.0, 50.0) << "the median photo";
}

TEST(PhotoLayout, TheFacesOfThePeopleInEachPhotoAreAboveTheCaptionBox)
{
    constexpr float CaptionTop = 348.0f;
    for (int i = 0; i < PhotoCount; ++i) {
        const Shot& shot = photoShots()[size_t(i)];
        const std::vector<FaceOnPhoto> faces = facesOnPhoto(shot);
        // Shots of these two kinds need not show one face per person, but any face they do have
        // must still pass the checks below.
        if (shot.kind != ShotKind::Cables && shot.kind != ShotKind::Hall) {
            EXPECT_EQ(faces.size(), shot.people.size()) << photoFiles[i] << ": everyone named is in it";
        }
        for (size_t k = 0; k < faces.size(); ++k) {
            SCOPED_TRACE(std::string(photoFiles[i]) + ", person " + std::to_string(k));
            const FaceOnPhoto& f = faces[k];
            EXPECT_GT(f.radius, 0.0f) << "in front of the camera";
            EXPECT_GE(f.x, 0.0f);
            EXPECT_LE(f.x, 640.0f);
            EXPECT_GE(f.y, 0.0f);
            // The chin is taken as 0.8 radii below the face's centre, with y growing downwards. A
            // face at y = 300 may have radius 50 (chin at 340) but not 65 (chin at 352).
            EXPECT_LT(f.y + f.radius * 0.8f, CaptionTop) << "the chin under the caption box";
        }
    }
}

TEST(TracerTaper, RaysMeetTheConeBetweenTheBallsAndTheBallsAtTheEnds)
{
    // From radius 0.2 at the origin to 0.1 at (0, 1, 0). Its side is the
    // cone touching both balls: sin a = (0.2 - 0.1) / 1, and at height y the
    // side lies (0.2 - y sin a) / cos a from the axis.
    trace::Scene scene;
    const int m = scene.addMaterial(trace::Material{});
    ASSERT_GE(scene.taper({0, 0, 0}, {0, 1, 0}, 0.2f, 0.1f, m), 0);
    scene.build();
    // With s = 0.1, c is about 0.995, so half way up the side lies 0.15 / 0.995 = 0.151 from the
    // axis. The ray passing at 0.16 therefore misses narrowly, though it would hit a cylinder of
    // the wide radius.
    const float s = 0.1f, c = std::sqrt(1.0f - s * s);
    struct Case {
        const char* what;
        Vec3 origin, direction;
        bool hits;
        Vec3 point, normal;
    } cases[] = {
        {"the side, half way up", {1, 0.5f, 0}, {-1, 0, 0}, true, {(0.2f - 0.5f * s) / c, 0.5f, 0}, {c, s, 0}},
        {"the side, near the thin end", {0, 0.99f, -1}, {0, 0, 1}, true, {0, 0.99f, -(0.2f - 0.99f * s) / c}, {0, s, -c}},
        {"the wide ball from below", {0, -1, 0}, {0, 1, 0}, true, {0, -0.2f, 0}, {0, -1, 0}},
        {"the thin ball from above", {0, 2, 0}, {0, -1, 0}, true, {0, 1.1f, 0}, {0, 1, 0}},
        {"beside the thin end", {1, 0.9f, 0.13f}, {-1, 0, 0}, false, {}, {}},
        {"beside the middle", {1, 0.5f, 0.16f}, {-1, 0, 0}, false, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        trace::Hit hit;
        const bool hits = scene.intersect({k.origin, normalise(k.direction)}, 10.0f, hit);
        // On a miss the hit holds nothing to compare, so a wrong answer stops the test before the
        // point and normal are read.
        ASSERT_EQ(hits, k.hits);
        // The shadow query must agree with the full intersection on every ray, hits and misses
        // alike.
        EXPECT_EQ(scene.occluded({k.origin, normalise(k.direction)}, 10.0f), k.hits);
        if (!hits)
            continue;
        EXPECT_NEAR(hit.point.x, k.point.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, k.point.y, 1e-4f);
        EXPECT_NEAR(hit.point.z, k.point.z, 1e-4f);
        // Both normals should have length 1, so a dot product of 1 means the same direction.
        EXPECT_NEAR(dot(hit.normal, k.normal), 1.0f, 1e-4f);
    }
}

TEST(LightSmoothing, EvensOutNoiseOnASurfaceAndKeepsItsEdges)
{
    // Left: a wall 3 m away, lit by a checker of noise around 1. Right: a
    // dark panel standing 1 m in front of it, then the floor, seen from
    // above, unlit.
    constexpr int W = 48, H = 24;
    const trace::PixelGrid grid{{0, 0, 0}, 400.0f, W, H};
    std::vector<paint::Rgb> light(W * H);
    std::vector<Vec3> normals(W * H), points(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y * W + x);
            // The pixel's direction at depth 1, using the same 400 and the same centre as the
            // grid. Scaling it by a depth puts the point on the ray that the grid has for this
            // pixel.
            const float px = float(x - W / 2) / 400.0f, py = float(H / 2 - y) / 400.0f;
            if (x < 24) {
                normals[i] = {0, 0, -1};
                points[i] = Vec3{px, py, 1} * 3.0f;
                const float v = (x + y) % 2 ? 2.0f : 0.0f;
                light[i] = {v, v, v};
            } else if (x < 36) {
                // The panel faces the same way as the wall, so only its position can tell the
                // filter to keep them apart. The floor differs in its normal too.
                normals[i] = {0, 0, -1};
                points[i] = Vec3{px, py, 1} * 2.0f;
            } else {
                normals[i] = {0, 1, 0};
                points[i] = Vec3{px, py, 1} * 2.5f;
            }
        }
    trace::smoothLight(light, normals, points, grid, 5);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            // One channel is enough, as the wall was given equal red, green and blue. Column 24 is
            // the hardest case: a plain 3 by 3 average would bring it between 0.2 and 0.45 of the
            // wall's light.
            const float v = light[size_t(y * W + x)].g;
            if (x < 24)
                EXPECT_NEAR(v, 1.0f, 0.15f) << "the wall's noise evened out";
            else
                EXPECT_LT(v, 0.01f) << "the wall's light stays off the panel and the floor";
        }
}

TEST_F(Photos, PaintingAPhotoAgainGivesTheSameFile)
{
    // A few photos of different kinds, painted once more in this thread.
    for (int i : {0, 5, 21}) {
        SCOPED_TRACE(photoFiles[i]);
        const paint::Canvas photo = paintPhoto(photoShots()[size_t(i)]);
        const fs::path again = test::freshFolder("ulvane_photo_again") / "again.jpg";
        // The quality must be the one the build used, since another would encode the same pixels
        // to different bytes.
        writeJpeg(again, photo.width(), photo.height(), photo.toRgb8(), PhotoQuality);
        EXPECT_TRUE(test::fileBytes(again) == test::fileBytes(folder / photoFiles[i]));
        fs::remove_all(again.parent_path());
    }
}

} // namespace
} // namespace Morvu::assets
