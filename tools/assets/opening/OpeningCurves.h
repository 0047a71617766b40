#pragma once
// Key values of the opening's two curves (time in ms, value 0..64).
#include <utility>
#include <vector>

namespace Morvu::assets {

using CurveKeys = std::vector<std::pair<int, int>>;

// Brightness x 64: up from black over the first second, down to black by 7 s.
CurveKeys fadeKeys();
// The logo's alpha x 64: in after the scene has settled, held, out before 7 s.
CurveKeys logoKeys();

} // namespace Morvu::assets
