#pragma once
#include <cmath>

namespace Morvu::assets::theme {

template <class Level>
Mask halftone(int width, int height, float cell, Level level)
{
    Mask out(width, height);
    const float s = 0.70710678f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Grid rotated by 45 degrees; distance to the nearest dot centre.
            const float u = (float(x) * s + float(y) * s) / cell;
            const float v = (float(y) * s - float(x) * s) / cell;
            const float du = (u - std::floor(u) - 0.5f) * cell;
            const float dv = (v - std::floor(v) - 0.5f) * cell;
            const float d = std::sqrt(du * du + dv * dv);
            const float lv = clamp01(level(x, y));
            // Dot area proportional to the level.
            const float radius = std::sqrt(lv / 3.14159265f) * cell;
            out.at(x, y) = lv <= 0.0f ? 0.0f : coverage(d - radius);
        }
    return out;
}

} // namespace Morvu::assets::theme
