/*
 * Creates canvases and converts their float pixels to bytes. Values may leave 0..1 while painting,
 * since clamping and rounding happen in toByte at export. Neither export writes the coverage.
 */
#include "tools/assets/paint/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Morvu::paint {

namespace {
uint8_t toByte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Canvas::Canvas(int width, int height, Rgb fill)
    : w(width), h(height), pixels(size_t(width) * size_t(height), fill)
{
}

void Canvas::setTransform(float scale, float offsetX, float offsetY, float angle)
{
    // Replaces the earlier transform instead of adding to it. The scale must not be 0, because
    // toLocal() divides by it.
    transformScale = scale;
    transformX = offsetX;
    transformY = offsetY;
    cosine = std::cos(angle);
    sine = std::sin(angle);
    isTransformed = scale != 1.0f || offsetX != 0.0f || offsetY != 0.0f || angle != 0.0f;
}

Canvas Canvas::transparent(int width, int height)
{
    Canvas canvas(width, height);
    // A filled alphas array is what hasAlpha() and blend() test for; 0 means nothing painted yet.
    canvas.alphas.assign(size_t(width) * size_t(height), 0.0f);
    return canvas;
}

std::vector<uint8_t> Canvas::toRgb8() const
{
    std::vector<uint8_t> bytes(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[i * 3 + 0] = toByte(pixels[i].r);
        bytes[i * 3 + 1] = toByte(pixels[i].g);
        bytes[i * 3 + 2] = toByte(pixels[i].b);
    }
    return bytes;
}

void Canvas::toBitmap(Bitmap& bitmap) const
{
    bitmap.create(uint32_t(w), uint32_t(h), RGB888);
    uint8_t* row = bitmap.lock();
    // Stepping by pitch skips any padding after the pixels.
    for (int y = 0; y < h; ++y, row += bitmap.pitch) {
        for (int x = 0; x < w; ++x) {
            const Rgb& p = at(x, y);
            row[x * 3 + 0] = toByte(p.b);
            row[x * 3 + 1] = toByte(p.g);
            row[x * 3 + 2] = toByte(p.r);
        }
    }
    bitmap.unlock();
}

} // namespace Morvu::paint
