#pragma once
// Saturating float-to-integer conversions: trunc(v) clamped to the target
// range, NaN giving 0, so that no extreme input (a degenerate rectangle, an
// overflowing edge, a NaN factor) ever reaches an undefined conversion. The
// blits, the effects and the rasterisers all convert through these.
//
// The rasterisers convert several values per scanline, so on x86-64 the
// saturation is done with a mask, maxsd and minsd rather than with compares
// and jumps, and the 32-bit conversions try a plain truncation first; the
// results are the same bits either way.
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define MORVU_SSE2_CONVERSIONS 1
#endif

namespace Morvu {

// trunc(v) clamped to [lo, hi], NaN giving 0; every caller has lo <= 0 <= hi
// and bounds that are whole numbers.
inline int64_t truncClamped(double v, double lo, double hi)
{
#ifdef MORVU_SSE2_CONVERSIONS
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

// trunc(v) saturated to the int32 range. x86 answers NaN and values out of
// its range with the lowest integer, so a plain truncation that lands in the
// int32 range proves that no saturation was needed; only the rare rest takes
// the saturating form.
inline int32_t truncToInt32(double v)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const int64_t t = _mm_cvttsd_si64(_mm_set_sd(v));
    if (__builtin_expect(t == int32_t(t), 1))
        return int32_t(t);
#endif
    return int32_t(truncClamped(v, -2147483648.0, 2147483647.0));
}

// trunc(v) saturated to the uint32 range (negative values and NaN giving 0),
// the same way.
inline uint32_t truncToUint32(double v)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const int64_t t = _mm_cvttsd_si64(_mm_set_sd(v));
    if (__builtin_expect(uint64_t(t) <= UINT32_MAX, 1))
        return uint32_t(t);
#endif
    return uint32_t(truncClamped(v, 0.0, 4294967295.0));
}

} // namespace Morvu
