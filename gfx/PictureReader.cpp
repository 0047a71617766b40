#include "gfx/PictureReader.h"

#include <algorithm>

namespace Morvu::picture {
namespace {
// The build sets ULVANE_MAX_PICTURE_MIB; 256 MiB unless a fuzz build lowers it.
#ifndef ULVANE_MAX_PICTURE_MIB
#define ULVANE_MAX_PICTURE_MIB 256
#endif
constexpr uint64_t MaxPixelBytes = uint64_t(ULVANE_MAX_PICTURE_MIB) << 20;
} // namespace

bool sidesFit(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= MaxSide && height <= MaxSide;
}

void requireBufferWithinLimit(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    if (uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel) > MaxPixelBytes)
        fatalError(ErrorModule::Bitmap, ErrorCode::NotEnoughMemory);
}

void StepReader::fail() const
{
    fatalError(module_, ErrorCode::ReadFailed, step_);
}

void StepReader::bytes(void* buffer, size_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const int32_t wanted = int32_t(std::min<size_t>(count, size_t(1) << 30));
        if (stream_.read(out, wanted) != wanted)
            fail();
        out += wanted;
        count -= size_t(wanted);
    }
}

uint8_t StepReader::byte()
{
    const int32_t value = stream_.getByte();
    if (value < 0)
        fail();
    return uint8_t(value);
}

void StepReader::skip(uint64_t count)
{
    // Finding the size seeks, and a seek throws away the stream's read
    // buffer: run-length rows ask for many empty skips.
    if (count == 0)
        return;
    expect(count);
    uint8_t scratch[4096];
    while (count > 0) {
        const size_t part = size_t(std::min<uint64_t>(count, sizeof scratch));
        bytes(scratch, part);
        count -= part;
    }
}

void StepReader::expect(uint64_t count)
{
    const int32_t size = stream_.size();
    const int32_t position = stream_.tell();
    if (size < 0 || position < 0)
        return; // unknown: the reads themselves will tell
    const uint64_t left = size > position ? uint64_t(size - position) : 0;
    if (left < count)
        fail();
}

} // namespace Morvu::picture
