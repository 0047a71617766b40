/*
 * Compresses a packed RGB picture into a reusable buffer with libpng's simplified API, then
 * appends the bytes to the output file and closes it. A failure in either step discards the file
 * before the error leaves.
 */
#include "tools/capture/PngFile.h"

#include "tools/capture/CaptureError.h"
#include "tools/capture/OutputFile.h"

#include <png.h>

namespace Morvu::capture {

void PngEncoder::write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, OutputFile& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // Fast filtering and compression: a capture writes many frames; the
    // output is the same on every run all the same.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // This is an upper bound, so one call is enough; libpng then lowers size to the bytes it
    // really wrote, and just those are appended.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    encoded_.resize(size);
    if (!png_image_write_to_memory(&image, encoded_.data(), &size, 0, rgb.data(), 0, nullptr)) {
        file.discard();
        throw fileError(file.path(), std::string("cannot encode the PNG: ") + image.message);
    }
    try {
        file.append(encoded_.data(), size);
        file.close();
    } catch (const CaptureError&) {
        file.discard();
        throw;
    }
}

void PngEncoder::write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, const std::string& path)
{
    OutputFile file(path);
    write(rgb, width, height, file);
}

} // namespace Morvu::capture
