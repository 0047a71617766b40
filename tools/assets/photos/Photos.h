#pragma once
// Writes the 30 gallery photos as JPEG files under "Photos/", named by the
// photo table.
#include <filesystem>

namespace Morvu::assets {

inline constexpr int PhotoQuality = 82;

void writePhotos(const std::filesystem::path& dataDir);

} // namespace Morvu::assets
