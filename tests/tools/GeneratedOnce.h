#pragma once
// Helpers for the data-set generator tests: a test suite whose tests share
// one run of a generator, and the comparison of two runs' output.
#include "tests/support/ScratchFiles.h"
#include "tools/assets/AssetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Morvu::assets {

// The files below `root`, relative to it, in name order.
inline std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), root));
    std::sort(names.begin(), names.end());
    return names;
}

// Expects both folders to hold the same files, byte for byte; returns how
// many there are.
inline size_t expectSameFiles(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::vector<std::filesystem::path> names = filesUnder(a);
    EXPECT_EQ(filesUnder(b), names);
    for (const std::filesystem::path& name : names)
        EXPECT_TRUE(test::fileBytes(a / name) == test::fileBytes(b / name)) << name;
    return names.size();
}

// The generator named Suite::Generator writes into a fresh temporary folder
// before the suite's first test; the folder goes after its last.
template <class Suite>
class GeneratedOnce : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = test::freshFolder(std::string("ulvane_") + Suite::Generator);
        ASSERT_TRUE(generateOne(Suite::Generator, folder));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // A second run into another folder writes the same files.
    static void expectTheSameFilesFromASecondRun()
    {
        const std::filesystem::path again = test::freshFolder(std::string("ulvane_") + Suite::Generator + "_again");
        ASSERT_TRUE(generateOne(Suite::Generator, again));
        EXPECT_GT(expectSameFiles(folder, again), 0u);
        std::filesystem::remove_all(again);
    }

    static inline std::filesystem::path folder;
};

} // namespace Morvu::assets
