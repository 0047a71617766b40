// Nearest-neighbour resampling of a bitmap to a new size.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"

#include <cstring>

namespace Morvu {
namespace {

// Source column and row steps are 24.8 fixed point: old size * 256 / new size.
// Destination (i, j) takes source ((i * su) >> 8, (j * sv) >> 8), which stays
// below the old size for every i < new size.
template <uint32_t Bytes>
void resample(const uint8_t* src, uint32_t srcWidth, uint32_t srcHeight, uint8_t* dst, uint32_t dstWidth,
              uint32_t dstHeight)
{
    const uint64_t su = (uint64_t(srcWidth) << 8) / dstWidth;
    const uint64_t sv = (uint64_t(srcHeight) << 8) / dstHeight;
    uint64_t v = 0;
    for (uint32_t j = 0; j < dstHeight; ++j, v += sv) {
        const uint8_t* srcRow = src + size_t(v >> 8) * srcWidth * Bytes;
        uint64_t u = 0;
        for (uint32_t i = 0; i < dstWidth; ++i, u += su, dst += Bytes)
            std::memcpy(dst, srcRow + size_t(u >> 8) * Bytes, Bytes);
    }
}

using Resampler = void (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t);

Resampler resamplerFor(int32_t bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return resample<1>;
    case 2: return resample<2>;
    case 3: return resample<3>;
    case 4: return resample<4>;
    default: return nullptr;
    }
}

bool insideBitmap(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t width, uint32_t height)
{
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= width && bottom <= height;
}

} // namespace

void Bitmap::resize(uint32_t newWidth, uint32_t newHeight)
{
    if (newWidth == width && newHeight == height)
        return;
    log2Width = log2Ceiling(newWidth);
    log2Height = log2Ceiling(newHeight);
    const Resampler resampler = resamplerFor(format.bytesPerPixel);
    if (!resampler)
        fatalError(ErrorModule::Bitmap, ErrorCode::NoConverter, name);
    const uint64_t bytes = uint64_t(newWidth) * newHeight * uint64_t(format.bytesPerPixel);
    if (bytes > 0xFFFFFFFFull || newWidth > INT32_MAX || newHeight > INT32_MAX)
        fatalError(ErrorModule::Bitmap, ErrorCode::NotEnoughMemory);

    uint8_t* buffer = allocate(size_t(bytes));
    if (bytes != 0) {
        if (width != 0 && height != 0 && pixels)
            resampler(pixels, width, height, buffer, newWidth, newHeight);
        else
            std::memset(buffer, 0, size_t(bytes)); // nothing to sample from
    }
    width = newWidth;
    height = newHeight;
    replacePixels(buffer, format);

    // Clearing and the blits rely on both areas lying inside the bitmap; a
    // smaller bitmap gets them back as the whole bitmap.
    if (!insideBitmap(viewport.x, viewport.y, int64_t(viewport.x) + viewport.w, int64_t(viewport.y) + viewport.h,
                      width, height))
        viewport = {0, 0, int32_t(width), int32_t(height)};
    if (!insideBitmap(clip.left, clip.top, clip.right, clip.bottom, width, height))
        clip = {0, int32_t(width), 0, int32_t(height)};
}

} // namespace Morvu
