#include "tools/assets/photos/JpegFile.h"

#include "gfx/Exception.h"

#include <cstdio>

#include <jpeglib.h>

namespace Morvu::assets {

void writeJpeg(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
               int quality)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        fatalError(ErrorModule::None, ErrorCode::FileNotCreated, path.c_str());
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = JDIMENSION(width);
    compressor.image_height = JDIMENSION(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    // Full-resolution colour keeps the thin glowing lines of the screens clean.
    compressor.comp_info[0].h_samp_factor = 1;
    compressor.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&compressor, TRUE);
    const size_t stride = size_t(width) * 3;
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(compressor.next_scanline) * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    if (std::fclose(file) != 0)
        fatalError(ErrorModule::None, ErrorCode::FileNotCreated, path.c_str());
}

} // namespace Morvu::assets
