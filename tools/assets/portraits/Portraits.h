#pragma once
// Writes the 19 attendee portraits as 24-bit BMP pictures under "Sprites/".
#include <filesystem>

namespace Morvu::assets {

// ".../Sprites/Persoul_01.bmp" for index 0.
std::filesystem::path portraitPath(const std::filesystem::path& dataDir, int index);
void writePortraits(const std::filesystem::path& dataDir);

} // namespace Morvu::assets
