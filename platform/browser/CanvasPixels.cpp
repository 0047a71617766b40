#include "platform/browser/CanvasPixels.h"

#include <cstring>
#include <memory>

namespace platform {

namespace {

// Every 565 value's RGBA bytes as one little-endian word: one load a pixel
// instead of three widenings (a frame has 307,200 pixels).
const uint32_t* rgbaOf565()
{
    static const auto table = [] {
        auto words = std::make_unique<uint32_t[]>(65536);
        for (uint32_t p = 0; p < 65536; ++p) {
            const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
            const uint32_t bytes[4] = {(r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31, 0xFF};
            words[p] = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24; // round(v * 255 / max)
        }
        return words;
    }();
    return table.get();
}

} // namespace

void rgb565ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels)
{
    const uint32_t* rgba = rgbaOf565();
    for (int32_t i = 0; i < pixels; ++i, from += 2, to += 4) {
        uint16_t p;
        std::memcpy(&p, from, sizeof p);
        std::memcpy(to, &rgba[p], 4); // the canvas's byte order: R, G, B, A
    }
}

void xrgb8888ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels)
{
    for (int32_t i = 0; i < pixels; ++i, from += 4, to += 4) {
        uint32_t p;
        std::memcpy(&p, from, sizeof p);
        to[0] = uint8_t(p >> 16);
        to[1] = uint8_t(p >> 8);
        to[2] = uint8_t(p);
        to[3] = 0xFF;
    }
}

} // namespace platform
