/*
 * Fills a scratch folder with similar names and checks which of them a search by base name
 * returns: letter case is ignored, folders are left out, and the names come in byte order,
 * capitals before small letters.
 */
#include "platform/DirectorySearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DirectorySearch, FindsBaseNamesInAnyCaseInNameOrderAndSkipsFolders)
{
    const fs::path folder = fs::temp_directory_path() / ("dirsearch_test_" + std::to_string(::getpid()));
    // The process id can come round again, so leftovers under the same name are cleared first.
    fs::remove_all(folder);
    fs::create_directories(folder / "Logo.dir");
    for (const char* name : {"logo.tga", "LOGO.Bmp", "logo", "Logo.", "logo2.tga", "my.logo.tga", "logo.tar.gz", "x.logo"})
        std::ofstream(folder / name) << "x";

    // Windows drops a trailing dot: there "Logo." is the file "logo", whose
    // name it keeps as first written.
    std::vector<std::string> expected{"LOGO.Bmp", "Logo.", "logo", "logo.tga"};
    if (std::none_of(fs::directory_iterator(folder), fs::directory_iterator(),
                     [](const fs::directory_entry& e) { return e.path().filename() == "Logo."; }))
        expected.erase(expected.begin() + 1);
    EXPECT_EQ(findFilesByBaseName(folder.string(), "logo"), expected);
    // Just the last extension is cut: logo.tar.gz has the base name logo.tar, which is why the
    // search for "logo" above leaves it out.
    EXPECT_EQ(findFilesByBaseName(folder.string() + "/", "LOGO.TAR"), (std::vector<std::string>{"logo.tar.gz"}));
    EXPECT_TRUE(findFilesByBaseName(folder.string(), "none").empty());
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(findFilesByBaseName((folder / "missing").string(), "logo").empty());
    fs::remove_all(folder);
}

} // namespace
} // namespace platform
