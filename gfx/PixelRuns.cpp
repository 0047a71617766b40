#include "gfx/PixelRuns.h"

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Morvu {
namespace {

#ifdef __SSE2__
// Whole screens are scaled during flashes and fades, so the bulk of the
// pixels goes eight (565) or four (32-bit) at a time through 16-bit lanes:
// every product fits a lane (at most 63 x 64 or 255 x 256), so the lanes give
// the values of the scalar loops exactly. Returns how many pixels were done.
size_t scale32Vector(uint8_t* values, size_t count, Factors32 k)
{
    const __m128i zero = _mm_setzero_si128(), colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i scale = _mm_set1_epi16(int16_t(k.scale)), add = _mm_set1_epi16(int16_t(k.add));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(values + i * 4);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i low = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), scale), 8), add);
        const __m128i high = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), scale), 8), add);
        _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(low, high), colour));
    }
    return i;
}

size_t scale565Vector(uint8_t* values, size_t count, Factors565 k)
{
    const __m128i scale5 = _mm_set1_epi16(int16_t(k.scale5)), scale6 = _mm_set1_epi16(int16_t(k.scale6));
    const __m128i add5 = _mm_set1_epi16(int16_t(k.add5)), add6 = _mm_set1_epi16(int16_t(k.add6));
    const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(values + i * 2);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i r = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), scale5), 5), add5);
        const __m128i g =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), low6), scale6), 6), add6);
        const __m128i b = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, low5), scale5), 5), add5);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b));
    }
    return i;
}
#else
size_t scale32Vector(uint8_t*, size_t, Factors32) { return 0; }
size_t scale565Vector(uint8_t*, size_t, Factors565) { return 0; }
#endif

} // namespace

void scaleRun32(uint8_t* values, size_t count, Factors32 k)
{
    for (size_t i = scale32Vector(values, count, k); i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, values + i * 4, 4);
        const uint32_t b0 = (((v & 0xFF) * k.scale) >> 8) + k.add;
        const uint32_t b1 = ((((v >> 8) & 0xFF) * k.scale) >> 8) + k.add;
        const uint32_t b2 = ((((v >> 16) & 0xFF) * k.scale) >> 8) + k.add;
        v = b0 | (b1 << 8) | (b2 << 16);
        std::memcpy(values + i * 4, &v, 4);
    }
}

void scaleRun565(uint8_t* values, size_t count, Factors565 k)
{
    for (size_t i = scale565Vector(values, count, k); i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, values + i * 2, 2);
        const uint32_t r = (((uint32_t(v) >> 11) * k.scale5) >> 5) + k.add5;
        const uint32_t g = ((((uint32_t(v) >> 5) & 0x3F) * k.scale6) >> 6) + k.add6;
        const uint32_t b = (((uint32_t(v) & 0x1F) * k.scale5) >> 5) + k.add5;
        v = uint16_t((r << 11) | (g << 5) | b);
        std::memcpy(values + i * 2, &v, 2);
    }
}

namespace {

// A 16-bit fraction m with (i x m) >> 16 == table[i] for every byte i, if
// there is one: the table's weight rounded down or up to 1/65536 usually
// works, and the table itself decides. None (-1) for a weight of 1.
int32_t fractionFor(const ByteTable& table, double weight)
{
    const double scaled = std::floor(weight * 65536.0);
    for (double candidate : {scaled, scaled + 1.0}) {
        if (candidate < 0.0 || candidate > 65535.0)
            continue;
        const uint32_t m = uint32_t(candidate);
        bool same = true;
        for (uint32_t i = 0; i < 256 && same; ++i)
            same = ((i * m) >> 16) == table[i];
        if (same)
            return int32_t(m);
    }
    return -1;
}

#ifdef __SSE2__
// Four pixels at a time through 16-bit lanes: each weighted byte is the high
// half of byte x fraction, the two weighted bytes never sum past 255, and
// the destination's alpha byte stays. Returns how many pixels were done.
size_t fadeFrom32Vector(uint8_t* destination, const uint8_t* source, size_t count, uint16_t take, uint16_t keep)
{
    const __m128i zero = _mm_setzero_si128(), colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i takeLanes = _mm_set1_epi16(int16_t(take)), keepLanes = _mm_set1_epi16(int16_t(keep));
    const auto weigh = [&](__m128i s, __m128i d) {
        return _mm_add_epi16(_mm_mulhi_epu16(s, takeLanes), _mm_mulhi_epu16(d, keepLanes));
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(destination + i * 4);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
        const __m128i low = weigh(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = weigh(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i mixed = _mm_packus_epi16(low, high);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mixed, colour), _mm_andnot_si128(colour, d)));
    }
    return i;
}
#else
size_t fadeFrom32Vector(uint8_t*, const uint8_t*, size_t, uint16_t, uint16_t) { return 0; }
#endif

} // namespace

void mixRun32(uint8_t* destination, const uint8_t* source, size_t count, const ByteTable& take,
              const ByteTable& keep, double w)
{
    size_t done = 0;
    const int32_t takeFraction = fractionFor(take, w), keepFraction = fractionFor(keep, 1.0 - w);
    if (takeFraction >= 0 && keepFraction >= 0)
        done = fadeFrom32Vector(destination, source, count, uint16_t(takeFraction), uint16_t(keepFraction));
    destination += done * 4;
    source += done * 4;
    for (size_t i = done; i < count; ++i, destination += 4, source += 4)
        for (int c = 0; c < 3; ++c)
            destination[c] = uint8_t(take[source[c]] + keep[destination[c]]);
}

void mixRunFromIndexed(uint8_t* destination, const uint8_t* indices, const uint8_t* palette, size_t count,
                       const ByteTable& take, const ByteTable& keep)
{
    // The source's palette weighted once; then one lookup per pixel.
    std::array<std::array<uint8_t, 3>, 256> weighted;
    for (size_t k = 0; k < 256; ++k)
        for (size_t c = 0; c < 3; ++c)
            weighted[k][c] = take[palette[k * 4 + c]];
    for (size_t i = 0; i < count; ++i, destination += 4) {
        const auto& entry = weighted[indices[i]];
        for (int c = 0; c < 3; ++c)
            destination[c] = uint8_t(entry[size_t(c)] + keep[destination[c]]);
    }
}

} // namespace Morvu
