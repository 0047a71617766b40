#pragma once
// Runs of pixels (or palette entries) changed in place by integer factors:
// each channel scaled and offset, or two runs mixed by weight tables. The
// colour effects form the factors; these loops apply them, eight 565 or four
// 32-bit pixels at a time through SSE2 where the factors allow, with the same
// values as the plain loops.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Morvu {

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

// Each 32-bit value's bytes 0..2 as above, byte 3 cleared.
void scaleRun32(uint8_t* values, size_t count, Factors32 k);
// Each 565 value's fields as above.
void scaleRun565(uint8_t* values, size_t count, Factors565 k);

// A byte's weighted value by lookup: table[i] = trunc(i x weight).
using ByteTable = std::array<uint8_t, 256>;

// Bytes 0..2 of each destination pixel = take[source byte] + keep[destination
// byte], for tables of the weights `weight` and 1 - weight; byte 3 stays.
void mixRun32(uint8_t* destination, const uint8_t* source, size_t count, const ByteTable& take,
              const ByteTable& keep, double weight);
// The same from 8-bit indices into a 32-bit palette.
void mixRunFromIndexed(uint8_t* destination, const uint8_t* indices, const uint8_t* palette, size_t count,
                       const ByteTable& take, const ByteTable& keep);

} // namespace Morvu
