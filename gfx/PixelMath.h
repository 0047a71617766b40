#pragma once
// The per-pixel maths of the library, stated once: RGB565 packing and
// widening, saturating channel add and subtract, and the alpha blend. The
// blits, the colour effects and the render device's span fillers share them.
// The hot loops use the clamp tables (gfx/ClampTables.h) for the saturating
// forms; the functions here are the definitions those tables implement.
#include <bit>
#include <cstdint>
#include <cstring>

namespace Morvu::PixelMath {

static_assert(std::endian::native == std::endian::little,
              "pixel and palette layouts are little-endian in memory");

// --- RGB565 -------------------------------------------------------------------

// (R & 0xF8) << 8 | (G & 0xFC) << 3 | B >> 3: the low bits of 8-bit channels
// are dropped, never rounded.
constexpr uint16_t pack565(uint32_t r, uint32_t g, uint32_t b)
{
    return uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xFF) >> 3);
}

// Widening to 8 bits leaves the new low bits zero:
// R = d >> 8 & 0xF8, G = d >> 3 & 0xFC, B = (d & 0x1F) << 3.
constexpr uint32_t red8(uint16_t d) { return uint32_t(d) >> 8 & 0xF8; }
constexpr uint32_t green8(uint16_t d) { return uint32_t(d) >> 3 & 0xFC; }
constexpr uint32_t blue8(uint16_t d) { return (uint32_t(d) & 0x1F) << 3; }

// The 5/6/5-bit channels in place: red bits 11-15, green 5-10, blue 0-4.
constexpr uint32_t red5(uint16_t d) { return uint32_t(d) >> 11; }
constexpr uint32_t green6(uint16_t d) { return uint32_t(d) >> 5 & 0x3F; }
constexpr uint32_t blue5(uint16_t d) { return uint32_t(d) & 0x1F; }

// --- 32-bit pixels: alpha << 24 | red << 16 | green << 8 | blue ----------------

constexpr uint32_t alpha8(uint32_t p) { return p >> 24; }
constexpr uint32_t red8(uint32_t p) { return p >> 16 & 0xFF; }
constexpr uint32_t green8(uint32_t p) { return p >> 8 & 0xFF; }
constexpr uint32_t blue8(uint32_t p) { return p & 0xFF; }

// The 565 word of a 32-bit pixel; alpha is dropped.
constexpr uint16_t pack565(uint32_t p) { return pack565(red8(p), green8(p), blue8(p)); }

// --- channel arithmetic -------------------------------------------------------

// min(maximum, d + s)
constexpr uint32_t addSaturated(uint32_t d, uint32_t s, uint32_t maximum)
{
    return d + s > maximum ? maximum : d + s;
}

// max(0, d - s)
constexpr uint32_t subtractSaturated(uint32_t d, uint32_t s)
{
    return d > s ? d - s : 0;
}

// d + floor(a * (s - d) / 256) for 8-bit d, s and a; the product is signed and
// the arithmetic shift floors toward minus infinity. So a = 0 keeps d, and
// a = 255 gives s where s < d and s - 1 where s > d.
constexpr uint32_t blend(uint32_t d, uint32_t s, uint32_t a)
{
    return uint32_t(int32_t(d) + ((int32_t(a) * (int32_t(s) - int32_t(d))) >> 8));
}

// --- unaligned little-endian access -------------------------------------------
// Pixel buffers are byte arrays; these loads and stores compile to single moves.

inline uint16_t load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

} // namespace Morvu::PixelMath
