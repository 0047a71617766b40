#pragma once
// The program's icon: the intro's emblem, ice with its amber middle arc, on a
// rounded plate shaded from slate to night. The same drawing is painted as
// PNG files in the sizes desktops ask for and written out as SVG.
#include "tools/assets/common/Image.h"

#include <filesystem>
#include <string>

namespace Morvu::assets {

inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct IconPicture {
    Image colour;
    Mask alpha; // the plate's coverage; outside it the icon is transparent
};

IconPicture paintIcon(int size);
// The icon as an SVG document, `size` pixels square by default.
std::string iconSvg(int size = 256);

// Writes the icon theme's files under `folder`: hicolor/NxN/apps/ulvane.png
// for every size and hicolor/scalable/apps/ulvane.svg.
void writeIcons(const std::filesystem::path& folder);

} // namespace Morvu::assets
