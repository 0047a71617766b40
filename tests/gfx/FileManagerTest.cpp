/*
 * Tests lookup by base name against real files in a temporary folder. The fixture makes that
 * folder the current directory, so the requests and expected messages use short relative paths. A
 * test adds small files, asks for a name and checks which file was chosen or which error ended the
 * search. The one-pixel pictures have different first bytes, 1 for TGA, 42 for PCX and 7 for BMP,
 * so the loaded pixel tells which file was read.
 */
#include "gfx/FileManager.h"

#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Morvu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One-pixel pictures of each format, told apart by their bitmap code or pixel.
const Bytes TgaPixel = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3};
// Builds a 128-byte header, a row of two bytes starting with pixel 42, the marker byte 12 and a
// 768-byte palette, the order in which a 256-colour PCX file stores them.
Bytes pcxPixel()
{
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[65] = 1;
    out[66] = 2;
    out.insert(out.end(), {42, 0, 12});
    out.insert(out.end(), 768, 0);
    return out;
}
// The last zero pads the three-byte row to the four-byte boundary that BMP rows need.
const Bytes BmpPixel = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                        1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        7, 8, 9, 0};

class FileManagerTest : public testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folders. The
    // old directory is recorded before the body changes it.
    FileManagerTest()
        : folder_(fs::temp_directory_path() / ("filemanager_test_" + std::to_string(::getpid()))),
          previous_(fs::current_path())
    {
        // Clears what an interrupted run with the same process id may have left, since extra files
        // would change the lookup results.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "pics");
        fs::current_path(folder_);
    }
    ~FileManagerTest() override
    {
        // Goes back first, so the process is not left in a deleted directory.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // The one-byte default serves tests where only the name matters. The parent folder must exist,
    // because ofstream does not create folders.
    void add(const std::string& name, const Bytes& bytes = {'x'})
    {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    FileManager files;

private:
    fs::path folder_;
    fs::path previous_;
};

TEST_F(FileManagerTest, LoadsTheOnePictureAndNamesTheBitmap)
{
    add("pics/logo.tga", TgaPixel);
    Bitmap bitmap;
    EXPECT_NO_FATAL(files.loadPicture("pics/logo", bitmap));
    EXPECT_EQ(bitmap.format.code, RGB888);
    EXPECT_EQ(bitmap.pixels[2], 3);
    EXPECT_STREQ(bitmap.name, "logo");
}

TEST_F(FileManagerTest, PassesOverFilesOfOtherKinds)
{
    add("pics/logo.txt");
    add("pics/logo.pcx", pcxPixel());
    add("pics/logo.tar.gz");
    // A longer name with the same beginning must not match: taking this file would give pixel 1
    // instead of 42.
    add("pics/logo2.tga", TgaPixel);
    Bitmap bitmap;
    EXPECT_NO_FATAL(files.loadPicture("pics/logo", bitmap));
    EXPECT_EQ(bitmap.pixels[0], 42);
}

TEST_F(FileManagerTest, MatchesBaseNameAndExtensionInAnyCase)
{
    add("pics/LOGO.Bmp", BmpPixel);
    Bitmap bitmap;
    EXPECT_NO_FATAL(files.loadPicture("pics/logo", bitmap));
    EXPECT_EQ(bitmap.pixels[0], 7);
    EXPECT_STREQ(bitmap.name, "LOGO"); // the base name as stored
}

TEST_F(FileManagerTest, TakesTheFirstAcceptedMatchInNameOrderAndIgnoresARequestedExtension)
{
    add("logo.tga", TgaPixel);
    add("logo.bmp", BmpPixel);
    Bitmap bitmap;
    // The requested .pcx is dropped before the search; no such file exists, and the lookup still
    // succeeds.
    EXPECT_NO_FATAL(files.loadPicture("logo.pcx", bitmap));
    EXPECT_EQ(bitmap.pixels[0], 7); // logo.bmp sorts before logo.tga
}

TEST_F(FileManagerTest, SharedLookupReportsWhatItFound)
{
    add("pics/Cartel.tsc");
    // The extension matches in any case and is reported as spelled in this list, while path and
    // baseName keep the stored spelling.
    const char* const scenes[] = {".TSC"};
    FoundFile found;
    bool accepted = false;
    EXPECT_NO_FATAL(accepted = files.find("pics/cartel", scenes, found));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(found.path, "pics/Cartel.tsc"); // opened under the name the search returned
    EXPECT_EQ(found.baseName, "Cartel");
    EXPECT_EQ(found.extension, ".TSC");

    const char* const curves[] = {".TCV"};
    // A file with the right base name but no accepted extension gives false, not a fatal error, so
    // the caller decides what that means.
    EXPECT_NO_FATAL(accepted = files.find("pics/cartel", curves, found));
    EXPECT_FALSE(accepted);
}

TEST_F(FileManagerTest, Failures)
{
    add("pics/notes.txt");
    add("pics/scene.tsc");
    fs::create_directories("pics/folder.tga");
    struct Case {
        const char* request;
        const char* message;
    };
    // Two outcomes are kept apart: a matching base name of another kind is "not supported", no
    // matching file at all is "not found". A missing folder counts as not found as well.
    const Case cases[] = {
        {"pics/notes", "FileManager: File not supported"},
        {"pics/scene", "FileManager: File not supported"},
        {"pics/logo", "FileManager: File: pics/logo.* not found"},
        {"pics/folder", "FileManager: File: pics/folder.* not found"}, // folders are skipped
        {"missing/logo", "FileManager: File: missing/logo.* not found"},
        {"logo", "FileManager: File: logo.* not found"},
    };
    for (const Case& c : cases) {
        Bitmap bitmap;
        EXPECT_FATAL(files.loadPicture(c.request, bitmap), c.message);
    }
}

TEST_F(FileManagerTest, AFileThatIsNotAPictureEndsInItsReadersError)
{
    // Three bytes are less than the 18-byte TGA header. The file is still chosen by its extension,
    // and the error comes from the reader, not from the lookup.
    add("broken.tga", {1, 2, 3});
    Bitmap bitmap;
    EXPECT_FATAL(files.loadPicture("broken", bitmap), "TGA: Bad file data format: TGA::Header::check()");
}

} // namespace
} // namespace Morvu
