#pragma once
// The intro's RGB565 frames made into the capture's pictures, scaled by a
// whole factor K with nearest neighbour (each pixel becomes a K x K block):
// 8-bit RGB rows for PNG, and Y, Cb, Cr planes (4:2:0, BT.709, limited range)
// for the video. A channel is widened by repeating its top bits, as a
// display shows 565: full white stays full white.
#include <cstdint>
#include <cstring>
#include <vector>

namespace Morvu::capture {

// A 565 picture: `width` x `height` pixels, rows `pitch` bytes apart.
struct Picture565 {
    const uint8_t* pixels;
    int32_t width, height, pitch;
    uint16_t at(int32_t x, int32_t y) const
    {
        uint16_t v;
        std::memcpy(&v, pixels + size_t(y) * size_t(pitch) + size_t(x) * 2, 2);
        return v;
    }
};

struct Rgb8 {
    uint8_t r, g, b;
};

// The colour a display shows for a 565 value.
Rgb8 widen565(uint16_t v);

// Packed RGB rows, 3 bytes a pixel, (width * K) x (height * K).
void scaleToRgb(const Picture565& picture, int32_t k, std::vector<uint8_t>& rgb);

struct YuvPlanes {
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
    int32_t yPitch, cbPitch, crPitch;
};

// Y, Cb and Cr of the 565 values, one table lookup a pixel.
class YuvConverter {
public:
    YuvConverter();

    // Fills planes of (width * K) x (height * K) luma and half that each way
    // of chroma (width * K and height * K must be even).
    void convert(const Picture565& picture, int32_t k, const YuvPlanes& planes) const;

    struct Yuv {
        uint8_t y, cb, cr;
    };
    const Yuv& yuvOf(uint16_t v) const { return table_[v]; }

private:
    std::vector<Yuv> table_;
};

} // namespace Morvu::capture
