#pragma once
#include "tools/assets/common/Image.h"

namespace Morvu::assets {

inline constexpr int PlateWidth = 256, PlateHeight = 128;

// The soft rounded box that is subtracted from white (name plate, panels) and
// from the photos behind captions. Index = coverage; entry i subtracts i/255
// of the box colour, so entry 0 leaves the target as it is.
IndexedImage paintPlateBox();

} // namespace Morvu::assets
