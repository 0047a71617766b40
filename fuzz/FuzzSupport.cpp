/*
 * Routes fatal errors through a handler that throws Refused, which readPicture catches around the
 * reader, so a refused picture still ends in a normal return of 0.
 */
#include "fuzz/FuzzSupport.h"

#include "gfx/MemoryStream.h"

#include <span>

namespace Morvu::fuzz {
namespace {
[[noreturn]] void throwRefused(const Exception& e)
{
    throw Refused{e.message};
}
} // namespace

void installRefusalHandler()
{
    setFatalErrorHandler(throwRefused);
}

int readPicture(PictureReader read, const uint8_t* data, size_t size)
{
    installRefusalHandler();
    MemoryStream stream(std::span<const uint8_t>(data, size));
    Bitmap bitmap;
    try {
        read(stream, bitmap);
    } catch (const Refused&) {
    }
    return 0;
}

} // namespace Morvu::fuzz
