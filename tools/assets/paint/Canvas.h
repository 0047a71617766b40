#pragma once
// A floating-point RGB picture that the painters draw into, with the
// conversions to the 8-bit pixels that the picture and photo writers take.
#include "gfx/Bitmap.h"

#include <cstdint>
#include <vector>

namespace Morvu::paint {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(float s, Rgb a) { return a * s; }
inline Rgb& operator+=(Rgb& a, Rgb b) { return a = a + b; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// 0xRRGGBB written as in a colour picker.
inline constexpr Rgb hex(uint32_t value)
{
    return {float((value >> 16) & 0xff) / 255.0f, float((value >> 8) & 0xff) / 255.0f,
            float(value & 0xff) / 255.0f};
}
inline float luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = {});

    // A canvas with coverage: every blend also accumulates opacity, so the
    // picture can be laid over another one later (colours premultiplied).
    static Canvas transparent(int width, int height);
    bool hasAlpha() const { return !alphas.empty(); }
    float alphaAt(int x, int y) const { return alphas[size_t(y) * size_t(w) + size_t(x)]; }

    // Shapes given to the fills are turned by angle (radians, clockwise on
    // screen), scaled by scale and then moved by (offsetX, offsetY): a
    // painter written for one size and place draws at any other.
    void setTransform(float scale, float offsetX, float offsetY, float angle = 0.0f);
    // Canvas pixel position of a point given to the fills, and back.
    void toCanvas(float x, float y, float& outX, float& outY) const
    {
        const float cx = (x * cosine - y * sine) * transformScale + transformX;
        const float cy = (x * sine + y * cosine) * transformScale + transformY;
        outX = cx;
        outY = cy;
    }
    void toLocal(float x, float y, float& outX, float& outY) const
    {
        const float dx = (x - transformX) / transformScale, dy = (y - transformY) / transformScale;
        outX = dx * cosine + dy * sine;
        outY = -dx * sine + dy * cosine; // dx, dy are copies, so out may alias in
    }
    bool transformed() const { return isTransformed; }

    int width() const { return w; }
    int height() const { return h; }
    Rgb& at(int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    // Lays colour over the pixel with the given opacity (coverage times alpha).
    void blend(int x, int y, Rgb colour, float opacity)
    {
        Rgb& p = at(x, y);
        p = p + (colour - p) * opacity;
        if (!alphas.empty()) {
            float& a = alphas[size_t(y) * size_t(w) + size_t(x)];
            a += (1.0f - a) * opacity;
        }
    }
    std::vector<Rgb>& data() { return pixels; }
    const std::vector<Rgb>& data() const { return pixels; }

    // 8-bit R, G, B rows, top first, values clamped.
    std::vector<uint8_t> toRgb8() const;
    // A code-321 bitmap (bytes B, G, R) of the same size.
    void toBitmap(Bitmap& bitmap) const;

private:
    int w, h;
    std::vector<Rgb> pixels;
    std::vector<float> alphas;
    float transformScale = 1.0f;
    float transformX = 0.0f;
    float transformY = 0.0f;
    float cosine = 1.0f;
    float sine = 0.0f;
    bool isTransformed = false;
};

} // namespace Morvu::paint
