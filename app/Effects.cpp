#include "app/Effects.h"

#include "gfx/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Morvu {
namespace {

// value' = ((value x scale) >> 8) + add on bytes 0..2, byte 3 cleared. Darkening
// uses add 0; with scale <= 256 and add = 255 - trunc(c x 255) no byte can
// exceed 255.
struct Factors32 {
    uint32_t scale;
    uint32_t add;
};

// The same per 565 field: red and blue in 5 bits, green in 6.
struct Factors565 {
    uint32_t scale5, scale6;
    uint32_t add5, add6;
};

int32_t truncTimes(double value, double times)
{
    return int32_t(std::trunc(value * times));
}

Factors32 factors32(double f)
{
    if (f <= 1.0)
        return {uint32_t(truncTimes(std::max(f, 0.0), 256)), 0};
    const double c = 2.0 - std::min(f, 2.0);
    return {uint32_t(truncTimes(c, 256)), uint32_t(255 - truncTimes(c, 255))};
}

Factors565 factors565(double f)
{
    if (f <= 1.0) {
        const double d = std::max(f, 0.0);
        return {uint32_t(truncTimes(d, 32)), uint32_t(truncTimes(d, 64)), 0, 0};
    }
    const double c = 2.0 - std::min(f, 2.0);
    return {uint32_t(truncTimes(c, 32)), uint32_t(truncTimes(c, 64)), uint32_t(31 - truncTimes(c, 31)),
            uint32_t(63 - truncTimes(c, 63))};
}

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

void scale32(uint8_t* values, size_t count, Factors32 k)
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

void scale565(uint8_t* values, size_t count, Factors565 k)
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

size_t pixelCount(const Bitmap& bitmap)
{
    return size_t(bitmap.width) * size_t(bitmap.height);
}

using ByteTable = std::array<uint8_t, 256>;

// table[i] = trunc(i x weight)
ByteTable weightTable(double weight)
{
    ByteTable table;
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(std::trunc(i * weight));
    return table;
}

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

// Bytes 0..2 of each destination pixel = fromSource(pixel) + keep[destination byte].
void fadeFrom32(uint8_t* destination, const uint8_t* source, size_t count, const ByteTable& take,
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

void fadeFromIndexed(uint8_t* destination, const uint8_t* indices, const uint8_t* palette, size_t count,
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

} // namespace

void brightness(Bitmap& bitmap, float factor)
{
    const double f = factor;
    if (std::fabs(1.0 - f) < 1.0 / 512)
        return; // frames without a fade cost nothing
    switch (bitmap.format.code) {
    case ARGB8888:
        scale32(bitmap.lock(), pixelCount(bitmap), factors32(f));
        break;
    case RGB565:
        scale565(bitmap.lock(), pixelCount(bitmap), factors565(f));
        break;
    case Indexed8_8888:
        scale32(bitmap.lockPalette(), 256, factors32(f));
        break;
    case Indexed8_565:
        scale565(bitmap.lockPalette(), 256, factors565(f));
        break;
    default:
        return;
    }
    bitmap.unlock();
}

void CrossFade(Bitmap& destination, Bitmap& source, float weight)
{
    if (destination.width != source.width || destination.height != source.height)
        fatalError(ErrorModule::None, ErrorCode::Custom, "CrossFade: Bitmaps must have the same size");
    const double w = std::clamp(double(weight), 0.0, 1.0);
    const ByteTable take = weightTable(w);
    const ByteTable keep = weightTable(1.0 - w);
    const size_t count = pixelCount(destination);
    if (destination.format.code == ARGB8888 && source.format.code == ARGB8888)
        fadeFrom32(destination.lock(), source.lock(), count, take, keep, w);
    else if (destination.format.code == ARGB8888 && source.format.code == Indexed8_8888)
        fadeFromIndexed(destination.lock(), source.lock(), source.lockPalette(), count, take, keep);
    else
        fatalError(ErrorModule::None, ErrorCode::Custom, "CrossFade: Mode not supported");
    destination.unlock();
    source.unlock();
}

} // namespace Morvu
