/*
 * Implements the mask and image operations the painters share, and the last step that turns float
 * colours into bitmap bytes. Painting and adding clip at the borders, so shapes may hang over an
 * edge. Values are clamped to 0..1 on conversion, so painters may overshoot in between. Bitmaps
 * take their bytes in the order blue, green, red.
 */
#include "tools/assets/common/Image.h"

#include "gfx/Bitmap.h"

#include <cmath>

namespace Morvu::assets {
namespace {

// One box pass along rows (horizontal) or columns, edges held at 0.
void boxPass(const Mask& in, Mask& out, int radius, bool horizontal)
{
    const int n = horizontal ? in.width : in.height;
    const int lines = horizontal ? in.height : in.width;
    // The divisor stays the full window width even at the borders, so shapes fade out there.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto get = [&](int i) {
            if (i < 0 || i >= n)
                return 0.0f;
            return horizontal ? in.at(i, line) : in.at(line, i);
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += get(i);
        for (int i = 0; i < n; ++i) {
            (horizontal ? out.at(i, line) : out.at(line, i)) = sum * scale;
            // Slides the window one pixel, adding the value that enters and dropping the one that
            // leaves, so the cost does not grow with the radius. This needs separate input and
            // output, as old values are read again.
            sum += get(i + radius + 1) - get(i - radius);
        }
    }
}

} // namespace

// Halves round up: 0.5 gives 127.5 and so 128.
uint8_t toByte(float value) { return uint8_t(std::lround(clamp01(value) * 255.0f)); }

void Mask::add(const Mask& other, int ox, int oy)
{
    for (int y = 0; y < other.height; ++y)
        for (int x = 0; x < other.width; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx >= 0 && ty >= 0 && tx < width && ty < height)
                at(tx, ty) = std::min(1.0f, at(tx, ty) + other.at(x, y));
        }
}

Mask blurred(const Mask& mask, int radius)
{
    if (radius <= 0)
        return mask;
    // Each pass uses half the radius because the spreads add up: radius 24 gives boxes 25 wide,
    // and three passes have a standard deviation of about 12.5.
    const int r = std::max(1, radius / 2);
    Mask a = mask, b = mask;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, r, true);
        boxPass(b, a, r, false);
    }
    return a;
}

Mask padded(const Mask& mask, int margin)
{
    Mask out(mask.width + 2 * margin, mask.height + 2 * margin);
    out.add(mask, margin, margin);
    return out;
}

void Image::paint(const Mask& mask, int ox, int oy, Rgb colour, float opacity)
{
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            blend(x + ox, y + oy, colour, mask.at(x, y) * opacity);
}

Image Image::rows(int y0, int h) const
{
    // The rows asked for must lie inside the image; nothing is clipped here.
    Image out(width, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x)
            out.at(x, y) = at(x, y0 + y);
    return out;
}

void rampPalette(Rgb (&palette)[256], const std::vector<Rgb>& stops)
{
    const int segments = int(stops.size()) - 1;
    for (int i = 0; i < 256; ++i) {
        // With no stops the palette is black, with one it is a single colour.
        if (segments <= 0) {
            palette[i] = stops.empty() ? Rgb{} : stops[0];
            continue;
        }
        const float t = float(i) / 255.0f * float(segments);
        // The last entry would otherwise start a segment past the end. With three stops, entry 255
        // has t = 2; s is held at 1 and the fraction becomes 1, which is exactly the last stop.
        const int s = std::min(int(t), segments - 1);
        palette[i] = mix(stops[size_t(s)], stops[size_t(s) + 1], t - float(s));
    }
}

// Maps 0 to 1, 0.5 to 128 and 1 to 255.
uint8_t rampIndex(float value) { return uint8_t(1 + std::lround(clamp01(value) * 254.0f)); }

void toBitmap(const Image& image, Bitmap& out)
{
    out.create(uint32_t(image.width), uint32_t(image.height), RGB888);
    uint8_t* p = out.lock();
    // Pixels are written as one run, with no padding between rows.
    for (const Rgb& c : image.pixels) {
        *p++ = toByte(c.b);
        *p++ = toByte(c.g);
        *p++ = toByte(c.r);
    }
    out.unlock();
}

void toBitmap(const IndexedImage& image, Bitmap& out)
{
    out.create(uint32_t(image.width), uint32_t(image.height), Indexed8_888);
    std::copy(image.indices.begin(), image.indices.end(), out.lock());
    uint8_t* pal = out.lockPalette();
    for (int i = 0; i < 256; ++i) {
        pal[i * 3 + 0] = toByte(image.palette[i].b);
        pal[i * 3 + 1] = toByte(image.palette[i].g);
        pal[i * 3 + 2] = toByte(image.palette[i].r);
    }
    out.unlock();
}

void toBitmap(const Image& image, const Mask& alpha, Bitmap& out)
{
    out.create(uint32_t(image.width), uint32_t(image.height), ARGB8888);
    uint8_t* p = out.lock();
    // One index serves both pixel and alpha, so the mask must have the image's dimensions.
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb& c = image.pixels[i];
        *p++ = toByte(c.b);
        *p++ = toByte(c.g);
        *p++ = toByte(c.r);
        *p++ = toByte(alpha.values[i]);
    }
    out.unlock();
}

} // namespace Morvu::assets
