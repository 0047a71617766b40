/*
 * Both factors are constant-initialized, so other static initializers can already read them.
 */
#include "engine/math/Angles.h"

namespace Morvu {

const float radToDeg = 360.0f / (2.0f * ShortPi);
const float degToRad = (2.0f * ShortPi) / 360.0f;

} // namespace Morvu
