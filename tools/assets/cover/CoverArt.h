#pragma once
// The cover shown while the intro loads, and the same cover with its top and
// bottom bands (the strips drawn over it once at 16.5 s, when loading is
// done): solid amber and teal, so that their arrival is seen.
#include "tools/assets/common/Image.h"

namespace Morvu::assets {

inline constexpr int CoverStrip = 40; // rows of each strip

struct CoverArt {
    Image plain;    // 640 x 480
    Image finished; // the plain cover with its finished bands
};

CoverArt paintCover();

} // namespace Morvu::assets
