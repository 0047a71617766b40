#include "tools/capture/FramePacer.h"

#include <thread>

namespace Morvu::capture {

FramePacer::FramePacer(FrameRate rate, Clock::time_point origin) : rate_(rate), origin_(origin) {}

FramePacer::Clock::time_point FramePacer::nextTick(Clock::time_point now) const
{
    using std::chrono::nanoseconds;
    // Tick k is at k * den / num seconds, rounded up to the nanosecond so
    // that the tick after a tick is the next one. Computed from k, never
    // summed, so fractional rates keep their grid.
    const __int128 elapsed = std::chrono::duration_cast<nanoseconds>(now - origin_).count();
    const __int128 perSecond = rate_.num, period = __int128(rate_.den) * 1'000'000'000;
    const __int128 tick = elapsed < 0 ? 0 : elapsed * perSecond / period + 1;
    return origin_ + nanoseconds(int64_t((tick * period + perSecond - 1) / perSecond));
}

void FramePacer::waitForNextTick() const
{
    std::this_thread::sleep_until(nextTick(Clock::now()));
}

} // namespace Morvu::capture
