/*
 * Writes bitmaps and float images as PNG files through libpng. Both public writers share one row
 * loop and supply a function that fills each row, so only one row is held at a time. Previews are
 * optional and switched on by an environment variable, and a preview that cannot be written does
 * not stop the caller, while writeRgbaPng throws.
 */
#include "tools/assets/common/Png.h"

#include "gfx/Bitmap.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Morvu::assets {
namespace {

// Red, green and blue of pixel i, whatever the code.
void pixelRgb(const Bitmap& b, size_t i, uint8_t* rgb)
{
    const uint8_t* p = b.pixels;
    switch (b.format.code) {
    case Indexed8_888:
    case Indexed8_8888: {
        // Palette entries take 3 or 4 bytes, blue first; a fourth byte is ignored.
        const int n = b.format.code == Indexed8_888 ? 3 : 4;
        const uint8_t* e = b.palette + size_t(p[i]) * size_t(n);
        rgb[0] = e[2], rgb[1] = e[1], rgb[2] = e[0];
        return;
    }
    case Indexed8_565:
    case RGB565: {
        // 16-bit values are stored low byte first, either in the pixel itself or in its palette
        // entry.
        uint16_t v;
        if (b.format.code == RGB565)
            v = uint16_t(p[i * 2] | (p[i * 2 + 1] << 8));
        else
            v = uint16_t(b.palette[p[i] * 2] | (b.palette[p[i] * 2 + 1] << 8));
        // Stretches 5 or 6 bits to the full byte range, rounding down: 31 becomes 255 and 16
        // becomes 131.
        rgb[0] = uint8_t(((v >> 11) & 31) * 255 / 31);
        rgb[1] = uint8_t(((v >> 5) & 63) * 255 / 63);
        rgb[2] = uint8_t((v & 31) * 255 / 31);
        return;
    }
    case RGB888:
        rgb[0] = p[i * 3 + 2], rgb[1] = p[i * 3 + 1], rgb[2] = p[i * 3];
        return;
    // Four bytes a pixel. Of the codes writePng lets through, only ARGB8888 arrives here, and its
    // alpha is dropped.
    default:
        rgb[0] = p[i * 4 + 2], rgb[1] = p[i * 4 + 1], rgb[2] = p[i * 4];
        return;
    }
}

// Writes a PNG of 8-bit channels, row by row from `fillRow`; false when the
// file cannot be written.
template <class FillRow>
bool writeRows(const std::filesystem::path& path, uint32_t width, uint32_t height, int colourType, size_t channels,
               FillRow fillRow)
{
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back to this point, so the
    // clean-up for all later calls sits here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * channels);
    for (uint32_t y = 0; y < height; ++y) {
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a full disk can show up as late as
    // this.
    return std::fclose(file) == 0;
}

} // namespace

void writePng(const Bitmap& bitmap, const std::filesystem::path& path)
{
    switch (bitmap.format.code) {
    case Indexed8_565: case Indexed8_888: case Indexed8_8888: case RGB565: case RGB888: case ARGB8888:
        break;
    // Other pixel codes are skipped without a file or an error.
    default:
        return;
    }
    writeRows(path, bitmap.width, bitmap.height, PNG_COLOR_TYPE_RGB, 3, [&](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < bitmap.width; ++x)
            pixelRgb(bitmap, size_t(y) * bitmap.width + x, &row[size_t(x) * 3]);
    });
}

void writeRgbaPng(const Image& image, const Mask& alpha, const std::filesystem::path& path)
{
    const bool written = writeRows(path, uint32_t(image.width), uint32_t(image.height), PNG_COLOR_TYPE_RGBA, 4,
                                   [&](uint32_t y, uint8_t* row) {
                                       // The row pointer moves on 4 bytes with each pixel. The
                                       // mask must be at least as large as the image.
                                       for (int x = 0; x < image.width; ++x, row += 4) {
                                           const Rgb& c = image.at(x, int(y));
                                           row[0] = toByte(c.r), row[1] = toByte(c.g), row[2] = toByte(c.b);
                                           row[3] = toByte(alpha.at(x, int(y)));
                                       }
                                   });
    if (!written)
        throw std::runtime_error("cannot write " + path.string());
}

void preview(const Bitmap& bitmap, const std::string& name)
{
    const char* dir = std::getenv("ULVANE_ASSET_PREVIEW");
    // An unset or empty variable means no previews.
    if (!dir || !*dir)
        return;
    // Slashes become underscores so all previews land in one folder: "morvu/trama1" is written as
    // morvu_trama1.png.
    std::string flat = name;
    for (char& c : flat)
        if (c == '/')
            c = '_';
    writePng(bitmap, std::filesystem::path(dir) / (flat + ".png"));
}

} // namespace Morvu::assets
