#pragma once
// Stylised head-and-shoulders portraits of the attendees on a soft card.
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/paint/People.h"

#include <cstdint>

namespace Morvu::assets {

inline constexpr int PortraitWidth = 120;
inline constexpr int PortraitHeight = 150;

// The seed varies the small things (face shape, print, strands) so that two
// people with similar looks still differ.
paint::Canvas paintPortrait(const paint::Look& look, uint64_t seed);

} // namespace Morvu::assets
