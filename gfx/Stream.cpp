/*
 * Builds the compound stream operations on the virtual read, write, getByte and putByte, so a
 * derived stream need supply only the primitives.
 */
#include "gfx/Stream.h"

#include <algorithm>
#include <vector>

namespace Morvu {

Stream::~Stream() = default;

int32_t Stream::readIfBuffer(void* buffer, int32_t count)
{
    return buffer ? read(buffer, count) : 0;
}

int32_t Stream::writeIfBuffer(const void* buffer, int32_t count)
{
    return buffer ? write(buffer, count) : 0;
}

int32_t Stream::copyFrom(Stream& source, int32_t count)
{
    constexpr int32_t BlockSize = 65536;
    // A negative count gives an empty block and skips the loop, so the result is 0.
    std::vector<uint8_t> block(size_t(std::clamp(count, 0, BlockSize)));
    int32_t copied = 0;
    while (copied < count) {
        const int32_t wanted = std::min(BlockSize, count - copied);
        const int32_t got = source.read(block.data(), wanted);
        if (got <= 0)
            break;
        const int32_t written = write(block.data(), got);
        if (written > 0)
            copied += written;
        // The unwritten rest of the block has already left the source, so copying on would leave a
        // gap.
        if (written != got)
            break;
    }
    return copied;
}

int32_t Stream::writeWord(uint16_t value)
{
    if (putByte(value & 0xFF) < 0 || putByte(value >> 8) < 0)
        return -1;
    return 0;
}

int32_t Stream::readWord()
{
    const int32_t low = getByte();
    const int32_t high = getByte();
    // With both bytes past the end this is -1 - 256 = -257; a lone low byte 0x34 gives 52 - 256 =
    // -204.
    return low + 256 * high;
}

int32_t Stream::writeZeros(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (putByte(0) < 0)
            return -1;
    return count;
}

} // namespace Morvu
