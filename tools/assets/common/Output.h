#pragma once
// Writes generated pictures into the data folder under the base names the
// intro asks for, in the picture format chosen for each (the set covers every
// reader: TGA raw and run-length, PCX, BMP 8-bit and 24-bit).
#include <filesystem>
#include <string>

namespace Morvu {
class Bitmap;
}

namespace Morvu::assets {

enum class PictureFormat { TgaRaw, TgaRle, Pcx, BmpRaw, BmpRle };

// `name` is the base name with folders ("morvu/trama1"); the extension is
// added in upper case, which every lookup accepts. Returns the path written.
std::filesystem::path writePicture(const Bitmap& picture, const std::filesystem::path& dataDir,
                                   const std::string& name, PictureFormat format);

// dataDir / name + extension, with the folders created.
std::filesystem::path dataPath(const std::filesystem::path& dataDir, const std::string& name,
                               const char* extension);

} // namespace Morvu::assets
