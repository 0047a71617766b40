#pragma once
// One captured picture as a PNG file (libpng), 8-bit RGB. The file is
// either complete or not there: when a write fails, the partial file is
// removed and the error names it.
#include <cstdint>
#include <string>
#include <vector>

namespace Morvu::capture {

class OutputFile;

class PngEncoder {
public:
    // Packed RGB rows, 3 bytes a pixel, to `file`, which is then closed.
    void write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, OutputFile& file);
    // The same into a new file at `path`.
    void write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, const std::string& path);

private:
    std::vector<uint8_t> encoded_;
};

} // namespace Morvu::capture
