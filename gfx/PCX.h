#pragma once
// Reader of run-length-encoded PCX pictures (version 5): 8-bit pictures with
// the 256-colour palette at the end (code 18), 24-bit pictures in three planes
// (code 321) and 1-bit pictures of one to four planes with the 16-colour
// palette of the header (code 18). Every refusal is fatal.
#include "gfx/Bitmap.h"
#include "gfx/Stream.h"

namespace Morvu::PCX {

// Reads the picture at the stream's position and (re)creates the bitmap.
// Does not name the bitmap.
void load(Stream& stream, Bitmap& bitmap);

} // namespace Morvu::PCX
