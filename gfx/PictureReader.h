#pragma once
// Helpers shared by the picture readers: little-endian fields decoded byte by
// byte, the largest picture a reader accepts, and a bounded way to read the
// bytes of one step that ends in the reader's fatal error when the file ends
// early.
#include "gfx/Exception.h"
#include "gfx/Stream.h"

#include <cstddef>
#include <cstdint>

namespace Morvu::picture {

inline uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Blit positions and sizes are 16.16 fixed point in 32 bits, so a side of
// 32768 pixels or more could not be addressed.
inline constexpr int64_t MaxSide = 32767;

// True when both sides lie in 0..MaxSide. A side of 0 is a valid, empty
// picture (Bitmap::create refuses only 0 x 0).
bool sidesFit(int64_t width, int64_t height);

// Ends the program with the Bitmap module's NotEnoughMemory error, as a
// failed allocation would, when a picture of width x height pixels of
// `bytesPerPixel` bytes takes more than 256 MiB (fuzz builds set a smaller
// limit, so that their inputs do not spend their time on huge allocations).
// The sides have passed sidesFit.
void requireBufferWithinLimit(int64_t width, int64_t height, int64_t bytesPerPixel);

// Reads the bytes of one step of a reader. Whatever the stream cannot deliver
// ends the program with the reader's module, ReadFailed and the step's name.
class StepReader {
public:
    StepReader(Stream& stream, ErrorModule module, const char* step)
        : stream_(stream), module_(module), step_(step) {}

    void bytes(void* buffer, size_t count);
    uint8_t byte();
    void skip(uint64_t count);
    // Fails at once when the stream is known to hold fewer than `count` bytes
    // after its position, so that a short file is refused before a large
    // buffer is allocated for it.
    void expect(uint64_t count);
    [[noreturn]] void fail() const;

    Stream& stream() { return stream_; }

private:
    Stream& stream_;
    ErrorModule module_;
    const char* step_;
};

} // namespace Morvu::picture
