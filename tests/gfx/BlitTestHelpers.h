/*
 * Addresses pixels as y * pitch + x * bytesPerPixel, so the pixel helpers work with rows of any
 * pitch. Bounds and buffer sizes are not checked: the bitmap must already be created and large
 * enough for the bytes or coordinates passed. fillPixels writes through setPixel, whose byte order
 * matches what pixelAt reads back.
 */
#pragma once
// Small fixtures for the conversion and blit tests: bitmaps filled from
// byte lists or per-pixel functions, and pixel reads.
#include "gfx/Bitmap.h"
#include "gfx/PixelMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Morvu::test {

using Bytes = std::vector<uint8_t>;

inline void setBytes(uint8_t* buffer, const Bytes& bytes)
{
    // An empty vector may return a null data(), which memcpy must not receive even for zero bytes.
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
}

inline Bytes pixelBytes(const Bitmap& b)
{
    return Bytes(b.pixels, b.pixels + b.size);
}

inline Bytes paletteBytes(const Bitmap& b, size_t count)
{
    return Bytes(b.palette, b.palette + count);
}

inline uint32_t pixelAt(const Bitmap& b, uint32_t x, uint32_t y)
{
    const uint8_t* p = b.pixels + size_t(y) * b.pitch + size_t(x) * b.format.bytesPerPixel;
    switch (b.format.bytesPerPixel) {
    case 1: return *p;
    case 2: return PixelMath::load16(p);
    // Built byte by byte because a 32-bit load would read past the pixel, and past the buffer at
    // the last one. Bytes 0x10, 0x20, 0x30 give 0x302010.
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default: return PixelMath::load32(p);
    }
}

inline void setPixel(Bitmap& b, uint32_t x, uint32_t y, uint32_t value)
{
    uint8_t* p = b.pixels + size_t(y) * b.pitch + size_t(x) * b.format.bytesPerPixel;
    std::memcpy(p, &value, size_t(b.format.bytesPerPixel)); // little-endian: low bytes first
}

template <class F>
void fillPixels(Bitmap& b, F valueAt)
{
    for (uint32_t y = 0; y < b.height; ++y)
        for (uint32_t x = 0; x < b.width; ++x)
            setPixel(b, x, y, valueAt(x, y));
}

inline void expectRect(const RectI& r, int32_t x, int32_t y, int32_t w, int32_t h, const std::string& what = "")
{
    EXPECT_EQ(r.x, x) << what;
    EXPECT_EQ(r.y, y) << what;
    EXPECT_EQ(r.w, w) << what;
    EXPECT_EQ(r.h, h) << what;
}

} // namespace Morvu::test
