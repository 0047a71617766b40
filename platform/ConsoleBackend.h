#pragma once
// What a display console backend implements behind the operations of
// DisplayConsole.h: a window on SDL, or an offscreen target for capture and
// tests. Internal to platform/.
#include "platform/DisplayConsole.h"

#include <deque>

namespace platform {

// A rectangle already clipped to both the surface and the console: `width` x
// `height` pixels from (sourceX, sourceY) to (x, y).
struct ConsoleCopy {
    int32_t sourceX, sourceY;
    int32_t x, y;
    int32_t width, height;
};

class ConsoleBackend {
public:
    ConsoleBackend(int32_t width, int32_t height, const ConsoleFormat& format)
        : width_(width), height_(height), format_(format) {}
    virtual ~ConsoleBackend() = default;
    ConsoleBackend(const ConsoleBackend&) = delete;
    ConsoleBackend& operator=(const ConsoleBackend&) = delete;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const ConsoleFormat& format() const { return format_; }

    virtual void copy(const ConsoleSurface& surface, const ConsoleCopy& area) = 0;
    virtual void update() = 0;
    virtual WindowHandle window() { return nullptr; }

    // After the window was closed a key is always waiting and it is Escape,
    // so the program ends within a frame wherever it is.
    bool keyWaiting();
    ConsoleKey readKey();

protected:
    // Moves whatever input has arrived into the queue (or marks the close).
    virtual void pollInput() = 0;
    // Blocks until pollInput has something; backends that cannot wait throw.
    virtual void waitForInput() = 0;

    void pushKey(const ConsoleKey& key) { keys_.push_back(key); }
    void markClosed() { closed_ = true; }
    bool closed() const { return closed_; }

private:
    int32_t width_;
    int32_t height_;
    ConsoleFormat format_;
    std::deque<ConsoleKey> keys_;
    bool closed_ = false;
};

std::unique_ptr<ConsoleBackend> openWindowBackend(const char* title, int32_t width, int32_t height,
                                                  const ConsoleFormat& format, bool fullScreen);
std::unique_ptr<ConsoleBackend> openOffscreenBackend(int32_t width, int32_t height, const ConsoleFormat& format,
                                                     const OffscreenOptions& options);

// Copies the rows of `area` from the surface to `target`, the address of the
// area's first destination pixel in a buffer of `pitch` bytes a row.
void copyRows(const ConsoleSurface& surface, const ConsoleCopy& area, uint8_t* target, int32_t pitch);

} // namespace platform
