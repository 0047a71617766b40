#pragma once
// The intro's bitmap font: one row of anti-aliased glyphs (index = coverage)
// and the x of each glyph, for every printable ASCII character.
#include "tools/assets/common/Image.h"

#include <utility>
#include <vector>

namespace Morvu::assets {

struct ExpoFont {
    IndexedImage sheet{1, 1};
    std::vector<std::pair<unsigned char, int>> glyphs; // character, x in the sheet, left to right
};

// Drawn for a 640 x 480 target: the sheet is about 27 pixels tall.
ExpoFont paintExpoFont();

} // namespace Morvu::assets
