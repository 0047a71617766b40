#pragma once
// Little-endian byte output for the binary writers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Morvu::writers {

class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // A NUL-terminated string in a field of `size` bytes (cut to size - 1).
    void text(const std::string& s, size_t size)
    {
        size_t n = s.size() < size ? s.size() : size - 1;
        bytes.insert(bytes.end(), s.begin(), s.begin() + long(n));
        zeros(size - n);
    }
    void zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    void append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

    std::vector<uint8_t> bytes;
};

} // namespace Morvu::writers
