// ulvane-assets: writes the intro's whole data set into the folder given on
// the command line (the build passes the data folder beside the executables).
#include "tools/assets/AssetRegistry.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [GENERATOR...]\n", argv[0]);
        return 2;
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
