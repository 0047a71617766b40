#pragma once
// Whole-picture passes that make a painted picture read as a photograph.
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/paint/Random.h"

namespace Morvu::paint {

// Box blur of the given radius, repeated passes times (three passes are
// close to a Gaussian).
void boxBlur(Canvas& canvas, int radius, int passes = 3);
// Adds a soft glow around every part brighter than threshold.
void bloom(Canvas& canvas, float threshold, float strength, int radius);
// Darkens towards the corners: 1 at the centre, 1 - amount at the corners.
void vignette(Canvas& canvas, float amount);
// Compresses values above 1 smoothly instead of clipping them, then applies
// a contrast curve around mid grey.
void toneMap(Canvas& canvas, float exposure, float contrast);
// Sensor noise: grain in brightness plus a little in colour, stronger in the
// dark parts, like a camera pushed to high sensitivity.
void cameraNoise(Canvas& canvas, Random& random, float amount);

} // namespace Morvu::paint
