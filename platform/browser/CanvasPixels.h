#pragma once
// A canvas takes 8-bit RGBA bytes; the console shows RGB565 or XRGB8888.
// These row converters read pixels in the machine's byte order, as the
// console's surface holds them, and fill the canvas's copy of the picture. They have no
// browser code in them, so the native tests check them too.
#include <cstdint>

namespace platform {

// Each 5- or 6-bit channel widened to the nearest 8-bit value, v * 255 / max
// rounded, as a graphics card shows a 16-bit texture: 0 stays 0 and the
// maximum becomes 255.
void rgb565ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels);
// The unused top byte becomes an opaque alpha.
void xrgb8888ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels);

} // namespace platform
