/*
 * Checks how the data folder is found from an executable's path: which of two candidates wins,
 * what is recorded as tried, and how the failure message reads. The first test builds real trees
 * under a scratch root, while the second needs no files.
 */
#include "platform/DataFolder.h"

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
        const DataFolderSearch search = searchDataFolder(prefix / "bin/ulvane");
        // An empty `found` string starts with its terminating zero, so the conditional gives an
        // empty path. Joining it to the prefix would give the prefix with a trailing slash
        // instead.
        EXPECT_EQ(search.found, *c.found ? prefix / c.found : fs::path());
        // Both candidates are expected even when the first one matched, so `tried` does not stop
        // at the hit.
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
    const DataFolderSearch search = searchDataFolder("/nowhere/opt/bin/ulvane-capture");
    EXPECT_TRUE(search.found.empty());
    EXPECT_EQ(search.missingMessage(),
              "the data folder was not found: looked in /nowhere/opt/bin/data and /nowhere/opt/share/ulvane/data");
    EXPECT_NE(DataFolderSearch{}.missingMessage().find("/proc/self/exe"), std::string::npos);
}

} // namespace
} // namespace platform
