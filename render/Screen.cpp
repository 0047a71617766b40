/*
 * Makes everything drawn into the back buffer land in the console's surface. open points the
 * buffer's pixels at the locked surface before setting up the render device, and present unlocks
 * it, copies the dirty area out and locks it again for the next frame. The destructor undoes the
 * redirection.
 */
#include "render/Screen.h"

namespace Morvu {
namespace {

// The console's layout of the back buffer's format.
platform::ConsoleFormat consoleFormatOf(int32_t code)
{
    if (code == RGB565)
        return platform::ConsoleFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    return platform::ConsoleFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
}

} // namespace

Screen::~Screen()
{
    if (surface)
        backBuffer.pixels = ownPixels;
    platform::closeConsole(console);
    surface.reset();
}

void Screen::open(int32_t /*unused*/, const DisplayMode& mode)
{
    const bool framed = (mode.flags & 4) != 0;
    windowWidth = framed ? mode.width + 8 : mode.width;
    windowHeight = framed ? mode.height + 27 : mode.height;

    try {
        const int32_t code = mode.format.code == RGB565 ? RGB565 : ARGB8888;
        backBuffer.create(uint32_t(mode.width), uint32_t(mode.height), ColorFormat(code));
        const platform::ConsoleFormat format = consoleFormatOf(code);
        platform::openConsole(console, backBuffer.name, mode.width, mode.height, format, 0);
        surface = std::make_unique<platform::ConsoleSurface>(mode.width, mode.height, format);
        hwnd = platform::foregroundWindow();
    } catch (const platform::DynamicError& error) {
        platform::reportError(error);
    }

    // Kept before the next line overwrites the pointer, so that the destructor can restore it.
    ownPixels = backBuffer.pixels;
    backBuffer.pixels = platform::lockSurface(*surface);

    fillRenderDevice(device);
    // Has to follow the lock, because the device keeps the pixel address it finds here.
    setupRenderDevice(backBuffer, this);
}

void Screen::present()
{
    platform::unlockSurface(*surface);
    const RectI& d = backBuffer.dirty;
    if (d.x == 0 && d.y == 0 && d.w == 0 && d.h == 0)
        backBuffer.resetDirty();
    // d is a reference, so the area must be taken before the second resetDirty changes the
    // rectangle.
    const platform::ConsoleArea area(d.x, d.y, d.x + d.w, d.y + d.h);
    backBuffer.resetDirty();
    platform::copyToConsole(*surface, console, area, area);
    platform::updateConsole(console);
    backBuffer.pixels = platform::lockSurface(*surface);
}

} // namespace Morvu
