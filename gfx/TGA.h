#pragma once
// Reader of TGA pictures: colour-mapped and greyscale pictures become code-18
// bitmaps, true-colour pictures codes 289, 321 or 385; raw and run-length
// data, both row orders and both column orders. Every refusal is fatal.
#include "gfx/Bitmap.h"
#include "gfx/Stream.h"

namespace Morvu::TGA {

// Reads the picture at the stream's position and (re)creates the bitmap,
// top row first and left pixel first. Does not name the bitmap.
void load(Stream& stream, Bitmap& bitmap);

} // namespace Morvu::TGA
