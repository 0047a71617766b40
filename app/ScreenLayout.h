#pragma once
// The intro lays out its pictures and texts in pixels of the 640 x 480 back
// buffer; the 2D library takes them as fractions of the buffer, each quotient
// formed in single precision.
#include "gfx/Bitmap.h"

namespace Morvu {

inline constexpr int32_t ScreenColumns = 640;
inline constexpr int32_t ScreenRows = 480;
inline constexpr float ScreenWidth = float(ScreenColumns);
inline constexpr float ScreenHeight = float(ScreenRows);

// The destination rectangle of `bitmap` at pixel (x, y), w x h pixels.
inline void placeOnScreen(Bitmap& bitmap, float x, float y, float w, float h)
{
    bitmap.setRect(DestRect, x / ScreenWidth, y / ScreenHeight, w / ScreenWidth, h / ScreenHeight);
}

} // namespace Morvu
