#pragma once
// The intro's two in-place colour effects: a brightness factor that fades a
// bitmap to black or white, and a weighted cross-fade of one bitmap into
// another. Both work on pixel values (or the palette of indexed bitmaps)
// with integer factors formed once per call.
#include "gfx/Bitmap.h"

namespace Morvu {

// 0 black, 1 unchanged, 2 white, linear in between; outside 0..2 clamped.
// ARGB8888 and RGB565 bitmaps change their pixels, Indexed8_8888 and
// Indexed8_565 their palette; other formats are left alone. Alpha (byte 3 of
// 32-bit values) becomes 0.
void brightness(Bitmap& bitmap, float factor);

// destination = destination x (1 - weight) + source x weight per channel,
// weight clamped to 0..1. The destination is ARGB8888; the source ARGB8888
// or Indexed8_8888 of the same size. The destination keeps its alpha.
void CrossFade(Bitmap& destination, Bitmap& source, float weight);

} // namespace Morvu
