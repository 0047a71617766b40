#include "tools/capture/PictureScale.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Morvu::capture {
namespace {

// One source row to one scaled row of packed RGB: each pixel K times. A
// FixedK of 0 takes K at run time.
template <int FixedK>
void rgbRow(const Picture565& picture, int32_t y, int32_t anyK, uint8_t* out)
{
    const int32_t k = FixedK ? FixedK : anyK;
    for (int32_t x = 0; x < picture.width; ++x) {
        const Rgb8 c = widen565(picture.at(x, y));
        for (int32_t i = 0; i < k; ++i) {
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
}

using RgbRow = void (*)(const Picture565&, int32_t y, int32_t k, uint8_t* out);

RgbRow rgbRowFor(int32_t k)
{
    static constexpr std::array<RgbRow, 5> rows = {rgbRow<0>, rgbRow<1>, rgbRow<2>, rgbRow<3>, rgbRow<4>};
    return k >= 1 && k < int32_t(rows.size()) ? rows[size_t(k)] : rgbRow<0>;
}

// Copies row `from` of a plane to the next `count` rows.
void repeatRow(uint8_t* plane, int32_t pitch, int32_t from, int32_t count, size_t bytes)
{
    const uint8_t* source = plane + size_t(from) * size_t(pitch);
    for (int32_t i = 1; i <= count; ++i)
        std::memcpy(plane + size_t(from + i) * size_t(pitch), source, bytes);
}

// Y of each source pixel K times across, the row K times down. A FixedK of
// 0 takes K at run time.
template <int FixedK>
void lumaRows(const YuvConverter& yuv, const Picture565& picture, int32_t anyK, const YuvPlanes& planes)
{
    const int32_t k = FixedK ? FixedK : anyK;
    const size_t width = size_t(picture.width) * size_t(k);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* out = planes.y + size_t(y * k) * size_t(planes.yPitch);
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t luma = yuv.yuvOf(picture.at(x, y)).y;
            for (int32_t i = 0; i < k; ++i)
                *out++ = luma;
        }
        repeatRow(planes.y, planes.yPitch, y * k, k - 1, width);
    }
}

// Even K: a chroma sample covers 2 x 2 scaled pixels, all from one source
// pixel, so each source pixel gives K/2 x K/2 chroma samples.
template <int FixedK>
void convertEven(const YuvConverter& yuv, const Picture565& picture, int32_t anyK, const YuvPlanes& planes)
{
    lumaRows<FixedK>(yuv, picture, anyK, planes);
    const int32_t half = (FixedK ? FixedK : anyK) / 2;
    const size_t width = size_t(picture.width) * size_t(half);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* cb = planes.cb + size_t(y * half) * size_t(planes.cbPitch);
        uint8_t* cr = planes.cr + size_t(y * half) * size_t(planes.crPitch);
        for (int32_t x = 0; x < picture.width; ++x) {
            const YuvConverter::Yuv& c = yuv.yuvOf(picture.at(x, y));
            for (int32_t i = 0; i < half; ++i) {
                *cb++ = c.cb;
                *cr++ = c.cr;
            }
        }
        repeatRow(planes.cb, planes.cbPitch, y * half, half - 1, width);
        repeatRow(planes.cr, planes.crPitch, y * half, half - 1, width);
    }
}

// Odd K: a chroma sample may straddle source pixels; it is the rounded mean
// of the four scaled pixels under it.
void convertOdd(const YuvConverter& yuv, const Picture565& picture, int32_t k, const YuvPlanes& planes)
{
    lumaRows<0>(yuv, picture, k, planes);
    for (int32_t cy = 0; cy < picture.height * k / 2; ++cy)
        for (int32_t cx = 0; cx < picture.width * k / 2; ++cx) {
            uint32_t cb = 2, cr = 2;
            for (int32_t j = 0; j < 2; ++j)
                for (int32_t i = 0; i < 2; ++i) {
                    const YuvConverter::Yuv& c = yuv.yuvOf(picture.at((2 * cx + i) / k, (2 * cy + j) / k));
                    cb += c.cb;
                    cr += c.cr;
                }
            planes.cb[size_t(cy) * size_t(planes.cbPitch) + size_t(cx)] = uint8_t(cb / 4);
            planes.cr[size_t(cy) * size_t(planes.crPitch) + size_t(cx)] = uint8_t(cr / 4);
        }
}

using Convert = void (*)(const YuvConverter&, const Picture565&, int32_t k, const YuvPlanes&);

Convert converterFor(int32_t k)
{
    if (k % 2 != 0)
        return convertOdd;
    return k == 2 ? convertEven<2> : k == 4 ? convertEven<4> : convertEven<0>;
}

} // namespace

Rgb8 widen565(uint16_t v)
{
    const uint32_t r = v >> 11, g = v >> 5 & 0x3F, b = v & 0x1F;
    return Rgb8{uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}

void scaleToRgb(const Picture565& picture, int32_t k, std::vector<uint8_t>& rgb)
{
    const size_t rowBytes = size_t(picture.width) * size_t(k) * 3;
    rgb.resize(rowBytes * size_t(picture.height) * size_t(k));
    const RgbRow row = rgbRowFor(k);
    for (int32_t y = 0; y < picture.height; ++y) {
        row(picture, y, k, rgb.data() + size_t(y * k) * rowBytes);
        repeatRow(rgb.data(), int32_t(rowBytes), y * k, k - 1, rowBytes);
    }
}

YuvConverter::YuvConverter() : table_(65536)
{
    // BT.709: Y' = Kr R' + Kg G' + Kb B', Cb = (B' - Y') / (2 (1 - Kb)),
    // Cr = (R' - Y') / (2 (1 - Kr)); limited range: Y' on 16..235, Cb and
    // Cr on 16..240 around 128.
    constexpr double Kr = 0.2126, Kb = 0.0722, Kg = 1 - Kr - Kb;
    for (uint32_t v = 0; v < 65536; ++v) {
        const Rgb8 c = widen565(uint16_t(v));
        const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
        const double y = Kr * r + Kg * g + Kb * b;
        const double cb = (b - y) / (2 * (1 - Kb)), cr = (r - y) / (2 * (1 - Kr));
        table_[v] = Yuv{uint8_t(std::lround(16 + 219 * y)), uint8_t(std::lround(128 + 224 * cb)),
                        uint8_t(std::lround(128 + 224 * cr))};
    }
}

void YuvConverter::convert(const Picture565& picture, int32_t k, const YuvPlanes& planes) const
{
    converterFor(k)(*this, picture, k, planes);
}

} // namespace Morvu::capture
