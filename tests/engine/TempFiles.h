/*
 * Names the directory after the running gtest suite and test, so an object can only be built
 * inside a test, and the files last as long as it does. Paths come back as strings for code that
 * opens files itself.
 */
#pragma once
// A scratch directory per test, removed afterwards, with helpers to put text
// or bytes into files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Morvu::test {

class TempDir {
public:
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("ulvane_engine_") + info->test_suite_name() + "_" + info->name();
        // Names of parameterized tests hold slashes, which would otherwise nest directories.
        for (char& c : leaf)
            if (c == '/')
                c = '_';
        dir = std::filesystem::temp_directory_path() / leaf;
        // Clears what an aborted run left behind; a second object in the same test would empty
        // this directory too.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }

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
};

} // namespace Morvu::test
