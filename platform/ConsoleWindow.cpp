// The window console on SDL: one streaming texture of the console's size,
// scaled to the window with its aspect kept (bars around it) and crisp
// nearest-neighbour pixels. F11 and Alt+Enter toggle full screen.
#include "platform/ConsoleBackend.h"
#include "platform/ErrorBoxGuard.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

SDL_Window* g_window = nullptr; // the open console window, for message boxes and BASS_Init

void presentMessageBox(const char* title, const char* text)
{
    const ErrorBoxGuard guard;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, g_window);
}

[[noreturn]] void throwNoDisplay(const char* title, const std::string& reason)
{
    throw DynamicError("openConsole: no display could be reached (" + reason + "), so the window \"" +
                       std::string(title) +
                       "\" cannot open. Run it on a desktop, or render the intro offscreen with ulvane-capture.");
}

// SDL falls back to its windowless drivers when no display answers; for a
// window console that is the same as no display.
bool isWindowlessDriver(const char* driver)
{
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Twice the console size when the desktop has room for it (with some to spare
// for the window frame), else the console size.
int windowScale(int32_t width, int32_t height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return usable.w >= 2 * width && usable.h >= 2 * height + 48 ? 2 : 1;
}

// Owns the video subsystem for the lifetime of one window.
struct VideoSubsystem {
    explicit VideoSubsystem(const char* title)
    {
        // The program's main is its own: on Windows SDL would otherwise
        // expect to have started it through SDL_main.
        SDL_SetMainReady();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throwNoDisplay(title, SDL_GetError());
        const char* driver = SDL_GetCurrentVideoDriver();
        if (isWindowlessDriver(driver)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throwNoDisplay(title, std::string("only SDL's \"") + (driver ? driver : "?") + "\" video driver is available");
        }
    }
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

template <class T, void (*destroy)(T*)>
struct SdlDeleter {
    void operator()(T* p) const { destroy(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;

[[noreturn]] void throwSdl(const char* what)
{
    throw DynamicError(std::string("openConsole: ") + what + " failed: " + SDL_GetError());
}

class WindowBackend final : public ConsoleBackend {
public:
    WindowBackend(const char* title, int32_t width, int32_t height, const ConsoleFormat& format, bool fullScreen)
        : ConsoleBackend(width, height, format), video_(title)
    {
        const int scale = windowScale(width, height);
        window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                       height * scale, SDL_WINDOW_RESIZABLE));
        if (!window_)
            throwSdl("SDL_CreateWindow");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
        if (!renderer_)
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_)
            throwSdl("SDL_CreateRenderer");
        // The logical size letterboxes the picture in any window shape.
        SDL_RenderSetLogicalSize(renderer_.get(), width, height);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        const Uint32 pixelFormat = format.bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
        texture_.reset(SDL_CreateTexture(renderer_.get(), pixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height));
        if (!texture_)
            throwSdl("SDL_CreateTexture");
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        clearTexture();
        g_window = window_.get();
        setMessageBoxPresenter(presentMessageBox);
        // Starting full screen is the key's switch made once before the first
        // frame; leaving it later gives the window its windowed size.
        if (fullScreen)
            setFullScreen(true);
        present();
    }

    ~WindowBackend() override
    {
        setMessageBoxPresenter(nullptr);
        g_window = nullptr;
        SDL_ShowCursor(SDL_ENABLE);
    }

    void copy(const ConsoleSurface& surface, const ConsoleCopy& area) override
    {
        // Locking writes straight into the texture's memory, which is cheaper
        // than SDL_UpdateTexture's extra copy; the whole locked rectangle is
        // written, as SDL requires.
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_.get(), &rect, &pixels, &pitch) != 0)
            throw DynamicError(std::string("copyToConsole: SDL_LockTexture failed: ") + SDL_GetError());
        copyRows(surface, area, static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(texture_.get());
    }

    void update() override
    {
        pollInput();
        present();
    }

    WindowHandle window() override { return window_.get(); }

protected:
    void pollInput() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                markClosed();
                SDL_HideWindow(window_.get());
            } else if (event.type == SDL_KEYDOWN) {
                keyDown(event.key);
            }
        }
    }

    void waitForInput() override
    {
        SDL_WaitEventTimeout(nullptr, 50);
    }

private:
    void keyDown(const SDL_KeyboardEvent& key)
    {
        const Uint16 mod = key.keysym.mod;
        const KeyAction action = keyAction(key.keysym.sym, mod, key.repeat != 0);
        if (action.toggleFullScreen)
            setFullScreen(!fullScreen_);
        if (action.code != 0)
            pushKey(ConsoleKey{action.code, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0});
    }

    void setFullScreen(bool on)
    {
        fullScreen_ = on;
        SDL_SetWindowFullscreen(window_.get(), fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    }

    void clearTexture()
    {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0)
            throwSdl("SDL_LockTexture");
        std::memset(pixels, 0, size_t(pitch) * size_t(height()));
        SDL_UnlockTexture(texture_.get());
    }

    void present()
    {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get()); // the bars
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    }

    VideoSubsystem video_;
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    bool fullScreen_ = false;
};

} // namespace

std::unique_ptr<ConsoleBackend> openWindowBackend(const char* title, int32_t width, int32_t height,
                                                  const ConsoleFormat& format, bool fullScreen)
{
    return std::make_unique<WindowBackend>(title, width, height, format, fullScreen);
}

WindowHandle foregroundWindow()
{
    return g_window;
}

} // namespace platform
