#pragma once
// Pixel format record identified by a numeric code. The code is a bit set:
// 0x10 indexed (8-bit) family, 0x20 2-byte pixels, 0x40 3-byte, 0x80 4-byte,
// 0x100 direct colour; the low nibble numbers the members of a family.
#include <cstdint>

namespace Morvu {

enum ColorCode : int32_t {
    Indexed8_565 = 17,
    Indexed8_888 = 18,
    Indexed8_8888 = 19,
    Indexed8 = 20,
    RGB555 = 289,
    BGR555 = 290,
    RGB565 = 291,
    BGR565 = 292,
    RGB888 = 321,
    BGR888 = 322,
    ARGB8888 = 385,
    ABGR8888 = 386,
};

namespace ColorBits {
inline constexpr int32_t Indexed = 0x10;
inline constexpr int32_t TwoBytes = 0x20;
inline constexpr int32_t ThreeBytes = 0x40;
inline constexpr int32_t FourBytes = 0x80;
inline constexpr int32_t Direct = 0x100;
} // namespace ColorBits

class ColorFormat {
public:
    // Code 0: the format of a bitmap that was never created. Not a valid code
    // for the constructor below.
    ColorFormat() = default;
    // Fills the record for one of the twelve valid codes; any other code is a
    // fatal error ("Invalid ctor color configuration").
    explicit ColorFormat(int32_t code);

    bool isIndexed() const { return (code & ColorBits::Indexed) != 0; }
    bool hasPalette() const { return isIndexed() && code != Indexed8; }
    bool isTwoBytes() const { return (code & ColorBits::TwoBytes) != 0; }

    int32_t bitsPerPixel = 0;
    int32_t bytesPerPixel = 0;
    int32_t paletteBits = 0;
    int32_t paletteBytes = 0;
    int32_t code = 0;
};

} // namespace Morvu
