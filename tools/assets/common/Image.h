#pragma once
// Float images and coverage masks that the picture generators paint into
// before they are quantised into Bitmaps.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Morvu {
class Bitmap;
}

namespace Morvu::assets {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

constexpr Rgb rgb8(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// Coverage of a pixel by a shape from the signed distance of its centre
// (negative inside), one pixel of anti-aliasing.
inline float coverage(float signedDistance) { return clamp01(0.5f - signedDistance); }

class Mask {
public:
    Mask() = default;
    Mask(int w, int h, float fill = 0.0f) : width(w), height(h), values(size_t(w) * size_t(h), fill) {}
    float& at(int x, int y) { return values[size_t(y) * size_t(width) + size_t(x)]; }
    float at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
    // Adds `other` at (ox, oy), saturating at 1.
    void add(const Mask& other, int ox, int oy);

    int width = 0, height = 0;
    std::vector<float> values;
};

// Three box passes: close to a Gaussian of the given radius.
Mask blurred(const Mask& mask, int radius);
// The mask moved into a larger one with `margin` empty pixels on every side.
Mask padded(const Mask& mask, int margin);

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Rgb& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void blend(int x, int y, Rgb c, float alpha)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f)
            return;
        Rgb& p = at(x, y);
        p = mix(p, c, std::min(alpha, 1.0f));
    }
    // Paints `colour` through the mask placed at (ox, oy).
    void paint(const Mask& mask, int ox, int oy, Rgb colour, float opacity = 1.0f);
    // Copies the rows [y0, y0 + h) into a new image.
    Image rows(int y0, int h) const;

    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// 8-bit indices with a palette of 256 colours.
struct IndexedImage {
    IndexedImage(int w, int h) : width(w), height(h), indices(size_t(w) * size_t(h), 0) {}
    uint8_t& at(int x, int y) { return indices[size_t(y) * size_t(width) + size_t(x)]; }
    int width, height;
    std::vector<uint8_t> indices;
    Rgb palette[256] = {};
};

// A ramp of palette entries 0..255 through evenly spaced colour stops.
void rampPalette(Rgb (&palette)[256], const std::vector<Rgb>& stops);
// Indices 1..255 from a scalar field 0..1 (index 0 is left for "transparent"
// or "nothing": some span fillers never draw it).
uint8_t rampIndex(float value);

// Quantisation into Bitmaps: code 321 (B, G, R bytes), or code 18 (indices
// with a B, G, R palette). Channels are rounded to the nearest byte.
void toBitmap(const Image& image, Bitmap& out);
void toBitmap(const IndexedImage& image, Bitmap& out);
// Code 385 (B, G, R, A) with the alpha from the mask.
void toBitmap(const Image& image, const Mask& alpha, Bitmap& out);

uint8_t toByte(float value);

} // namespace Morvu::assets
