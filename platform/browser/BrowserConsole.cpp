// The window console in a web page. The page (page/ulvane-page.js) owns a
// canvas of the console's size, scales it to the page with its aspect kept,
// turns keys, clicks and touches into virtual-key codes and handles full
// screen. This backend hands it every frame as RGBA bytes and, in present,
// waits for the browser's next animation frame: under ASYNCIFY the intro's
// blocking frame loops run unchanged while the browser goes on drawing,
// playing sound and delivering input.
#include "platform/ConsoleBackend.h"
#include "platform/MessageBox.h"
#include "platform/browser/CanvasPixels.h"

#include <emscripten.h>

#include <vector>

// The page's side of the console, reached through Module.ulvanePage.
EM_JS(void, pageOpened, (const char* title, int width, int height), {
    Module.ulvanePage.opened(UTF8ToString(title), width, height);
});
EM_JS(void, pageShow, (const uint8_t* rgba, int width, int height), {
    Module.ulvanePage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_ASYNC_JS(void, pageNextFrame, (), {
    await Module.ulvanePage.nextFrame();
});
// The next key press as code | alt << 16 | shift << 17 | control << 18; 0 when none.
EM_JS(int, pageTakeKey, (), {
    return Module.ulvanePage.takeKey();
});
EM_JS(void, pageClosed, (), {
    Module.ulvanePage.closed();
});
EM_JS(void, pageShowError, (const char* title, const char* text), {
    Module.ulvanePage.error(UTF8ToString(title), UTF8ToString(text));
});

namespace platform {
namespace {

// A fatal error's message appears on the page (its text also reaches the
// browser's console through standard error). The page stays up after the
// console closes, so the presenter is installed for the program's lifetime.
void presentOnPage(const char* title, const char* text)
{
    pageShowError(title, text);
}

const bool presenterInstalled = (setMessageBoxPresenter(presentOnPage), true);

class BrowserBackend final : public ConsoleBackend {
public:
    BrowserBackend(const char* title, int32_t width, int32_t height, const ConsoleFormat& format)
        : ConsoleBackend(width, height, format),
          canvas_(size_t(width) * size_t(height) * 4, 0),
          toRgba_(format.bits == 16 ? rgb565ToRgba : xrgb8888ToRgba)
    {
        for (size_t i = 3; i < canvas_.size(); i += 4)
            canvas_[i] = 0xFF; // opaque black until the first copy
        pageOpened(title, width, height);
    }

    ~BrowserBackend() override { pageClosed(); }

    void copy(const ConsoleSurface& surface, const ConsoleCopy& area) override
    {
        const int32_t bytes = surface.format().bytesPerPixel();
        for (int32_t row = 0; row < area.height; ++row) {
            const uint8_t* from = surface.pixels() + size_t(area.sourceY + row) * size_t(surface.pitch()) +
                                  size_t(area.sourceX) * size_t(bytes);
            uint8_t* to = canvas_.data() + (size_t(area.y + row) * size_t(width()) + size_t(area.x)) * 4;
            toRgba_(from, to, area.width);
        }
    }

    void update() override
    {
        pageShow(canvas_.data(), width(), height());
        pageNextFrame();
        pollInput();
    }

protected:
    void pollInput() override
    {
        for (int packed = pageTakeKey(); packed != 0; packed = pageTakeKey())
            pushKey(ConsoleKey{packed & 0xFFFF, (packed & (1 << 16)) != 0, (packed & (1 << 17)) != 0,
                               (packed & (1 << 18)) != 0});
    }

    // Nothing can arrive while the program runs: give the browser a frame.
    void waitForInput() override { pageNextFrame(); }

private:
    using RowConverter = void (*)(const uint8_t* from, uint8_t* to, int32_t pixels);

    std::vector<uint8_t> canvas_;
    RowConverter toRgba_;
};

} // namespace

// A page may go full screen only on the viewer's own gesture: the page's
// button, F11 or Alt+Enter.
std::unique_ptr<ConsoleBackend> openWindowBackend(const char* title, int32_t width, int32_t height,
                                                  const ConsoleFormat& format, bool /*fullScreen*/)
{
    return std::make_unique<BrowserBackend>(title, width, height, format);
}

// The sound library's window argument is not used on the page.
WindowHandle foregroundWindow()
{
    return nullptr;
}

} // namespace platform
