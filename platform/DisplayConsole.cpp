/*
 * Checks each console operation and passes the work on to the backend, throwing DynamicError on
 * misuse. A frame is written between lockSurface and unlockSurface, clipped and handed over by
 * copyToConsole, then shown by updateConsole, which also moves the sound on. Which backend is used
 * is kept in function-local statics that openConsole reads, so a selection affects only consoles
 * opened after it. The key handling of ConsoleBackend is here as well.
 */
#include "platform/DisplayConsole.h"

#include "platform/Bass.h"
#include "platform/ConsoleBackend.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform {
namespace {

// The backend for the next console to open: empty means a window.
std::optional<OffscreenOptions>& offscreenSelection()
{
    static std::optional<OffscreenOptions> selection;
    return selection;
}

// Whether the next window starts full screen.
bool& windowFullScreen()
{
    static bool fullScreen = false;
    return fullScreen;
}

bool isShownFormat(const ConsoleFormat& f)
{
    // The comparison includes the alpha mask, so a 32-bit format with alpha 0xFF000000 is refused.
    return f == ConsoleFormat(16, 0xF800, 0x07E0, 0x001F, 0) || f == ConsoleFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
}

std::string describe(const ConsoleFormat& f)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d bits, masks %08X %08X %08X %08X", int(f.bits), unsigned(f.red),
                  unsigned(f.green), unsigned(f.blue), unsigned(f.alpha));
    return text;
}

// At the limit, 16384 x 16384 pixels of 4 bytes make 2^30 bytes, which still fits a signed 32-bit
// integer.
void checkSize(const char* what, int32_t width, int32_t height)
{
    // A 16384 limit keeps every size product far inside 32 bits.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw DynamicError(std::string(what) + ": invalid size " + std::to_string(width) + " x " +
                           std::to_string(height));
}

// The reference stays valid only until closeConsole or the console's destruction.
ConsoleBackend& openBackend(DisplayConsole& console, const char* operation)
{
    if (!console.isOpen())
        throw DynamicError(std::string(operation) + ": the console is not open");
    return *console.backend();
}

} // namespace

// --- ConsoleSurface --------------------------------------------------------------

ConsoleSurface::ConsoleSurface(int32_t width, int32_t height, const ConsoleFormat& format)
    : width_(width), height_(height), format_(format)
{
    // Both checks run before the pixel buffer is allocated, so a negative size never reaches the
    // size_t product below.
    checkSize("ConsoleSurface", width, height);
    if (!isShownFormat(format))
        throw DynamicError("ConsoleSurface: unsupported pixel format (" + describe(format) + ")");
    pixels_.assign(size_t(width) * size_t(height) * size_t(format.bytesPerPixel()), 0);
}

uint8_t* lockSurface(ConsoleSurface& surface)
{
    // The lock is a plain flag that enforces the order of calls; it does not synchronise threads.
    // Locks do not nest.
    if (surface.locked_)
        throw DynamicError("lockSurface: the surface is already locked");
    surface.locked_ = true;
    return surface.pixels_.data();
}

void unlockSurface(ConsoleSurface& surface)
{
    if (!surface.locked_)
        throw DynamicError("unlockSurface: the surface is not locked");
    surface.locked_ = false;
}

// --- DisplayConsole --------------------------------------------------------------

DisplayConsole::DisplayConsole() = default;
// Defined here because unique_ptr needs the complete ConsoleBackend type to delete it.
DisplayConsole::~DisplayConsole() = default;

void openConsole(DisplayConsole& console, const char* title, int32_t width, int32_t height,
                 const ConsoleFormat& format, int32_t /*reserved*/)
{
    if (console.isOpen())
        throw DynamicError("openConsole: the console is already open");
    checkSize("openConsole", width, height);
    if (!isShownFormat(format))
        throw DynamicError("openConsole: unsupported pixel format (" + describe(format) + ")");
    const auto& offscreen = offscreenSelection();
    // If opening throws, backend_ stays null and the console still counts as closed. The offscreen
    // selection is not used up, so later consoles get it too.
    console.backend_ = offscreen ? openOffscreenBackend(width, height, format, *offscreen)
                                 : openWindowBackend(title ? title : "", width, height, format, windowFullScreen());
}

