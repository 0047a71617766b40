/*
 * Checks the generated attendee portraits as the bitmaps that FileManager loads: one for each
 * attendee at a fixed size, white at the corners, varied inside, and clearly different from one
 * another. The files are made once for the suite, and each test loads what it needs through
 * load(). The last test generates again and expects the same files.
 */
#include "tools/assets/portraits/Portraits.h"

#include "app/PartyData.h"
#include "gfx/FileManager.h"
#include "tests/tools/GeneratedOnce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace Morvu::assets {
namespace {

namespace fs = std::filesystem;

// The portraits are generated once, through the generator registry, for all tests.
class Portraits : public GeneratedOnce<Portraits> {
public:
    static constexpr const char* Generator = "portraits";

protected:
    // Loads portrait index (0-based) by base name, as the intro does.
    static void load(int index, Bitmap& bitmap)
    {
        char name[32];
        // Index 0 gives Sprites/Persoul_01. The name has no extension, so finding the actual file
        // is left to loadPicture.
        std::snprintf(name, sizeof name, "Sprites/Persoul_%02i", index + 1);
        FileManager().loadPicture((folder / name).c_str(), bitmap);
    }

};

TEST_F(Portraits, OneSameSizedPictureForEveryAttendeeFoundByBaseName)
{
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "Sprites"))
        ++files;
    EXPECT_EQ(files, AttendeeCount);

    for (int i = 0; i < AttendeeCount; ++i) {
        SCOPED_TRACE(i);
        Bitmap portrait;
        load(i, portrait);
        EXPECT_EQ(portrait.width, 120u);
        EXPECT_EQ(portrait.height, 150u);
        EXPECT_EQ(portrait.format.code, RGB888);
    }
}

TEST_F(Portraits, CardsSitOnAWhitePageAndShowAPerson)
{
    for (int i = 0; i < AttendeeCount; ++i) {
        SCOPED_TRACE(i);
        Bitmap portrait;
        load(i, portrait);
        // Rows are pitch bytes apart and a pixel takes 3 bytes, which holds only for the RGB888
        // format that the test above expects.
        const auto pixel = [&](uint32_t x, uint32_t y) { return portrait.pixels + y * portrait.pitch + x * 3; };
        // The rounded corners are the page's white.
        for (const auto& [x, y] : {std::pair{0u, 0u}, {119u, 0u}, {0u, 149u}, {119u, 149u}})
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(pixel(x, y)[c], 255) << x << "," << y;
        // Inside, the picture is far from flat: a face, hair and clothes.
        double sum = 0, sumSquares = 0;
        // The window is 120 rows by 90 columns, and n below must match it.
        for (uint32_t y = 20; y < 140; ++y)
            for (uint32_t x = 15; x < 105; ++x) {
                const uint8_t* p = pixel(x, y);
                // Blue is stored first, so p[2] is red and takes the red weight.
                const double luma = 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
                sum += luma;
                sumSquares += luma * luma;
            }
        const double n = 120.0 * 90.0;
        const double deviation = std::sqrt(sumSquares / n - (sum / n) * (sum / n));
        EXPECT_GT(deviation, 25.0);
    }
}

TEST_F(Portraits, EveryAttendeeLooksDifferent)
{
    // Holding pointers lets the vector grow without copying or moving a Bitmap.
    std::vector<std::unique_ptr<Bitmap>> portraits;
    for (int i = 0; i < AttendeeCount; ++i) {
        portraits.push_back(std::make_unique<Bitmap>());
        load(i, *portraits.back());
    }
    for (int a = 0; a < AttendeeCount; ++a)
        for (int b = a + 1; b < AttendeeCount; ++b) {
            double difference = 0;
            // One index runs over both pictures, so they must be of the same size, as the first
            // test expects.
            for (uint32_t i = 0; i < portraits[a]->size; ++i)
                difference += std::abs(int(portraits[a]->pixels[i]) - int(portraits[b]->pixels[i]));
            EXPECT_GT(difference / portraits[a]->size, 12.0) << a << " and " << b;
        }
}

TEST_F(Portraits, GeneratingAgainGivesTheSameFiles)
{
    expectTheSameFilesFromASecondRun();
}

} // namespace
} // namespace Morvu::assets
