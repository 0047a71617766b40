#pragma once
// Writers of the three picture formats the readers take, for tests, fuzz seeds
// and the data generator. Every file they make is read back unchanged by the
// matching reader.
//
//   TGA: code 18 (colour-mapped, 24-bit map), 289 (16-bit), 321 (24-bit) and
//        385 (32-bit), raw or run-length; rows stored top to bottom.
//   PCX: code 18 (8-bit, palette at the end) and 321 (three planes).
//   BMP: code 18 (8-bit, raw or run-length) and 321 (24-bit raw); rows stored
//        bottom-up.
//
// A bitmap of another code, run-length BMP of a 24-bit bitmap, or a TGA or PCX
// picture with a side over 65535 is a fatal error (module None, Custom). A file
// that cannot be written throws std::runtime_error (see FileOutput.h).
#include "gfx/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Morvu::writers {

std::vector<uint8_t> encodeTGA(const Bitmap& bitmap, bool runLength);
std::vector<uint8_t> encodePCX(const Bitmap& bitmap);
std::vector<uint8_t> encodeBMP(const Bitmap& bitmap, bool runLength);

// The same, written to a file; missing parent folders are created.
void writeTGA(const Bitmap& bitmap, const std::filesystem::path& path, bool runLength);
void writePCX(const Bitmap& bitmap, const std::filesystem::path& path);
void writeBMP(const Bitmap& bitmap, const std::filesystem::path& path, bool runLength);

} // namespace Morvu::writers
