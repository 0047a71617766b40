// The rasterisers' float-to-integer conversions: rounding at the edges of
// their biases, saturation, and NaN, on the values where a faster form of
// the conversion could differ.
#include "render/Fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvu;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(FixedConversions, SaturateToInt32AndGiveZeroForNaN)
{
    const struct {
        double in;
        int32_t trunc, ceil, round;
    } cases[] = {
        {0.0, 0, 0, 0},
        {-0.0, 0, 0, 0},
        {2.5, 2, 3, 2},       // round: 2.5 + 0.49999991 stays below 3
        {2.50000010, 2, 3, 3}, // just past the half
        {3.0, 3, 3, 3},       // ceil of a whole number is itself
        {3.00000012, 3, 4, 3},
        {-2.7, -2, -1, -2},   // truncation toward zero
        {2147483647.0, 2147483647, 2147483647, 2147483647},
        {2147483648.0, 2147483647, 2147483647, 2147483647},
        {-2147483648.0, -2147483647 - 1, -2147483647, -2147483647}, // the lowest int32 itself
        {-2147483649.0, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {9.3e18, 2147483647, 2147483647, 2147483647}, // beyond int64 as well
        {-9.3e18, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {1e300, 2147483647, 2147483647, 2147483647},
        {Inf, 2147483647, 2147483647, 2147483647},
        {-Inf, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {NaN, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncToInt32(c.in), c.trunc) << c.in;
        EXPECT_EQ(fixed::ceilPixel(c.in), c.ceil) << c.in;
        EXPECT_EQ(fixed::round32(c.in), c.round) << c.in;
    }
    // other bounds, as the depth and edge conversions use them
    EXPECT_EQ(truncClamped(-5.0, 0.0, 4294967295.0), 0);
    EXPECT_EQ(truncClamped(5e9, 0.0, 4294967295.0), 4294967295);
    EXPECT_EQ(truncClamped(4294967294.9, 0.0, 4294967295.0), 4294967294);
    EXPECT_EQ(truncClamped(-1e20, -9e15, 9e15), -9000000000000000);
    // the unsigned 32-bit depth conversion
    const struct {
        double in;
        uint32_t out;
    } unsignedCases[] = {{0.0, 0u},           {-0.7, 0u},          {-5.0, 0u},          {3.9, 3u},
                         {4294967295.0, 4294967295u}, {4294967296.0, 4294967295u}, {5e9, 4294967295u},
                         {1e300, 4294967295u}, {9.3e18, 4294967295u}, {-Inf, 0u},      {Inf, 4294967295u},
                         {NaN, 0u},
                         // beyond the int32 range, where 32-bit x86 shifts before truncating
                         {2147483647.9, 2147483647u}, {2147483648.0, 2147483648u}, {3000000000.7, 3000000000u}};
    for (const auto& c : unsignedCases)
        EXPECT_EQ(truncToUint32(c.in), c.out) << c.in;
}

TEST(FixedConversions, TextureCoordinatesWrapModulo2To32)
{
    const struct {
        double in;
        uint32_t out;
    } cases[] = {
        {65536.5, 65536},              // + 0.49999991 stays below the next integer
        {65536.5000001, 65537},
        {-1.0, 0u},                    // -0.50000009 truncates toward zero
        {-1.6, 0xFFFFFFFFu},           // -1.10000009 -> -1
        {4294967296.0 + 7.0, 7u},      // past 2^32 the coordinate wraps
        {-4294967296.0 * 3 + 5.0, 6u}, // and below 0 (-3 * 2^32 + 5.49999991 -> ... + 6)
        // around the int32 range's ends, where 32-bit x86 shifts before truncating
        {2147483647.6, 2147483648u},       // 2147483648.09999991
        {3000000000.7, 3000000001u},       // 3000000001.19999991
        {-2147483648.6, 2147483648u},      // -2147483648.10000009 -> -2^31
        {-3000000000.0, 1294967297u},      // -2999999999.50000009 -> -2999999999
        {-4294967296.0 * 5 - 0.7, 0u},     // -5 * 2^32 - 0.20000009 -> -5 * 2^32
        {8.9e18, uint32_t(uint64_t(int64_t(8.9e18)))},
        {9.0e18, 0u},                  // beyond the range of the wrap: 0
        {-Inf, 0u},
        {NaN, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed::roundWrapped(c.in), c.out) << c.in;
}

} // namespace
