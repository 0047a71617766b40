#pragma once
// Fingerprints of whole frames for the golden-image tests: FNV-1a (64 bits)
// over the bytes of the back buffer and of the depth buffer, and a dump of a
// frame as a binary PPM for looking at it when a fingerprint changes.
#include "gfx/Bitmap.h"
#include "render/RenderState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace Morvu::test {

inline uint64_t fnv1a(const void* data, size_t bytes)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

struct FrameHashes {
    uint64_t colour = 0;
    uint64_t depth = 0;
    bool operator==(const FrameHashes&) const = default;
};

inline FrameHashes hashFrame(const Bitmap& back)
{
    const std::vector<uint32_t>& depth = renderState.depth;
    return {fnv1a(back.pixels, back.size), fnv1a(depth.data(), depth.size() * sizeof(uint32_t))};
}

inline std::ostream& operator<<(std::ostream& out, const FrameHashes& h)
{
    char text[64];
    std::snprintf(text, sizeof text, "{0x%016llXull, 0x%016llXull}", static_cast<unsigned long long>(h.colour),
                  static_cast<unsigned long long>(h.depth));
    return out << text;
}

// Writes packed 565 or XRGB8888 pixels (rows top first) to `path` as a
// binary PPM, 8-bit RGB, for looking at a frame whose fingerprint changed.
inline void writePpm(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     uint32_t bytesPerPixel)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%u %u\n255\n", width, height);
    for (uint32_t i = 0; i < width * height; ++i) {
        uint8_t rgb[3];
        if (bytesPerPixel == 2) {
            const uint32_t p = uint32_t(pixels[2 * i]) | uint32_t(pixels[2 * i + 1]) << 8;
            rgb[0] = uint8_t((p >> 11) << 3);
            rgb[1] = uint8_t(((p >> 5) & 0x3F) << 2);
            rgb[2] = uint8_t((p & 0x1F) << 3);
        } else {
            rgb[0] = pixels[4 * i + 2];
            rgb[1] = pixels[4 * i + 1];
            rgb[2] = pixels[4 * i];
        }
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

// With ULVANE_GOLDEN_DUMP set to a folder, writes the frame there as
// <name>.ppm.
inline void dumpFrame(const Bitmap& back, const std::string& name)
{
    if (const char* folder = std::getenv("ULVANE_GOLDEN_DUMP"))
        writePpm(std::string(folder) + "/" + name + ".ppm", back.pixels, back.width, back.height,
                 back.format.bytesPerPixel);
}

} // namespace Morvu::test
