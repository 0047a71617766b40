#pragma once
// The display console: a window (or, for capture and tests, an offscreen
// target) showing width x height pixels that the program writes into a
// surface of its own, plus the keyboard. The program reaches it only through
// the operations below; the backend is chosen before the console opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The console's error object: thrown by any operation that cannot work.
class DynamicError : public std::runtime_error {
public:
    explicit DynamicError(const std::string& message) : std::runtime_error(message) {}
    const char* message() const { return what(); }
};

// Pixel layout: bits per pixel and the channel masks. The console shows
// (16, 0xF800, 0x07E0, 0x001F, 0) and (32, 0xFF0000, 0xFF00, 0xFF, 0).
struct ConsoleFormat {
    ConsoleFormat(int32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
        : bits(bits), red(red), green(green), blue(blue), alpha(alpha) {}
    int32_t bytesPerPixel() const { return bits / 8; }
    bool operator==(const ConsoleFormat&) const = default;

    int32_t bits;
    uint32_t red, green, blue, alpha;
};

// A rectangle, half open: columns left..right-1, rows top..bottom-1.
struct ConsoleArea {
    ConsoleArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }

    int32_t left, top, right, bottom;
};

// One key press: its Windows virtual-key code and the modifier flags.
struct ConsoleKey {
    int32_t code = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
};

// An off-screen pixel buffer. Its address never changes: every lock hands
// out the same pointer, rows packed at width x bytes per pixel.
class ConsoleSurface {
public:
    ConsoleSurface(int32_t width, int32_t height, const ConsoleFormat& format);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const ConsoleFormat& format() const { return format_; }
    int32_t pitch() const { return width_ * format_.bytesPerPixel(); }
    bool locked() const { return locked_; }
    const uint8_t* pixels() const { return pixels_.data(); }

private:
    friend uint8_t* lockSurface(ConsoleSurface&);
    friend void unlockSurface(ConsoleSurface&);

    int32_t width_;
    int32_t height_;
    ConsoleFormat format_;
    std::vector<uint8_t> pixels_;
    bool locked_ = false;
};

class ConsoleBackend;

// The console object. Created without a window; openConsole makes one.
class DisplayConsole {
public:
    DisplayConsole();
    ~DisplayConsole();
    DisplayConsole(const DisplayConsole&) = delete;
    DisplayConsole& operator=(const DisplayConsole&) = delete;

    bool isOpen() const { return backend_ != nullptr; }
    ConsoleBackend* backend() { return backend_.get(); }

private:
    friend void openConsole(DisplayConsole&, const char*, int32_t, int32_t, const ConsoleFormat&, int32_t);
    friend void closeConsole(DisplayConsole&);

    std::unique_ptr<ConsoleBackend> backend_;
};

// Opens the console with a window titled `title` showing width x height pixels
// of `format`. `reserved` is not used.
void openConsole(DisplayConsole& console, const char* title, int32_t width, int32_t height,
                 const ConsoleFormat& format, int32_t reserved);
uint8_t* lockSurface(ConsoleSurface& surface);
void unlockSurface(ConsoleSurface& surface);
// Copies `source` of the (unlocked) surface to `destination` of the console;
// the two areas have the same size and are clipped to the surface and console.
void copyToConsole(ConsoleSurface& surface, DisplayConsole& console, const ConsoleArea& source,
                   const ConsoleArea& destination);
// Makes what was copied visible.
void updateConsole(DisplayConsole& console);
// True when a key press is waiting; never blocks.
bool keyWaiting(DisplayConsole& console);
// Takes the next key press, waiting for one when none is waiting.
void readConsoleKey(DisplayConsole& console, ConsoleKey& key);
void closeConsole(DisplayConsole& console);
// Shows the error's message (standard error, and a box while a window is up)
// and ends the process with exit status 1.
[[noreturn]] void reportError(const DynamicError& error);

// The window the console shows, for the sound library's initialisation; null
// when no window is open (also for the offscreen backend).
using WindowHandle = void*;
WindowHandle foregroundWindow();

// --- backend selection ---------------------------------------------------------

// A frame as handed to the offscreen observer: the console's pixels after an
// update, rows packed at `pitch` bytes.
struct ConsoleFrame {
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t pitch;
    ConsoleFormat format;
    int64_t number; // 0 for the first update
};

// One scripted key press. It becomes waiting once `at` frames have been
// updated (FrameNumber) or `at` milliseconds of the performance counter have
// passed since the console opened (Millisecond). CloseWindow as the code
// acts like the user closing the window.
struct ScriptedKey {
    enum class Clock { FrameNumber, Millisecond };
    static constexpr int32_t CloseWindow = -1;

    Clock clock;
    int64_t at;
    int32_t code;
};

struct OffscreenOptions {
    std::function<void(const ConsoleFrame&)> observer;
    std::vector<ScriptedKey> keys;
    // Asked whenever the program looks for keys: appends the codes of the key
    // presses that are due now (a driver that times keys by its own clock).
    std::function<void(std::vector<int32_t>& codes)> keySource;
    // Test hook: the update with this number throws DynamicError (-1: never).
    int64_t failAtUpdate = -1;
};

// The next consoles to open show nothing and hand each frame to the observer.
void useOffscreenConsole(OffscreenOptions options);
// The next consoles to open are real windows (the default), in a window or
// full screen on the current display; F11 and Alt+Enter switch either way.
void useWindowConsole(bool fullScreen = false);

} // namespace platform
