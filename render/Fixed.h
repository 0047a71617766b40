#pragma once
// Float-to-integer conversions of the rasterisers: the ceilings, roundings
// and wrapping texture coordinates built on the saturating truncations of
// gfx/Truncation.h. The rounding constants are single-precision values; the
// arithmetic around them is done in double so that, e.g., 300.0 + (1 - 2^-23)
// is not rounded up to 301 before truncation.
#include "gfx/Truncation.h"

#include <cmath>
#include <cstdint>

namespace Morvu::fixed {

// ceil(f) = trunc(f + (1 - 2^-23)) for non-negative f
inline constexpr double CeilBias = double(0.99999988f);
// round-to-nearest bias used whenever a float becomes 16.16: 0x3EFFFFFD
inline constexpr double RoundBias = double(0.49999991f);
inline constexpr double One = 65536.0;

inline int32_t ceilPixel(double f) { return truncToInt32(f + CeilBias); }

// trunc(f + 0.49999991) saturated to the int32 range
inline int32_t round32(double f) { return truncToInt32(f + RoundBias); }

// trunc(f + 0.49999991) taken modulo 2^32: texture coordinates wrap. NaN and
// magnitudes of 9e18 and more give 0.
inline uint32_t roundWrapped(double f)
{
    f += RoundBias;
#if defined(MORVU_SSE2_CONVERSIONS64)
    const __m128d v = _mm_set_sd(f);
    const __m128d magnitude = _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX)));
    const __m128d inRange = _mm_cmplt_sd(magnitude, _mm_set_sd(9.0e18));
    return uint32_t(uint64_t(_mm_cvttsd_si64(_mm_and_pd(v, inRange))));
#elif defined(MORVU_SSE2_CONVERSIONS)
    if (!(std::fabs(f) < 9.0e18))
        return 0;
    // Whole multiples of 2^32 change nothing modulo 2^32: taking them off
    // leaves |f| < 2^32 with the same sign, and is exact. The quotient is
    // below 2^31 in magnitude for |f| < 9e18.
    const double wraps = _mm_cvttsd_si32(_mm_set_sd(f * 0x1p-32));
    return truncModulo32(_mm_set_sd(f - wraps * 0x1p32));
#else
    if (!(std::fabs(f) < 9.0e18))
        return 0;
    return uint32_t(uint64_t(int64_t(f)));
#endif
}

} // namespace Morvu::fixed
