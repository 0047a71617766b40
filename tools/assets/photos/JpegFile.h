#pragma once
// Baseline colour JPEG files through libjpeg's standard compression interface.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Morvu::assets {

// rgb: width * height * 3 bytes, rows top first. A file that cannot be
// written throws std::runtime_error (see tools/writers/FileOutput.h).
void writeJpeg(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
               int quality);

} // namespace Morvu::assets
