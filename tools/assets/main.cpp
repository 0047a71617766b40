// ulvane-assets: writes the intro's whole data set into the folder given on
// the command line (the build passes the data folder beside the executables),
// or with --icons the program's icon files (--windows-icon: its Windows icon).
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/icon/Icon.h"
#include "tools/assets/icon/WindowsIcon.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

int generate(int argc, char** argv)
{
    if (std::string(argv[1]) == "--icons") {
        Morvu::assets::writeIcons(argv[2]);
        return 0;
    }
    if (std::string(argv[1]) == "--windows-icon") {
        Morvu::assets::writeWindowsIcon(argv[2]);
        return 0;
    }
    const std::filesystem::path dataDir = argv[1];
    std::filesystem::create_directories(dataDir);
    if (argc == 2) {
        Morvu::assets::generateAll(dataDir);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        if (!Morvu::assets::generateOne(argv[i], dataDir)) {
            std::fprintf(stderr, "%s: no generator named %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc >= 2 ? argv[1] : "";
    if (argc < 2 || ((first == "--icons" || first == "--windows-icon") && argc != 3)) {
        std::fprintf(stderr, "usage: %s DATA_DIR [GENERATOR...]\n       %s --icons FOLDER\n       %s --windows-icon FILE\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    // A file that cannot be written (or a folder that cannot be made) ends
    // the run with its reason and status 1, and the build stops there.
    try {
        return generate(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}
