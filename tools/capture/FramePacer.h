#pragma once
// Real-time pacing for `--bench --pace`: frames start on the ticks of a
// display-like grid, one frame period apart from the pacer's creation. A
// frame that ends between two ticks waits for the next one, as a program
// tied to a screen's refresh does, so each is drawn after the pause that a
// real showing leaves rather than straight after the last one, with
// whatever that pause costs (caches and predictors gone cold, a processor
// woken up). A frame that overruns a tick waits for the next tick, too.
#include "tools/capture/FrameClock.h"

#include <chrono>

namespace Morvu::capture {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(FrameRate rate, Clock::time_point origin = Clock::now());

    // The first tick after `now`.
    Clock::time_point nextTick(Clock::time_point now) const;
    // Sleeps until the first tick after now.
    void waitForNextTick() const;

private:
    FrameRate rate_;
    Clock::time_point origin_;
};

} // namespace Morvu::capture
