#include "tools/capture/FrameClock.h"

namespace Morvu::capture {
namespace {

// floor(a / b) and ceil(a / b) for b > 0 and a >= 0 (the capture's clock
// never runs backwards); 128 bits keep the products exact.
int64_t divideDown(__int128 a, __int128 b)
{
    return int64_t(a / b);
}

int64_t divideUp(__int128 a, __int128 b)
{
    return int64_t((a + b - 1) / b);
}

} // namespace

double FrameClock::milliseconds(int64_t frame) const
{
    // Whole milliseconds and the remainder separately, so the double carries
    // only the fraction's rounding, however late the frame.
    const __int128 scaled = __int128(frame) * rate_.den * 1000;
    const int64_t whole = int64_t(scaled / rate_.num);
    const int64_t rest = int64_t(scaled % rate_.num);
    return double(whole) + double(rest) / double(rate_.num);
}

int64_t FrameClock::frameShowing(int64_t ms) const
{
    return divideDown(__int128(ms) * rate_.num, __int128(rate_.den) * 1000);
}

int64_t FrameClock::firstFrameFrom(int64_t ms) const
{
    return divideUp(__int128(ms) * rate_.num, __int128(rate_.den) * 1000);
}

int64_t FrameClock::samplesBefore(int64_t frame) const
{
    return divideDown(__int128(frame) * SampleRate * rate_.den, rate_.num);
}

} // namespace Morvu::capture
