// Palette ramps of code-19 bitmaps, used for fades and translucency.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"

#include <cmath>

namespace Morvu {
namespace {

// The running value truncated toward zero into a byte; values outside the
// int range are pinned first so the conversion is always defined.
uint8_t truncatedByte(double value)
{
    if (!(value > -2147483648.0))
        value = -2147483648.0;
    if (value > 2147483647.0)
        value = 2147483647.0;
    return uint8_t(int64_t(value) & 0xFF);
}

void requireCode19(const Bitmap& bitmap)
{
    if (bitmap.format.code != Indexed8_8888)
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "genPal doesn't support this depth");
}

void requireAlpha(float alpha)
{
    if (!(alpha >= 0.0f && alpha <= 1.0f))
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "GenPal: Alpha value out of range");
}

} // namespace

void Bitmap::genPal(uint32_t first, uint32_t last, const ColorRGBA& start, const ColorRGBA& end)
{
    // Channel order of the palette entry: blue, green, red, alpha.
    const float startValues[4] = {start.b, start.g, start.r, start.a};
    const float endValues[4] = {end.b, end.g, end.r, end.a};
    requireCode19(*this);
    if (first <= last) {
        const uint32_t n = last - first + 1;
        double running[4];
        float step[4];
        for (int c = 0; c < 4; ++c) {
            running[c] = double(startValues[c] * 255.0f);
            step[c] = (endValues[c] * 255.0f - startValues[c] * 255.0f) * (1.0f / float(n));
        }
        // The palette has 256 entries; a ramp never runs past its end.
        for (uint32_t i = first; i <= last && i < 256; ++i) {
            for (int c = 0; c < 4; ++c) {
                palette[i * 4 + c] = truncatedByte(running[c]);
                running[c] += step[c];
            }
        }
    }
    alphaPalette = true;
}

void Bitmap::genPal(uint32_t first, uint32_t last, float startAlpha, float endAlpha)
{
    requireAlpha(startAlpha);
    requireAlpha(endAlpha);
    requireCode19(*this);
    if (first <= last) {
        const uint32_t n = last - first + 1;
        double running = double(startAlpha * 255.0f);
        const float step = (endAlpha * 255.0f - startAlpha * 255.0f) / float(n);
        for (uint32_t i = first; i <= last && i < 256; ++i) {
            palette[i * 4 + 3] = truncatedByte(running);
            running += step;
        }
    }
    alphaPalette = true;
}

} // namespace Morvu
