#pragma once
// Clamp tables for saturating channel arithmetic: instead of comparing, a sum
// or difference of two channels indexes a table that holds the clamped value.
// Each accessor returns the table's zero point z, so that z[x] = clamp(x) for
// every x from -Zero to Size - Zero - 1 (any sum or difference of two channel
// values of that width). The blits and the render device share them.
#include <cstdint>

namespace Morvu {

struct ClampTableShape {
    int size; // entries
    int zero; // index of x = 0
    int maximum;
};

inline constexpr ClampTableShape Clamp5Shape{96, 32, 31};
inline constexpr ClampTableShape Clamp6Shape{192, 64, 63};
inline constexpr ClampTableShape Clamp8Shape{768, 256, 255};

// z[x] = min(31, max(0, x)) for x in -32..63
const uint8_t* clamp5();
// z[x] = min(63, max(0, x)) for x in -64..127
const uint8_t* clamp6();
// z[x] = min(255, max(0, x)) for x in -256..511
const uint8_t* clamp8();

} // namespace Morvu
