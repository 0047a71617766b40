#pragma once
// A stream over a growable byte buffer, for tests, fuzz targets and writers.
// It behaves like an open FileStream: reads past the end return -1 and set
// the end flag, seeks may go past the end, writes there fill the gap with
// zeros.
#include "gfx/Stream.h"

#include <cstddef>
#include <span>
#include <vector>

namespace Morvu {

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit MemoryStream(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    int32_t seek(int32_t offset, int32_t origin) override;
    int32_t tell() override;
    int32_t atEnd() override;
    int32_t size() override;
    int32_t getByte() override;
    int32_t putByte(int32_t byte) override;

    const std::vector<uint8_t>& data() const { return bytes_; }

private:
    size_t available() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    bool atEnd_ = false;
};

} // namespace Morvu
