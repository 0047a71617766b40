#pragma once
// Float-to-integer conversions of the rasterisers. The rounding constants are
// single-precision values; the arithmetic around them is done in double so
// that, e.g., 300.0 + (1 - 2^-23) is not rounded up to 301 before truncation.
// Every conversion saturates (NaN gives 0), so extreme input never reaches an
// undefined float-to-integer conversion.
#include <cmath>
#include <cstdint>

namespace Morvu::fixed {

// ceil(f) = trunc(f + (1 - 2^-23)) for non-negative f
inline constexpr double CeilBias = double(0.99999988f);
// round-to-nearest bias used whenever a float becomes 16.16: 0x3EFFFFFD
inline constexpr double RoundBias = double(0.49999991f);
inline constexpr double One = 65536.0;

inline int64_t truncClamped(double f, double lo, double hi)
{
    if (f != f)
        return 0;
    if (!(f >= lo))
        return int64_t(lo);
    if (!(f <= hi))
        return int64_t(hi);
    return int64_t(f);
}

// trunc(f) saturated to the int32 range
inline int32_t trunc32(double f)
{
    return int32_t(truncClamped(f, -2147483648.0, 2147483647.0));
}

inline int32_t ceilPixel(double f) { return trunc32(f + CeilBias); }

// trunc(f + 0.49999991) saturated to the int32 range
inline int32_t round32(double f) { return trunc32(f + RoundBias); }

// trunc(f + 0.49999991) taken modulo 2^32: texture coordinates wrap.
inline uint32_t roundWrapped(double f)
{
    f += RoundBias;
    if (!(std::fabs(f) < 9.0e18))
        return 0;
    return uint32_t(uint64_t(int64_t(f)));
}

} // namespace Morvu::fixed
