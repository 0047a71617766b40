#pragma once
#include "tools/assets/common/Image.h"

namespace Morvu::assets {

inline constexpr int PlateWidth = 256, PlateHeight = 128;

// The rounded box that is subtracted from white (name plate, name strip,
// panels) and from the photos behind captions, stretched to each place.
// Each palette entry is the colour it subtracts; entry 0 leaves the target
// as it is.
IndexedImage paintPlateBox();

} // namespace Morvu::assets
