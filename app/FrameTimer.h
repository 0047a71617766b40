#pragma once
// The intro's clock: whole milliseconds since the last reset, read from the
// platform's performance counter.
#include <cstdint>

namespace Morvu {

class FrameTimer {
public:
    // Reads the counter frequency once.
    FrameTimer();

    void reset();
    // Milliseconds since the last reset, rounded to the nearest. The whole
    // 64-bit tick difference is used, so the clock never wraps in practice;
    // the result saturates at the int32 range (about 24 days).
    int32_t elapsedMs() const;

private:
    int64_t start_ = 0;
    int64_t frequency_;
};

// ticks * 1000 / frequency rounded to the nearest integer, halves away from 0,
// without overflowing for any tick count.
int64_t ticksToMilliseconds(int64_t ticks, int64_t frequency);

} // namespace Morvu
