#pragma once
// Colours as floats 0..1 and their packing into pixel values.
#include <cstdint>

namespace Morvu {

class ColorFormat;

class Color {
public:
    Color() = default;
    Color(float red, float green, float blue) : r(red), g(green), b(blue) {}

    // Packed pixel value of red, green and blue for the format (alpha byte 0);
    // 0 for indexed codes and codes without a packing. Channels are multiplied
    // by their maximum and truncated, not clamped.
    uint32_t toPixel(const ColorFormat& format) const;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

class ColorRGBA : public Color {
public:
    ColorRGBA() = default;
    ColorRGBA(float red, float green, float blue) : Color(red, green, blue) {}
    ColorRGBA(float red, float green, float blue, float alpha) : Color(red, green, blue), a(alpha) {}

    void setAlpha(float alpha) { a = alpha; }
    // Packed value including alpha for codes 385 and 386; 0 for every other code.
    uint32_t toPixelRGBA(const ColorFormat& format) const;

    float a = 0.0f;
};

} // namespace Morvu
