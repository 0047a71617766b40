#pragma once
// Decoding of the gallery's JPEG photos into bitmaps of bytes R, G, B.
#include "gfx/Bitmap.h"

namespace Morvu {

// Decodes the JPEG file `fileName` into `bitmap` (code BGR888, the photo's own
// size). Every colour space libjpeg can turn into RGB is accepted, greyscale
// included. A file that cannot be opened, a corrupt photo, one that cannot be
// turned into RGB and one too large for a bitmap end the program with a
// message naming the file; libjpeg's warnings (a truncated file, say) are
// written to standard error and the picture is kept as decoded.
void decodePhoto(const char* fileName, Bitmap& bitmap);

} // namespace Morvu
