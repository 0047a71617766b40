#pragma once
// Reader of BMP pictures with the 40-byte information header: 1-, 4- and
// 8-bit pictures become code-18 bitmaps, 24-bit pictures code 321; raw data of
// every depth, run-length 8-bit and 4-bit data, rows stored bottom-up or
// (negative height) top-down. Every refusal is fatal.
#include "gfx/Bitmap.h"
#include "gfx/Stream.h"

namespace Morvu::BMP {

// Reads the picture from the stream's position and (re)creates the bitmap,
// top row first. Does not name the bitmap.
void load(Stream& stream, Bitmap& bitmap);

} // namespace Morvu::BMP
