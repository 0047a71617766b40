// Colour format conversions: in place (convert) and into another bitmap
// (convertInto). One table lists every supported pair with the routine that
// writes either the pixels or the palette of the target format.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"
#include "gfx/PixelMath.h"

#include <cstring>

namespace Morvu {
namespace {

using PixelMath::pack565;
using PixelMath::store16;

// --- pixel writers: count pixels from src (indices or pixels) into dst -------

using PixelWriter = void (*)(const uint8_t* src, const uint8_t* srcPalette, size_t count, uint8_t* dst);

// Index -> RGB565 of its (B, G, R) palette entry.
void rgb565FromPalette888(const uint8_t* src, const uint8_t* palette, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, dst += 2) {
        const uint8_t* e = palette + 3 * src[i];
        store16(dst, pack565(e[2], e[1], e[0]));
    }
}

// Bytes in memory (B, G, R) -> RGB565.
void rgb565FromBgrBytes(const uint8_t* src, const uint8_t*, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 2)
        store16(dst, pack565(src[2], src[1], src[0]));
}

// Bytes in memory (R, G, B) -> RGB565.
void rgb565FromRgbBytes(const uint8_t* src, const uint8_t*, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 2)
        store16(dst, pack565(src[0], src[1], src[2]));
}

// Bytes in memory (B, G, R, A) -> RGB565, alpha dropped.
void rgb565FromBgraBytes(const uint8_t* src, const uint8_t*, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, src += 4, dst += 2)
        store16(dst, pack565(src[2], src[1], src[0]));
}

// Index -> the 3 bytes of its palette entry in the same order.
void bytes888FromPalette(const uint8_t* src, const uint8_t* palette, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, dst += 3)
        std::memcpy(dst, palette + 3 * src[i], 3);
}

// Index -> the 3 bytes of its palette entry in reverse order.
void bytes888ReversedFromPalette(const uint8_t* src, const uint8_t* palette, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, dst += 3) {
        const uint8_t* e = palette + 3 * src[i];
        dst[0] = e[2];
        dst[1] = e[1];
        dst[2] = e[0];
    }
}

// Bytes 0 and 2 of every 3-byte pixel swap places; src may equal dst.
void swapBytes02(const uint8_t* src, const uint8_t*, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 3) {
        const uint8_t b0 = src[0], b1 = src[1], b2 = src[2];
        dst[0] = b2;
        dst[1] = b1;
        dst[2] = b0;
    }
}

// (B, G, R) -> (B, G, R, 255).
void bgraFromBgrBytes(const uint8_t* src, const uint8_t*, size_t count, uint8_t* dst)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
        std::memcpy(dst, src, 3);
        dst[3] = 0xFF;
    }
}

// --- palette writers: 256 entries from srcPalette into dstPalette -------------

using PaletteWriter = void (*)(const uint8_t* src, uint8_t* dst);

// (B, G, R) entries -> RGB565 words.
void palette565From888(const uint8_t* src, uint8_t* dst)
{
    rgb565FromBgrBytes(src, nullptr, 256, dst);
}

// (B, G, R, A) entries -> RGB565 words, alpha dropped.
void palette565From8888(const uint8_t* src, uint8_t* dst)
{
    rgb565FromBgraBytes(src, nullptr, 256, dst);
}

// (B, G, R) entries -> (B, G, R, 255).
void palette8888From888(const uint8_t* src, uint8_t* dst)
{
    bgraFromBgrBytes(src, nullptr, 256, dst);
}

// --- the supported pairs ------------------------------------------------------------

struct Conversion {
    int32_t target;
    int32_t source;
    PixelWriter pixels;   // set when the pixels change
    PaletteWriter palette; // set when only the palette changes
    bool opaque;           // the result's alpha bytes are all 255: alphaPalette = false
};

constexpr Conversion conversions[] = {
    {Indexed8_565, Indexed8_888, nullptr, palette565From888, false},
    {Indexed8_565, Indexed8_8888, nullptr, palette565From8888, false},
    {Indexed8_8888, Indexed8_888, nullptr, palette8888From888, true},
    {RGB565, Indexed8_888, rgb565FromPalette888, nullptr, false},
    {RGB565, RGB888, rgb565FromBgrBytes, nullptr, false},
    {RGB565, BGR888, rgb565FromRgbBytes, nullptr, false},
    {RGB565, ARGB8888, rgb565FromBgraBytes, nullptr, false},
    {RGB888, Indexed8_888, bytes888FromPalette, nullptr, false},
    {RGB888, BGR888, swapBytes02, nullptr, false},
    {BGR888, Indexed8_888, bytes888ReversedFromPalette, nullptr, false},
    {BGR888, RGB888, swapBytes02, nullptr, false},
    {ARGB8888, RGB888, bgraFromBgrBytes, nullptr, true},
};

const Conversion& findConversion(int32_t target, const Bitmap& source)
{
    for (const Conversion& c : conversions)
        if (c.target == target && c.source == source.format.code)
            return c;
    fatalError(ErrorModule::Bitmap, ErrorCode::NoConverter, source.name);
}

size_t pixelCount(const Bitmap& b)
{
    return size_t(b.width) * size_t(b.height);
}

} // namespace

void Bitmap::convert(int32_t code)
{
    convert(ColorFormat(code));
}

void Bitmap::convert(const ColorFormat& target)
{
    const Conversion& conversion = findConversion(target.code, *this);
    if (conversion.pixels) {
        uint8_t* buffer = pixels; // a conversion of equal pixel size works in place
        if (target.bytesPerPixel != format.bytesPerPixel) {
            const uint64_t bytes = uint64_t(pixelCount(*this)) * uint64_t(target.bytesPerPixel);
            if (bytes > 0xFFFFFFFFull)
                fatalError(ErrorModule::Bitmap, ErrorCode::NotEnoughMemory);
            buffer = allocate(size_t(bytes));
        }
        conversion.pixels(pixels, palette, pixelCount(*this), buffer);
        replacePixels(buffer, target);
        if (!target.hasPalette())
            replacePalette(nullptr);
    } else {
        uint8_t* newPalette = allocate(size_t(256) * size_t(target.paletteBytes));
        conversion.palette(palette, newPalette);
        replacePalette(newPalette);
        replacePixels(pixels, target);
    }
    if (conversion.opaque)
        alphaPalette = false;
}

void Bitmap::convertInto(Bitmap& destination) const
{
    destination.resize(width, height);
    const Conversion& conversion = findConversion(destination.format.code, *this);
    if (conversion.pixels) {
        conversion.pixels(pixels, palette, pixelCount(*this), destination.pixels);
    } else {
        conversion.palette(palette, destination.palette);
        // The indices come along with the palette: both bitmaps are indexed.
        if (pixelCount(*this) != 0)
            std::memcpy(destination.pixels, pixels, pixelCount(*this));
    }
    if (conversion.opaque)
        destination.alphaPalette = false;
}

} // namespace Morvu
