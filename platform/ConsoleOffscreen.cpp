// The offscreen console: no window. Each update hands the console's pixels
// to an observer; key presses come from a script keyed by frame number or by
// milliseconds of the (possibly virtual) performance counter.
#include "platform/ConsoleBackend.h"
#include "platform/Counter.h"

namespace platform {
namespace {

// Keeps the console picture in memory and plays input without ever blocking. Copies change only
// their own area of one pixel buffer that persists between updates, and an update shows that
// buffer to the observer and then advances the frame count. Polling compares the count and the
// time since opening with the script, so updates and the counter decide which keys reach the base
// class's queue.
class OffscreenBackend final : public ConsoleBackend {
public:
    OffscreenBackend(int32_t width, int32_t height, const ConsoleFormat& format, const OffscreenOptions& options)
        : ConsoleBackend(width, height, format),
          options_(options),
          fired_(options.keys.size(), false),
          pixels_(size_t(width) * size_t(height) * size_t(format.bytesPerPixel()), 0),
          openedAt_(QueryPerformanceCounter())
    {
    }

    void copy(const ConsoleSurface& surface, const ConsoleCopy& area) override
    {
        // With a width of 320 and 4 bytes a pixel a row is 1280 bytes, so the area at (10, 2)
        // starts at byte 2 * 1280 + 10 * 4 = 2600.
        const size_t offset = size_t(area.y) * size_t(pitch()) + size_t(area.x) * size_t(format().bytesPerPixel());
        copyRows(surface, area, pixels_.data() + offset, pitch());
    }

    void update() override
    {
        // Tested before the observer and the increment: the failing frame is neither shown nor
        // counted, and a repeated call throws again.
        if (updates_ == options_.failAtUpdate)
            throw DynamicError("updateConsole: the offscreen console failed (update " + std::to_string(updates_) + ")");
        if (options_.observer)
            options_.observer(ConsoleFrame{pixels_.data(), width(), height(), pitch(), format(), updates_});
        // Raised last, so the first frame is number 0 and a key scripted at frame 3 falls due
        // after updates 0, 1 and 2.
        ++updates_;
    }

protected:
    void pollInput() override
    {
        const int64_t ms = millisecondsSinceOpen();
        for (size_t i = 0; i < options_.keys.size(); ++i) {
            const ScriptedKey& entry = options_.keys[i];
            const int64_t now = entry.clock == ScriptedKey::Clock::FrameNumber ? updates_ : ms;
            // Entries overdue at a late poll all fire together, in list order rather than by their
            // times.
            if (fired_[i] || now < entry.at)
                continue;
            fired_[i] = true;
            if (entry.code == ScriptedKey::CloseWindow)
                markClosed();
            else
                pushKey(ConsoleKey{entry.code, false, false, false});
        }
        if (options_.keySource) {
            // Emptied first, or codes from the previous poll would be pressed again.
            due_.clear();
            options_.keySource(due_);
            for (int32_t code : due_)
                pushKey(ConsoleKey{code, false, false, false});
        }
    }

    void waitForInput() override
    {
        // Nothing can arrive while the program waits here: the script moves
        // on only with updates and the counter.
        throw DynamicError("readConsoleKey: no key press is waiting on the offscreen console");
    }

private:
    int32_t pitch() const { return width() * format().bytesPerPixel(); }

    int64_t millisecondsSinceOpen() const
    {
        return scaleTicks(QueryPerformanceCounter() - openedAt_, 1000, QueryPerformanceFrequency());
    }

    OffscreenOptions options_;
    std::vector<bool> fired_;
    std::vector<int32_t> due_;
    std::vector<uint8_t> pixels_;
    int64_t openedAt_;
    int64_t updates_ = 0;
};

} // namespace

std::unique_ptr<ConsoleBackend> openOffscreenBackend(int32_t width, int32_t height, const ConsoleFormat& format,
                                                     const OffscreenOptions& options)
{
    return std::make_unique<OffscreenBackend>(width, height, format, options);
}

} // namespace platform
