#pragma once
// Smoothing of a traced picture's soft light (irradiance) across each
// surface and never across the edge to another: a wavelet-style filter of
// widening passes whose taps count only where the neighbour lies on the
// same surface, judged by its normal and by its distance from the plane of
// the pixel.
#include "tools/assets/common/Vec3.h"
#include "tools/assets/paint/Canvas.h"

#include <vector>

namespace Morvu::assets::trace {

// How the picture was taken, for the size of a pixel on a surface.
struct PixelGrid {
    Vec3 eye;
    float focal; // pixels per unit of distance along the view
    int width, height;
};

// light, normals and points (world) hold one entry per pixel, rows top
// first; each pass doubles the spacing of the taps of the last.
void smoothLight(std::vector<paint::Rgb>& light, const std::vector<Vec3>& normals, const std::vector<Vec3>& points,
                 const PixelGrid& grid, int passes);

} // namespace Morvu::assets::trace
