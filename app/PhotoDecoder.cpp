#include "app/PhotoDecoder.h"

#include "gfx/Exception.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace Morvu {
namespace {

// libjpeg's error manager extended with a way back into our code: a fatal
// library error jumps out of the library instead of ending the process, so
// that the photo's name reaches the program's own error path.
struct PhotoErrors {
    jpeg_error_mgr library; // first, so libjpeg's pointer is also ours
    std::jmp_buf escape;
    const char* fileName;
    char message[JMSG_LENGTH_MAX];
};

PhotoErrors& errorsOf(j_common_ptr info)
{
    return *reinterpret_cast<PhotoErrors*>(info->err);
}

[[noreturn]] void leaveLibrary(j_common_ptr info)
{
    PhotoErrors& errors = errorsOf(info);
    (*info->err->format_message)(info, errors.message);
    std::longjmp(errors.escape, 1);
}

// Warnings and traces: one line on standard error, naming the photo.
void writeLibraryMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::fprintf(stderr, "%s: %s\n", errorsOf(info).fileName, text);
}

enum class Outcome { Decoded, LibraryError, NotRgb, TooLarge };

// Only trivially destructible objects live in this frame: a library error
// leaves it by longjmp.
Outcome decodeRows(jpeg_decompress_struct& jpeg, PhotoErrors& errors, Bitmap& bitmap)
{
    if (setjmp(errors.escape))
        return Outcome::LibraryError;
    jpeg_read_header(&jpeg, TRUE);
    // RGB whatever the file holds: the bitmap's rows are three bytes a pixel.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    if (jpeg.output_components != 3)
        return Outcome::NotRgb;
    const uint64_t rowBytes = uint64_t(jpeg.output_width) * 3;
    if (rowBytes * jpeg.output_height > 0xFFFFFFFFull)
        return Outcome::TooLarge;
    bitmap.create(jpeg.output_width, jpeg.output_height, BGR888);
    JSAMPARRAY row = (*jpeg.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&jpeg), JPOOL_IMAGE,
                                               JDIMENSION(rowBytes), 1);
    while (jpeg.output_scanline < jpeg.output_height) {
        jpeg_read_scanlines(&jpeg, row, 1);
        std::memcpy(bitmap.pixels + size_t(jpeg.output_scanline - 1) * bitmap.pitch, row[0], size_t(rowBytes));
    }
    jpeg_finish_decompress(&jpeg);
    return Outcome::Decoded;
}

[[noreturn]] void reportFailure(Outcome outcome, const char* fileName, const PhotoErrors& errors,
                                uint32_t width, uint32_t height)
{
    std::string text = fileName;
    switch (outcome) {
    case Outcome::LibraryError:
        text += std::string(": ") + errors.message;
        fatalError(ErrorModule::None, ErrorCode::BadFileData, text.c_str());
    case Outcome::NotRgb:
        text += ": the photo cannot be decoded as RGB";
        fatalError(ErrorModule::None, ErrorCode::BadFileData, text.c_str());
    default:
        text = "Not enough memory for " + text + " (" + std::to_string(width) + " x " + std::to_string(height) +
               " pixels)";
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, text.c_str());
    }
}

} // namespace

void decodePhoto(const char* fileName, Bitmap& bitmap)
{
    const ReadingFile reading(fileName);
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        fatalError(ErrorModule::None, ErrorCode::FileNotOpened, fileName);

    jpeg_decompress_struct jpeg{};
    PhotoErrors errors{};
    errors.fileName = fileName;
    jpeg.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = leaveLibrary;
    errors.library.output_message = writeLibraryMessage;
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);

    const Outcome outcome = decodeRows(jpeg, errors, bitmap);
    const uint32_t width = jpeg.output_width;
    const uint32_t height = jpeg.output_height;
    jpeg_destroy_decompress(&jpeg);
    std::fclose(file);
    if (outcome != Outcome::Decoded)
        reportFailure(outcome, fileName, errors, width, height);
}

} // namespace Morvu
