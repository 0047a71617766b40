#pragma once
// The per-pixel maths of the library, stated once: RGB565 packing and
// widening, saturating channel add and subtract, and the alpha blend. The
// blits, the colour effects and the render device's span fillers share them.
// The per-channel forms are the definitions; the packed forms below compute
// the same values several channels at a time for the hot loops, and the clamp
// tables (gfx/ClampTables.h) are the same saturation as lookups.
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The same blend as one weighted sum in 16-bit arithmetic:
// d + floor(a (s - d) / 256) equals floor((d (256 - a) + s a) / 256), since
// 256 d is a whole multiple of 256, and d (256 - a) + s a <= 255 * 256 + 255
// never leaves 16 bits. On 16-bit values the compiler can blend many
// channels per vector instruction.
constexpr uint16_t blend16(uint16_t d, uint16_t s, uint16_t a)
{
    return uint16_t(uint16_t(uint16_t(d * uint16_t(256 - a)) + uint16_t(s * a)) >> 8);
}

// --- several channels at once in a 64-bit word ------------------------------------
// Saturating add and subtract on packed fields, without tables or branches:
// four RGB565 pixels or two 32-bit pixels per word. `top` marks the top bit
// of every field; fillFields turns a bit at a field's top into the whole field.

struct Fields565 {
    static constexpr uint64_t top = 0x8410'8410'8410'8410; // bits 15, 10, 4 of every pixel
    static constexpr uint64_t fill(uint64_t topBits)
    {
        const uint64_t redBlue = topBits & 0x8010'8010'8010'8010; // 5-bit fields: 4 bits below the top
        const uint64_t green = topBits & 0x0400'0400'0400'0400;   // 6-bit field: 5 bits below
        return redBlue | (redBlue - (redBlue >> 4)) | green | (green - (green >> 5));
    }
};

struct Fields8888 {
    static constexpr uint64_t top = 0x8080'8080'8080'8080;
    static constexpr uint64_t fill(uint64_t topBits) { return topBits | (topBits - (topBits >> 7)); }
};

// Per field min(maximum, d + s).
template <class Fields>
constexpr uint64_t addSaturatedFields(uint64_t d, uint64_t s)
{
    constexpr uint64_t top = Fields::top;
    const uint64_t low = (d & ~top) + (s & ~top);             // no carry can leave a field
    const uint64_t sum = low ^ ((d ^ s) & top);               // each field's sum modulo its size
    const uint64_t carry = ((d & s) | ((d | s) & ~sum)) & top; // carry out of the field
    return sum | Fields::fill(carry);
}

// Per field max(0, d - s).
template <class Fields>
constexpr uint64_t subtractSaturatedFields(uint64_t d, uint64_t s)
{
    constexpr uint64_t top = Fields::top;
    const uint64_t low = (d | top) - (s & ~top);               // no borrow can leave a field
    const uint64_t difference = low ^ (~(d ^ s) & top);        // each field's difference modulo its size
    const uint64_t borrow = ((~d & s) | (~(d ^ s) & ~low)) & top; // borrow out of the field
    return difference & ~Fields::fill(borrow);
}

#ifdef __SSE2__
// --- several pixels at once in a 128-bit vector -------------------------------------
// Eight RGB565 pixels or four 32-bit pixels. The unsigned saturating lane
// arithmetic of SSE2 saturates a field directly when the field sits at the
// top of its 16-bit lane (red as it is, green and blue shifted up) or fills
// its byte (the 32-bit channels). The results are those of the word forms.

inline __m128i addSaturated565(__m128i d, __m128i s)
{
    const __m128i red = _mm_set1_epi16(int16_t(0xF800)), green = _mm_set1_epi16(0x07E0);
    const __m128i r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, red), _mm_and_si128(s, red)), red);
    const __m128i greenTop = _mm_set1_epi16(int16_t(0xFC00));
    const __m128i g = _mm_adds_epu16(_mm_and_si128(_mm_slli_epi16(d, 5), greenTop),
                                     _mm_and_si128(_mm_slli_epi16(s, 5), greenTop));
    const __m128i b = _mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(s, 11));
    return _mm_or_si128(_mm_or_si128(r, _mm_and_si128(_mm_srli_epi16(g, 5), green)), _mm_srli_epi16(b, 11));
}

inline __m128i subtractSaturated565(__m128i d, __m128i s)
{
    // A difference never exceeds its field, so each field can stay in place.
    const __m128i red = _mm_set1_epi16(int16_t(0xF800)), green = _mm_set1_epi16(0x07E0),
                  blue = _mm_set1_epi16(0x001F);
    const __m128i r = _mm_subs_epu16(_mm_and_si128(d, red), _mm_and_si128(s, red));
    const __m128i g = _mm_subs_epu16(_mm_and_si128(d, green), _mm_and_si128(s, green));
    const __m128i b = _mm_subs_epu16(_mm_and_si128(d, blue), _mm_and_si128(s, blue));
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

// The 32-bit forms leave each result's alpha byte 0, like the word forms'
// callers do.
inline __m128i addSaturated8888(__m128i d, __m128i s)
{
    return _mm_and_si128(_mm_adds_epu8(d, s), _mm_set1_epi32(0x00FFFFFF));
}

inline __m128i subtractSaturated8888(__m128i d, __m128i s)
{
    return _mm_and_si128(_mm_subs_epu8(d, s), _mm_set1_epi32(0x00FFFFFF));
}
#endif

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

inline uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

} // namespace Morvu::PixelMath
