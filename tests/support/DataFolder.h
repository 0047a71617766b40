#pragma once
// Tests that run the intro or the capture need the generated data set, which
// the build puts in a data folder beside the test executables. A build that
// runs its tests elsewhere (the browser build, under node) names the folder
// with ULVANE_DATA_DIR.
#include <filesystem>

namespace Morvu::test {

inline std::filesystem::path dataFolder()
{
#ifdef ULVANE_DATA_DIR
    return ULVANE_DATA_DIR;
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
#endif
}

// Runs from `folder` while it lives.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Runs from the data folder beside the test executable while it lives.
class InDataFolder : public InFolder {
public:
    InDataFolder() : InFolder(dataFolder()) {}
};

} // namespace Morvu::test
