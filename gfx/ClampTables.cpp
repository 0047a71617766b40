/*
 * Builds the three clamp tables at compile time and hands out pointers into their interior, so
 * callers can index them with negative values.
 */
#include "gfx/ClampTables.h"

#include <array>

namespace Morvu {
namespace {

template <int Size, int Zero, int Maximum>
constexpr std::array<uint8_t, Size> buildClampTable()
{
    std::array<uint8_t, Size> table{};
    for (int i = 0; i < Size; ++i) {
        // Entry i holds the clamp of i - Zero: in the 5-bit table entry 0 is x = -32 and gives 0,
        // entry 95 is x = 63 and gives 31.
        const int x = i - Zero;
        table[i] = uint8_t(x < 0 ? 0 : x > Maximum ? Maximum : x);
    }
    return table;
}

// Built at compile time, so they exist before any static constructor runs.
constexpr auto table5 = buildClampTable<Clamp5Shape.size, Clamp5Shape.zero, Clamp5Shape.maximum>();
constexpr auto table6 = buildClampTable<Clamp6Shape.size, Clamp6Shape.zero, Clamp6Shape.maximum>();
constexpr auto table8 = buildClampTable<Clamp8Shape.size, Clamp8Shape.zero, Clamp8Shape.maximum>();

} // namespace

const uint8_t* clamp5() { return table5.data() + Clamp5Shape.zero; }
const uint8_t* clamp6() { return table6.data() + Clamp6Shape.zero; }
const uint8_t* clamp8() { return table8.data() + Clamp8Shape.zero; }

} // namespace Morvu
