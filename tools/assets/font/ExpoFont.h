#pragma once
// The intro's bitmap font: one row of anti-aliased glyphs (index = coverage)
// and the x of each glyph, for every printable ASCII character.
#include "tools/assets/common/Image.h"

#include <utility>
#include <vector>

namespace Morvu::assets {

// Drawn for a 640 x 480 target. Lines of text are one row more than the
// sheet apart: 34 pixels, a third of the gallery's caption window. The
// intro puts its cursor at the top of a line and expects the capitals a few
// rows lower (rows 6 to 17, on the baseline row 18): the name strips, the
// name plate and the caption box are laid out for that. Below the
// descenders the rows stay empty, so a scrolled caption never shows part of
// a line next to the window's edge.
inline constexpr int ExpoSheetHeight = 33;
inline constexpr int ExpoBaseline = 18;

struct ExpoFont {
    IndexedImage sheet{1, 1};
    std::vector<std::pair<unsigned char, int>> glyphs; // character, x in the sheet, left to right
};

ExpoFont paintExpoFont();

} // namespace Morvu::assets
