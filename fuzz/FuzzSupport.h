#pragma once
// Fuzz targets turn fatal errors (the readers' refusals) into a C++ exception
// that the target catches, so a refusal is a normal return, not an exit.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"
#include "gfx/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Morvu::fuzz {

struct Refused {
    std::string message;
};

// Installs the throwing handler.
void installRefusalHandler();

using PictureReader = void (*)(Stream& stream, Bitmap& bitmap);

// Reads the input as a picture file with `read` through a MemoryStream: every
// input must end either in a bitmap or in the reader's refusal, never in a
// crash, a leak or a hang. Returns 0 for libFuzzer.
int readPicture(PictureReader read, const uint8_t* data, size_t size);

// Hands the input to `read` as a read-only FILE; a refusal ends the call
// normally. Returns 0 for libFuzzer.
template <class Read>
int readAsFile(const uint8_t* data, size_t size, Read read)
{
    installRefusalHandler();
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    try {
        read(file);
    } catch (const Refused&) {
    }
    std::fclose(file);
    return 0;
}

} // namespace Morvu::fuzz
