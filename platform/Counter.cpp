#include "platform/Counter.h"

#include <chrono>
#include <cstdlib>

namespace platform {
namespace {

struct VirtualCounter {
    bool active = false;
    int64_t frequency = 1000;
    int64_t now = 0;
};

VirtualCounter& virtualCounter()
{
    static VirtualCounter counter;
    return counter;
}

} // namespace

int64_t QueryPerformanceCounter()
{
    const VirtualCounter& v = virtualCounter();
    if (v.active)
        return v.now;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

int64_t QueryPerformanceFrequency()
{
    const VirtualCounter& v = virtualCounter();
    return v.active ? v.frequency : 1'000'000'000;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * int64_t(b);
    const int64_t divisor = c;
    // Division truncates toward zero, so the remainder decides the rounding: 5 * 1 / 2 gives 2
    // with remainder 1 and becomes 3, and -5 * 1 / 2 becomes -3.
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (2 * std::llabs(remainder) >= std::llabs(divisor))
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return int32_t(quotient);
}

int64_t scaleTicks(int64_t ticks, int64_t rate, int64_t frequency)
{
    // ticks = q * frequency + r with q and r of the same sign, so the exact
    // quotient is q * rate + r * rate / frequency, and truncating the second
    // term truncates the whole; |r * rate| < frequency * |rate| cannot overflow.
    const int64_t q = ticks / frequency, r = ticks % frequency;
    return q * rate + r * rate / frequency;
}

void useVirtualCounter(int64_t frequency, int64_t start)
{
    VirtualCounter& v = virtualCounter();
    v.active = true;
    // Kept at 1 or more because callers divide by the frequency.
    v.frequency = frequency > 0 ? frequency : 1;
    v.now = start;
}

void advanceVirtualCounter(int64_t ticks)
{
    virtualCounter().now += ticks;
}

void useRealCounter()
{
    virtualCounter().active = false;
}

bool counterIsVirtual()
{
    return virtualCounter().active;
}

} // namespace platform