void copyToConsole(ConsoleSurface& surface, DisplayConsole& console, const ConsoleArea& source,
                   const ConsoleArea& destination)
{
    ConsoleBackend& backend = openBackend(console, "copyToConsole");
    if (surface.locked())
        throw DynamicError("copyToConsole: the surface is locked");
    if (!(surface.format() == backend.format()))
        throw DynamicError("copyToConsole: the surface's format (" + describe(surface.format()) +
                           ") differs from the console's (" + describe(backend.format()) + ")");
    if (source.width() != destination.width() || source.height() != destination.height())
        throw DynamicError("copyToConsole: the source and destination areas differ in size");

    // Clip the source to the surface, then the moved rectangle to the console.
    const int32_t dx = destination.left - source.left;
    const int32_t dy = destination.top - source.top;
    // The -dx bound keeps the destination column at 0 or above. Moving columns 0..100 to -10..90
    // gives dx = -10 and left = 10, so copying starts at console column 0 and leaves out the first
    // 10 source columns.
    int32_t left = std::max({source.left, 0, -dx});
    int32_t top = std::max({source.top, 0, -dy});
    int32_t right = std::min({source.right, surface.width(), backend.width() - dx});
    int32_t bottom = std::min({source.bottom, surface.height(), backend.height() - dy});
    // An area that is empty or lies wholly outside is no error; nothing is copied.
    if (right <= left || bottom <= top)
        return;
    backend.copy(surface, ConsoleCopy{left, top, left + dx, top + dy, right - left, bottom - top});
}

// Does no clipping, so `area` must already lie inside the surface. Only its source position and
// size are used: `to` must point at the first destination pixel, and `pitch` may exceed the copied
// row's length.
void copyRows(const ConsoleSurface& surface, const ConsoleCopy& area, uint8_t* to, int32_t pitch)
{
    const int32_t bytes = surface.format().bytesPerPixel();
    // In a 640-pixel-wide 32-bit surface, column 10 of row 2 starts at byte 2 * 2560 + 10 * 4 =
    // 5160.
    const uint8_t* from = surface.pixels() + size_t(area.sourceY) * size_t(surface.pitch()) + size_t(area.sourceX) * bytes;
    for (int32_t row = 0; row < area.height; ++row, from += surface.pitch(), to += pitch)
        std::memcpy(to, from, size_t(area.width) * bytes);
}

void updateConsole(DisplayConsole& console)
{
    openBackend(console, "updateConsole").update();
    // Each frame is the program's heartbeat: a silent or capture sound device
    // mixes the time that passed, in small even steps.
    syncSoundToClock();
}

bool keyWaiting(DisplayConsole& console)
{
    return openBackend(console, "keyWaiting").keyWaiting();
}

void readConsoleKey(DisplayConsole& console, ConsoleKey& key)
{
    key = openBackend(console, "readConsoleKey").readKey();
}

void closeConsole(DisplayConsole& console)
{
    // Destroys the backend. Closing a closed console does nothing, and the console can be opened
    // again afterwards.
    console.backend_.reset();
}

void reportError(const DynamicError& error)
{
    showErrorMessageBox("Error", error.message());
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run.
    std::exit(ErrorExitStatus);
}

// --- ConsoleBackend: the key queue -------------------------------------------------

bool ConsoleBackend::keyWaiting()
{
    // A closed console reports a waiting key without polling, so a loop waiting for input always
    // gets out.
    if (!closed_)
        pollInput();
    return closed_ || !keys_.empty();
}

ConsoleKey ConsoleBackend::readKey()
{
    // keyWaiting polls again on each round, so waitForInput may return without a key having
    // arrived.
    while (!keyWaiting())
        waitForInput();
    // Tested before the queue is read: once closed, every read gives Escape, keys still queued are
    // ignored, and front() is never called on an empty queue.
    if (closed_)
        return ConsoleKey{27, false, false, false};
    const ConsoleKey key = keys_.front();
    keys_.pop_front();
    return key;
}

// --- backend selection ----------------------------------------------------------------

void useOffscreenConsole(OffscreenOptions options)
{
    offscreenSelection() = std::move(options);
}

void useWindowConsole(bool fullScreen)
{
    // Dropping the offscreen options is what makes openConsole choose a window.
    offscreenSelection().reset();
    windowFullScreen() = fullScreen;
}

} // namespace platform
