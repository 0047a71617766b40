/*
 * Checks the search for the data folder, which takes an executable's path and tries two places in
 * order: data beside the executable, then share/ulvane/data one level above its folder. The first
 * test builds real folder trees under a scratch folder, the second reads the message of a search
 * that found nothing, and the last asks where the running test program lies.
 */
#include "platform/DataFolder.h"
#include "platform/Process.h"

#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, BesideTheExecutableFirstThenTheInstalledShareFolder)
{
    const fs::path root = Morvu::test::freshFolder("data_folder_test");
    struct Case {
        const char* name;
        std::vector<const char*> folders; // made under the case's prefix
        const char* found;                // relative to the prefix; empty: none
    };
    const Case cases[] = {
        {"build tree", {"bin/data"}, "bin/data"},
        {"install", {"bin", "share/ulvane/data"}, "share/ulvane/data"},
        {"both", {"bin/data", "share/ulvane/data"}, "bin/data"},
        {"neither", {"bin", "share/ulvane"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path prefix = root / c.name;
        for (const char* folder : c.folders)
            fs::create_directories(prefix / folder);
        // No file called ulvane is created under bin, so the search has to work from the path
        // alone.
        const DataFolderSearch search = searchDataFolder(prefix / "bin/ulvane");
        // *c.found is the text's first character, so the empty text of the "neither" case picks an
        // empty path and not the prefix itself.
        EXPECT_EQ(search.found, *c.found ? prefix / c.found : fs::path());
        // Both places are listed in every case, even when the first one already matched.
        EXPECT_EQ(search.tried, (std::vector<fs::path>{prefix / "bin/data", prefix / "share/ulvane/data"}));
    }
    // A file where the folder should be is not a data folder.
    fs::create_directories(root / "file/bin");
    std::ofstream(root / "file/bin/data") << "x";
    EXPECT_TRUE(searchDataFolder(root / "file/bin/ulvane").found.empty());
    fs::remove_all(root);
}

TEST(DataFolderTest, TheMessageNamesEveryPlaceLookedAt)
{
    const fs::path bin = fs::path("/nowhere/opt/bin");
    const DataFolderSearch search = searchDataFolder(bin / "ulvane-capture");
    EXPECT_TRUE(search.found.empty());
    // The places are written with the system's own separators.
    EXPECT_EQ(search.missingMessage(), "the data folder was not found: looked in " + (bin / "data").string() +
                                           " and " + (bin / ".." / "share/ulvane/data").lexically_normal().string());
    EXPECT_NE(DataFolderSearch{}.missingMessage().find("did not say where the executable is"), std::string::npos);
}

TEST(DataFolderTest, TheExecutableIsFoundWhereverItWasStartedFrom)
{
    const fs::path self = executablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
    // stem() leaves out an extension, so the name also holds where programs end in .exe.
    EXPECT_EQ(self.stem(), "test_platform");
}

} // namespace
} // namespace platform
