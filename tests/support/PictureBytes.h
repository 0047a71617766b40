#pragma once
// Byte helpers for the picture reader and writer tests: files put together
// from parts, and a bitmap's pixels and palette entries as byte lists that
// gtest prints in full when they differ.
#include "gfx/Bitmap.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Morvu::test {

using Bytes = std::vector<uint8_t>;

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every row of the bitmap, top row first.
inline Bytes pixelsOf(const Bitmap& b)
{
    return Bytes(b.pixels, b.pixels + size_t(b.pitch) * b.height);
}

// Palette entry i as its three bytes (blue, green, red).
inline Bytes paletteEntry(const Bitmap& b, int i)
{
    return Bytes(b.palette + 3 * i, b.palette + 3 * i + 3);
}

} // namespace Morvu::test
