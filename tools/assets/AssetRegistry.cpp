/*
 * Keeps the generators in a map sorted by name, filled by registrar objects as they are
 * constructed, and runs all of them or one.
 */
#include "tools/assets/AssetRegistry.h"

#include <cstdio>
#include <map>

namespace Morvu::assets {
namespace {
std::map<std::string, Generator>& registry()
{
    // Built on first use, because registrars in other source files may run before this file's own
    // globals exist.
    static std::map<std::string, Generator> generators;
    return generators;
}
} // namespace

AssetRegistrar::AssetRegistrar(const std::string& name, Generator generator)
{
    // A second registration under the same name replaces the first.
    registry()[name] = std::move(generator);
}

void generateAll(const std::filesystem::path& dataDir)
{
    for (const auto& [name, generator] : registry()) {
        std::printf("ulvane-assets: %s\n", name.c_str());
        generator(dataDir);
    }
}

bool generateOne(const std::string& name, const std::filesystem::path& dataDir)
{
    const auto it = registry().find(name);
    if (it == registry().end())
        return false;
    it->second(dataDir);
    return true;
}

} // namespace Morvu::assets
