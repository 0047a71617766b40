#pragma once
// The 30 gallery photos: what each one shows, in the order of the photo table.
#include "app/PartyData.h"
#include "tools/assets/photos/PhotoPainter.h"

#include <array>

namespace Morvu::assets {

const std::array<Shot, PhotoCount>& photoShots();

} // namespace Morvu::assets
