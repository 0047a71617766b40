#pragma once
// The display and render target of the program: the console window, a back
// surface whose pixels are the back buffer's pixels, and the render device's
// table. The 2D library and the 3D pipeline draw into the same back buffer;
// present shows it.
#include "gfx/Bitmap.h"
#include "gfx/ColorFormat.h"
#include "platform/DisplayConsole.h"
#include "render/RenderDevice.h"

#include <cstdint>
#include <memory>

namespace Morvu {

// Only `flags` bit 2 (value 4) and the format's code are consulted.
struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t flags = 0;
    ColorFormat format;
};

class Screen {
public:
    Screen() = default;
    // Gives the back buffer its own pixels back, closes the console, then
    // frees the surface and the back buffer.
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Opens the console with the back buffer's name as title, in 16 bits for
    // code 291 (RGB565) and in 32 bits (ARGB8888) for any other code, and makes
    // the back buffer draw into the display surface; then fills and sets up
    // the render device. A console error is reported and ends the program.
    void open(int32_t unused, const DisplayMode& mode);
    // Copies the back buffer's dirty rectangle (the whole of it when the
    // rectangle is empty) to the console and shows it.
    void present();

    platform::WindowHandle hwnd = nullptr; // the console window, for the sound library
    int32_t windowWidth = 0;  // the mode's size plus the frame (flags & 4); kept, not read
    int32_t windowHeight = 0;
    uint8_t* ownPixels = nullptr; // the back buffer's own block while it draws into the surface
    Bitmap backBuffer;
    // Released after the console closes; the back buffer's pixels point into
    // it between open and destruction.
    std::unique_ptr<platform::ConsoleSurface> surface;
    platform::DisplayConsole console;
    RenderDevice device{};
};

} // namespace Morvu
