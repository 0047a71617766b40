/*
 * Looks a numeric format code up in a constant table and copies the matching row's pixel and
 * palette sizes into the record.
 */
#include "gfx/ColorFormat.h"

#include "gfx/Exception.h"

namespace Morvu {

ColorFormat::ColorFormat(int32_t requested)
{
    // Bits and bytes are separate because they can disagree: RGB555 uses 15 bits but occupies 2
    // bytes. Palette sizes are per entry, 0 without a palette.
    struct Layout { int32_t code, bits, bytes, paletteBits, paletteBytes; };
    static constexpr Layout layouts[] = {
        {Indexed8_565, 8, 1, 16, 2},  {Indexed8_888, 8, 1, 24, 3}, {Indexed8_8888, 8, 1, 32, 4},
        {Indexed8, 8, 1, 0, 0},       {RGB555, 15, 2, 0, 0},       {BGR555, 15, 2, 0, 0},
        {RGB565, 16, 2, 0, 0},        {BGR565, 16, 2, 0, 0},       {RGB888, 24, 3, 0, 0},
        {BGR888, 24, 3, 0, 0},        {ARGB8888, 32, 4, 0, 0},     {ABGR8888, 32, 4, 0, 0},
    };
    for (const Layout& l : layouts) {
        if (l.code == requested) {
            bitsPerPixel = l.bits;
            bytesPerPixel = l.bytes;
            paletteBits = l.paletteBits;
            paletteBytes = l.paletteBytes;
            code = l.code;
            return;
        }
    }
    fatalError(ErrorModule::ColorFormat, ErrorCode::Custom, "Invalid ctor color configuration");
}

} // namespace Morvu
