#include "platform/browser/CanvasPixels.h"

#include <cstring>

namespace platform {

void rgb565ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels)
{
    for (int32_t i = 0; i < pixels; ++i, from += 2, to += 4) {
        uint16_t p;
        std::memcpy(&p, from, sizeof p);
        const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        to[0] = uint8_t((r * 255 + 15) / 31); // round(r * 255 / 31)
        to[1] = uint8_t((g * 255 + 31) / 63);
        to[2] = uint8_t((b * 255 + 15) / 31);
        to[3] = 0xFF;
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
