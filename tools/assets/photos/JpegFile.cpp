#include "tools/assets/photos/JpegFile.h"

#include "tools/writers/FileOutput.h"

#include <cstdio> // jpeglib.h needs FILE declared first
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace Morvu::assets {

void writeJpeg(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
               int quality)
{
    // Compressed into memory, so that the file is written the way every other
    // writer writes its files.
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_mem_dest(&compressor, &encoded, &encodedSize);
    compressor.image_width = JDIMENSION(width);
    compressor.image_height = JDIMENSION(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    // Colour at half resolution (the defaults' 2 x 2), as cameras store it:
    // the lit hall's soft colours lose nothing a viewer sees, and the set
    // stays small enough for the browser's download.
    jpeg_start_compress(&compressor, TRUE);
    const size_t stride = size_t(width) * 3;
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(compressor.next_scanline) * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(encoded, &std::free);
    writers::writeFile(std::span<const uint8_t>(owned.get(), size_t(encodedSize)), path);
}

} // namespace Morvu::assets
