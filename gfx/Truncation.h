#pragma once
// Saturating float-to-integer conversions: trunc(v) clamped to the target
// range, NaN giving 0, so that no extreme input (a degenerate rectangle, an
// overflowing edge, a NaN factor) ever reaches an undefined conversion. The
// blits, the effects and the rasterisers all convert through these.
//
// The rasterisers convert several values per scanline, so on x86 the
// saturation is done with a mask, maxsd and minsd rather than with compares
// and jumps, and the 32-bit conversions try a plain truncation first; the
// results are the same bits either way.
//
// 32-bit x86 has no 64-bit truncation in SSE2: a compiler converts through
// the x87 unit there, switching its rounding mode twice per value, which
// costs more than the rest of a scanline's set-up. So the 32-bit results are
// built from the 32-bit truncation alone (MORVU_SSE2_CONVERSIONS), and only
// x86-64 uses the 64-bit one (MORVU_SSE2_CONVERSIONS64).
#include <cstdint>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <emmintrin.h>
#define MORVU_SSE2_CONVERSIONS 1
#if defined(__x86_64__)
#define MORVU_SSE2_CONVERSIONS64 1
#endif
#endif

namespace Morvu {

// trunc(v) clamped to [lo, hi], NaN giving 0; every caller has lo <= 0 <= hi
// and bounds that are whole numbers.
inline int64_t truncClamped(double v, double lo, double hi)
{
#ifdef MORVU_SSE2_CONVERSIONS64
    __m128d x = _mm_set_sd(v);
    x = _mm_and_pd(x, _mm_cmpord_sd(x, x));                          // NaN -> 0
    x = _mm_min_sd(_mm_max_sd(x, _mm_set_sd(lo)), _mm_set_sd(hi)); // x > lo ? x : lo, then < hi
    return _mm_cvttsd_si64(x);
#else
    if (v != v)
        return 0;
    if (!(v >= lo))
        return int64_t(lo);
    if (!(v <= hi))
        return int64_t(hi);
    return int64_t(v);
#endif
}

#ifdef MORVU_SSE2_CONVERSIONS
// x with NaN made 0 and then clamped to [lo, hi] (x > lo ? x : lo, then < hi).
inline __m128d clampedSd(__m128d x, double lo, double hi)
{
    x = _mm_and_pd(x, _mm_cmpord_sd(x, x));
    return _mm_min_sd(_mm_max_sd(x, _mm_set_sd(lo)), _mm_set_sd(hi));
}

// trunc(x) modulo 2^32 for -2^32 < x < 2^32 from the 32-bit truncation: a
// value beyond the int32 range is first moved 2^31 toward zero, which is
// exact there, keeps the truncation's direction and changes the result by
// 2^31, the same as -2^31 modulo 2^32.
inline uint32_t truncModulo32(__m128d x)
{
    const __m128d high = _mm_cmpge_sd(x, _mm_set_sd(2147483648.0));
    const __m128d low = _mm_cmple_sd(x, _mm_set_sd(-2147483648.0));
    const __m128d shift = _mm_or_pd(_mm_and_pd(high, _mm_set_sd(2147483648.0)),
                                    _mm_and_pd(low, _mm_set_sd(-2147483648.0)));
    const uint32_t moved = uint32_t(_mm_cvtsi128_si32(_mm_castpd_si128(_mm_or_pd(high, low))));
    return uint32_t(_mm_cvttsd_si32(_mm_sub_sd(x, shift))) + (moved & 0x80000000u);
}
#endif

// trunc(v) saturated to the int32 range. x86 answers NaN and values out of
// its range with the lowest integer, so a plain truncation that gives
// another value proves that no saturation was needed; only the rare rest
// takes the saturating form.
inline int32_t truncToInt32(double v)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const int32_t t = _mm_cvttsd_si32(_mm_set_sd(v));
    if (__builtin_expect(t != INT32_MIN, 1))
        return t;
    return _mm_cvttsd_si32(clampedSd(_mm_set_sd(v), -2147483648.0, 2147483647.0));
#else
    return int32_t(truncClamped(v, -2147483648.0, 2147483647.0));
#endif
}

// trunc(v) saturated to the uint32 range (negative values and NaN giving 0),
// the same way.
inline uint32_t truncToUint32(double v)
{
#if defined(MORVU_SSE2_CONVERSIONS64)
    const int64_t t = _mm_cvttsd_si64(_mm_set_sd(v));
    if (__builtin_expect(uint64_t(t) <= UINT32_MAX, 1))
        return uint32_t(t);
    return uint32_t(truncClamped(v, 0.0, 4294967295.0));
#elif defined(MORVU_SSE2_CONVERSIONS)
    const int32_t t = _mm_cvttsd_si32(_mm_set_sd(v));
    if (__builtin_expect(t >= 0, 1)) // 0 <= trunc(v) < 2^31
        return uint32_t(t);
    return truncModulo32(clampedSd(_mm_set_sd(v), 0.0, 4294967295.0));
#else
    return uint32_t(truncClamped(v, 0.0, 4294967295.0));
#endif
}

} // namespace Morvu
