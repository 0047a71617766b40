#pragma once
// Degree/radian conversion factors, computed with pi taken as the float
// 3.141592 so that every converted angle in the system agrees bit for bit.

namespace Morvu {

inline constexpr float ShortPi = 3.141592f;

extern const float radToDeg; // 360 / (2 pi)
extern const float degToRad; // (2 pi) / 360

} // namespace Morvu
