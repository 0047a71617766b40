/*
 * Implements the Stream operations on a byte vector with one position shared by reads and writes.
 * The position may lie past the end, where reads fail and a write first enlarges the vector.
 */
#include "gfx/MemoryStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Morvu {

int32_t MemoryStream::read(void* buffer, int32_t count)
{
    if (count <= 0)
        return -1;
    const size_t got = std::min(size_t(count), available());
    // Only a request for more than is left sets the flag: reading 10 of 10 bytes leaves it clear,
    // and the next read sets it.
    if (got < size_t(count))
        atEnd_ = true;
    if (got == 0)
        return -1;
    std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += got;
    return int32_t(got);
}

int32_t MemoryStream::write(const void* buffer, int32_t count)
{
    if (count < 0)
        return -1;
    // Returns before the resize, so an empty write past the end does not grow the buffer.
    if (count == 0)
        return 0;
    if (position_ + size_t(count) > size_t(INT32_MAX))
        return -1;
    // With 4 bytes stored and the position at 6, writing 2 resizes to 8 and leaves bytes 4 and 5
    // zero.
    if (bytes_.size() < position_ + size_t(count))
        bytes_.resize(position_ + size_t(count));
    std::memcpy(bytes_.data() + position_, buffer, size_t(count));
    position_ += size_t(count);
    return count;
}

int32_t MemoryStream::seek(int32_t offset, int32_t origin)
{
    int64_t base;
    switch (origin) {
    case SeekStart: base = 0; break;
    case SeekCurrent: base = int64_t(position_); break;
    case SeekEnd: base = int64_t(bytes_.size()); break;
    default: return 1;
    }
    // The 64-bit sum cannot overflow, and a refused target leaves position and end flag unchanged.
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX)
        return 1;
    position_ = size_t(target);
    atEnd_ = false;
    return 0;
}

int32_t MemoryStream::tell()
{
    return int32_t(position_);
}

int32_t MemoryStream::atEnd()
{
    return atEnd_ ? 1 : 0;
}

int32_t MemoryStream::size()
{
    return int32_t(std::min(bytes_.size(), size_t(INT32_MAX)));
}

int32_t MemoryStream::getByte()
{
    if (available() == 0) {
        atEnd_ = true;
        return -1;
    }
    return bytes_[position_++];
}

int32_t MemoryStream::putByte(int32_t byte)
{
    const uint8_t value = uint8_t(byte & 0xFF);
    return write(&value, 1) == 1 ? value : -1;
}

} // namespace Morvu
