#pragma once
// Scratch folders and file contents for tests that write real files. Folder
// names carry the process id, so test programs of two builds running at the
// same time never share a folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace Morvu::test {

// An empty folder <temp>/<name>_<pid>, emptied first if a crashed run left it.
inline std::filesystem::path freshFolder(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A scratch folder for the running test, named after it and removed
// afterwards, with helpers that put text or bytes into files there.
class TempDir {
public:
    TempDir() : dir(freshFolder(testLeafName())) {}
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string write(const std::string& name, const std::string& content) const
    {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;

private:
    static std::string testLeafName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("ulvane_") + info->test_suite_name() + "_" + info->name();
        for (char& c : leaf)
            if (c == '/')
                c = '_';
        return leaf;
    }
};

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace Morvu::test
