#pragma once
// Float-to-integer conversions of the rasterisers. The rounding constants are
// single-precision values; the arithmetic around them is done in double so
// that, e.g., 300.0 + (1 - 2^-23) is not rounded up to 301 before truncation.
// Every conversion saturates (NaN gives 0), so extreme input never reaches an
// undefined float-to-integer conversion.
//
// The rasterisers convert several values per scanline, so on x86-64 the
// saturation is done with a mask, maxsd and minsd rather than with compares
// and jumps, and the 32-bit conversions try a plain truncation first; the
// results are the same bits either way.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define MORVU_SSE2_CONVERSIONS 1
#endif

namespace Morvu::fixed {

// ceil(f) = trunc(f + (1 - 2^-23)) for non-negative f
inline constexpr double CeilBias = double(0.99999988f);
// round-to-nearest bias used whenever a float becomes 16.16: 0x3EFFFFFD
inline constexpr double RoundBias = double(0.49999991f);
inline constexpr double One = 65536.0;

// trunc(f) clamped to [lo, hi], NaN giving 0; every caller has lo <= 0 <= hi
// and bounds that are whole numbers.
inline int64_t truncClamped(double f, double lo, double hi)
{
#ifdef MORVU_SSE2_CONVERSIONS
    __m128d v = _mm_set_sd(f);
    v = _mm_and_pd(v, _mm_cmpord_sd(v, v));                          // NaN -> 0
    v = _mm_min_sd(_mm_max_sd(v, _mm_set_sd(lo)), _mm_set_sd(hi)); // v > lo ? v : lo, then < hi
    return _mm_cvttsd_si64(v);
#else
    if (f != f)
        return 0;
    if (!(f >= lo))
        return int64_t(lo);
    if (!(f <= hi))
        return int64_t(hi);
    return int64_t(f);
#endif
}

// trunc(f) saturated to the int32 range. x86 answers NaN and values out of
// its range with the lowest integer, so a plain truncation that lands in the
// int32 range proves that no saturation was needed; only the rare rest takes
// the saturating form.
inline int32_t trunc32(double f)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const int64_t t = _mm_cvttsd_si64(_mm_set_sd(f));
    if (__builtin_expect(t == int32_t(t), 1))
        return int32_t(t);
#endif
    return int32_t(truncClamped(f, -2147483648.0, 2147483647.0));
}

// trunc(f) saturated to the uint32 range (NaN giving 0), the same way.
inline uint32_t truncU32(double f)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const int64_t t = _mm_cvttsd_si64(_mm_set_sd(f));
    if (__builtin_expect(uint64_t(t) <= UINT32_MAX, 1))
        return uint32_t(t);
#endif
    return uint32_t(truncClamped(f, 0.0, 4294967295.0));
}

inline int32_t ceilPixel(double f) { return trunc32(f + CeilBias); }

// trunc(f + 0.49999991) saturated to the int32 range
inline int32_t round32(double f) { return trunc32(f + RoundBias); }

// trunc(f + 0.49999991) taken modulo 2^32: texture coordinates wrap. NaN and
// magnitudes of 9e18 and more give 0.
inline uint32_t roundWrapped(double f)
{
    f += RoundBias;
#ifdef MORVU_SSE2_CONVERSIONS
    const __m128d v = _mm_set_sd(f);
    const __m128d magnitude = _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX)));
    const __m128d inRange = _mm_cmplt_sd(magnitude, _mm_set_sd(9.0e18));
    return uint32_t(uint64_t(_mm_cvttsd_si64(_mm_and_pd(v, inRange))));
#else
    if (!(std::fabs(f) < 9.0e18))
        return 0;
    return uint32_t(uint64_t(int64_t(f)));
#endif
}

} // namespace Morvu::fixed
