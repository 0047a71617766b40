#include "tools/assets/main/PlateBox.h"

#include <cmath>

namespace Morvu::assets {

IndexedImage paintPlateBox()
{
    // Subtracted from white this leaves a cool slate grey (143, 159, 169).
    const Rgb subtract = rgb8(112, 96, 86);
    IndexedImage box(PlateWidth, PlateHeight);
    for (int i = 0; i < 256; ++i)
        box.palette[i] = subtract * (float(i) / 255.0f);
    // Stretched to 450 x 120 for the name plate, whose corner holds the small
    // group line: a small radius keeps the corners clear of it.
    const float inset = 1.0f, radius = 6.0f, soft = 1.6f;
    const float hx = float(PlateWidth) * 0.5f - inset - radius, hy = float(PlateHeight) * 0.5f - inset - radius;
    for (int y = 0; y < PlateHeight; ++y)
        for (int x = 0; x < PlateWidth; ++x) {
            // Rounded-rectangle distance from the box centre.
            const float px = std::fabs(float(x) + 0.5f - float(PlateWidth) * 0.5f) - hx;
            const float py = std::fabs(float(y) + 0.5f - float(PlateHeight) * 0.5f) - hy;
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - radius;
            const float cover = clamp01(0.5f - outside / soft);
            // A faint sheen: the top of the box a little lighter.
            const float sheen = mix(0.90f, 1.0f, smoothstep(0.0f, 0.6f, float(y) / float(PlateHeight)));
            box.at(x, y) = uint8_t(std::lround(cover * sheen * 255.0f));
        }
    return box;
}

} // namespace Morvu::assets
