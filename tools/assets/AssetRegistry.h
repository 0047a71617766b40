#pragma once
// Generators of the data set register themselves here; ulvane-assets runs them
// all, in name order, so the output is the same on every run.
#include <filesystem>
#include <functional>
#include <string>

namespace Morvu::assets {

using Generator = std::function<void(const std::filesystem::path& dataDir)>;

struct AssetRegistrar {
    AssetRegistrar(const std::string& name, Generator generator);
};

// Runs every registered generator (or only those named) into dataDir.
void generateAll(const std::filesystem::path& dataDir);
bool generateOne(const std::string& name, const std::filesystem::path& dataDir);

} // namespace Morvu::assets
