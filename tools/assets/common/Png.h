#pragma once
// PNG snapshots of Bitmaps for looking at generated pictures and rendered
// frames while working on the data set, and the PNG files of the icon.
#include "tools/assets/common/Image.h"

#include <filesystem>
#include <string>

namespace Morvu {
class Bitmap;
}

namespace Morvu::assets {

// Codes 17, 18, 19, 291, 321 and 385; other codes are skipped.
void writePng(const Bitmap& bitmap, const std::filesystem::path& path);
// An RGBA PNG with the alpha from the mask; throws std::runtime_error when the
// file cannot be written.
void writeRgbaPng(const Image& image, const Mask& alpha, const std::filesystem::path& path);
// Writes name.png into the folder named by ULVANE_ASSET_PREVIEW, when set.
void preview(const Bitmap& bitmap, const std::string& name);

} // namespace Morvu::assets
