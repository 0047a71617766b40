// The entry point: no arguments. Data files are looked up relative to the
// working directory, so the intro first moves into the `data` folder beside
// its executable and then runs from any directory.
#include "app/IntroApp.h"

#include <filesystem>
#include <system_error>

namespace {

void changeToDataFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    // When the folder is missing, the lookup's own error names the first
    // file it cannot find.
    std::filesystem::current_path(executable.parent_path() / "data", error);
}

} // namespace

int main()
{
    changeToDataFolder();
    return Morvu::runIntroProgram([] {
        Morvu::IntroApp app;
        app.run();
    });
}
