#include "platform/browser/CanvasPixels.h"

#include <cstring>

namespace platform {

namespace {

// round(v * 255 / 31) and round(v * 255 / 63) as a multiply, an add and a
// shift: exact for every 5- and 6-bit value, and small enough for 16-bit lanes.
constexpr uint16_t widen5(uint16_t v) { return uint16_t((v * 527 + 23) >> 6); }
constexpr uint16_t widen6(uint16_t v) { return uint16_t((v * 259 + 33) >> 6); }

using Lanes16 = uint16_t __attribute__((vector_size(16)));

// Eight pixels at a time (a frame has 307,200): the channels widened in
// 16-bit lanes, then R|G and B|A words interleaved into four-byte pixels.
void widenEight(const uint8_t* from, uint8_t* to)
{
    Lanes16 p;
    std::memcpy(&p, from, sizeof p);
    const Lanes16 r = ((p >> 11) * 527 + 23) >> 6;
    const Lanes16 g = (((p >> 5) & 0x3F) * 259 + 33) >> 6;
    const Lanes16 b = ((p & 0x1F) * 527 + 23) >> 6;
    const Lanes16 rg = r | g << 8;  // bytes R, G
    const Lanes16 ba = b | 0xFF00; // bytes B, A
    const Lanes16 first = __builtin_shufflevector(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11);
    const Lanes16 second = __builtin_shufflevector(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + sizeof first, &second, sizeof second);
}

} // namespace

void rgb565ToRgba(const uint8_t* from, uint8_t* to, int32_t pixels)
{
    int32_t i = 0;
    for (; i + 8 <= pixels; i += 8, from += 16, to += 32)
        widenEight(from, to);
    for (; i < pixels; ++i, from += 2, to += 4) {
        uint16_t p;
        std::memcpy(&p, from, sizeof p);
        to[0] = uint8_t(widen5(p >> 11)); // the canvas's byte order: R, G, B, A
        to[1] = uint8_t(widen6((p >> 5) & 0x3F));
        to[2] = uint8_t(widen5(p & 0x1F));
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
