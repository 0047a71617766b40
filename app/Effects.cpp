/*
 * Fades a bitmap in place or mixes one into another. The floating-point factor or weight is turned
 * into small integer factors or byte tables first, and the run functions then apply these to the
 * locked pixels or palette. The bitmap's format code picks the run function, and the bitmaps are
 * unlocked once the run is done.
 */
#include "app/Effects.h"

#include "gfx/Exception.h"
#include "gfx/PixelRuns.h"
#include "gfx/Truncation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Morvu {
namespace {

int32_t truncTimes(double value, double times)
{
    return truncToInt32(value * times);
}

Factors32 factors32(double f)
{
    if (f <= 1.0)
        return {uint32_t(truncTimes(std::max(f, 0.0), 256)), 0};
    // Above 1 the old value's share c shrinks while a constant takes its place: 1.5 gives c = 0.5,
    // so 128 and 255 - 127 = 128; 2 gives 0 and 255.
    const double c = 2.0 - std::min(f, 2.0);
    return {uint32_t(truncTimes(c, 256)), uint32_t(255 - truncTimes(c, 255))};
}

Factors565 factors565(double f)
{
    if (f <= 1.0) {
        const double d = std::max(f, 0.0);
        // Green has six bits and so counts in 64ths, red and blue in 32nds: 0.5 gives 16 and 32.
        return {uint32_t(truncTimes(d, 32)), uint32_t(truncTimes(d, 64)), 0, 0};
    }
    const double c = 2.0 - std::min(f, 2.0);
    return {uint32_t(truncTimes(c, 32)), uint32_t(truncTimes(c, 64)), uint32_t(31 - truncTimes(c, 31)),
            uint32_t(63 - truncTimes(c, 63))};
}

size_t pixelCount(const Bitmap& bitmap)
{
    return size_t(bitmap.width) * size_t(bitmap.height);
}

// table[i] = trunc(i x weight)
ByteTable weightTable(double weight)
{
    // The weight must lie in 0..1, or the product leaves the byte range; 0.25 turns 200 into 50.
    ByteTable table;
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(std::trunc(i * weight));
    return table;
}

} // namespace

void brightness(Bitmap& bitmap, float factor)
{
    const double f = factor;
    // Without this, 0.999 would truncate to 255 of 256 and darken the picture slightly.
    if (std::fabs(1.0 - f) < 1.0 / 512)
        return; // frames without a fade cost nothing
    switch (bitmap.format.code) {
    case ARGB8888:
        scaleRun32(bitmap.lock(), pixelCount(bitmap), factors32(f));
        break;
    case RGB565:
        scaleRun565(bitmap.lock(), pixelCount(bitmap), factors565(f));
        break;
    case Indexed8_8888:
        // A palette has 256 entries whatever the bitmap's size, so the pixel count plays no part
        // here.
        scaleRun32(bitmap.lockPalette(), 256, factors32(f));
        break;
    case Indexed8_565:
        scaleRun565(bitmap.lockPalette(), 256, factors565(f));
        break;
    default:
        // Nothing has been locked on this path, so unlock is skipped.
        return;
    }
    bitmap.unlock();
}

void CrossFade(Bitmap& destination, Bitmap& source, float weight)
{
    // The destination's pixel count is used to walk both bitmaps.
    if (destination.width != source.width || destination.height != source.height)
        fatalError(ErrorModule::None, ErrorCode::Custom, "CrossFade: Bitmaps must have the same size");
    const double w = std::clamp(double(weight), 0.0, 1.0);
    const ByteTable take = weightTable(w);
    const ByteTable keep = weightTable(1.0 - w);
    const size_t count = pixelCount(destination);
    if (destination.format.code == ARGB8888 && source.format.code == ARGB8888)
        mixRun32(destination.lock(), source.lock(), count, take, keep, w);
    else if (destination.format.code == ARGB8888 && source.format.code == Indexed8_8888)
        mixRunFromIndexed(destination.lock(), source.lock(), source.lockPalette(), count, take, keep);
    else
        fatalError(ErrorModule::None, ErrorCode::Custom, "CrossFade: Mode not supported");
    destination.unlock();
    source.unlock();
}

} // namespace Morvu
