#pragma once
// The opening's 2D pictures: the two letterbox bands (subtracted from the
// frame) and the small logo (drawn with one alpha over the opening's slate).
#include "tools/assets/common/Image.h"

namespace Morvu::assets {

inline constexpr int BandWidth = 640, BandHeight = 44;
inline constexpr int LogoWidth = 220, LogoHeight = 28;

// Grey palette; index = amount subtracted. `darkTop` puts the strongest rows
// at the top (the upper band) instead of the bottom.
IndexedImage paintBand(bool darkTop);
// Palette index = coverage of the logo; entry i is the logo colour blended
// over the opening's background by i / 255, so the single alpha of the
// drawing keeps the edges smooth.
IndexedImage paintLogo();

} // namespace Morvu::assets
