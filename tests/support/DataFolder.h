#pragma once
// Tests that run the intro or the capture need the generated data set, which
// the build puts in a data folder beside the test executables. A build that
// runs its tests elsewhere (the browser build, under node) names the folder
// with ULVANE_DATA_DIR.
#include <filesystem>

namespace Morvu::test {

// Runs from the data folder beside the test executable while it lives.
class InDataFolder {
public:
    InDataFolder() : previous_(std::filesystem::current_path())
    {
#ifdef ULVANE_DATA_DIR
        std::filesystem::current_path(ULVANE_DATA_DIR);
#else
        std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data");
#endif
    }
    ~InDataFolder() { std::filesystem::current_path(previous_); }
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace Morvu::test
