#include "app/FrameTimer.h"

#include "platform/Counter.h"

#include <cstdlib>

namespace Morvu {

int64_t ticksToMilliseconds(int64_t ticks, int64_t frequency)
{
    if (frequency <= 0)
        return 0;
    const bool negative = ticks < 0;
    // Magnitude in unsigned arithmetic; whole seconds and the remainder are
    // scaled separately so the product never overflows.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(ticks) : uint64_t(ticks);
    const uint64_t f = uint64_t(frequency);
    const uint64_t seconds = magnitude / f;
    const uint64_t rest = magnitude % f; // < f, so rest * 1000 fits for f < 2^53
    uint64_t ms = seconds * 1000 + (rest * 1000) / f;
    if (2 * ((rest * 1000) % f) >= f)
        ms += 1;
    const int64_t result = int64_t(ms);
    return negative ? -result : result;
}

FrameTimer::FrameTimer() : frequency_(platform::QueryPerformanceFrequency()) {}

void FrameTimer::reset()
{
    start_ = platform::QueryPerformanceCounter();
}

int32_t FrameTimer::elapsedMs() const
{
    const int64_t ms = ticksToMilliseconds(platform::QueryPerformanceCounter() - start_, frequency_);
    if (ms > INT32_MAX)
        return INT32_MAX;
    if (ms < INT32_MIN)
        return INT32_MIN;
    return int32_t(ms);
}

} // namespace Morvu
