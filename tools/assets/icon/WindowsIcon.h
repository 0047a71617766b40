#pragma once
// The program's icon as a Windows icon file (.ico), for the Windows build's
// resource script: the same drawing in the sizes Windows asks for.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Morvu::assets {

inline constexpr int WindowsIconSizes[] = {16, 24, 32, 48, 256};

// The file's bytes: a directory of the sizes above, each a 32-bit
// bottom-up device-independent bitmap with its alpha and a transparency mask.
std::vector<uint8_t> windowsIconBytes();

// Writes windowsIconBytes() to `path`; throws std::runtime_error when it
// cannot be written.
void writeWindowsIcon(const std::filesystem::path& path);

} // namespace Morvu::assets
