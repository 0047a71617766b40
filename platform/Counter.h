#pragma once
// The high-resolution performance counter and MulDiv of the system services.
// The counter is the monotonic clock in nanoseconds, or a virtual counter that
// tests and the capture tool advance by hand so that runs repeat exactly.
#include <cstdint>

namespace platform {

int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

// (a * b) / c with a 64-bit product, rounded to the nearest integer (halves away
// from zero); -1 when c is 0 or the result does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ticks * rate / frequency, truncated toward zero as a 128-bit product would
// give, for any 64-bit tick count: exact while rate * frequency fits in 63
// bits (frequency > 0). 32-bit compilers have no 128-bit integers.
int64_t scaleTicks(int64_t ticks, int64_t rate, int64_t frequency);

// Switches the counter to virtual mode: it reads `start` ticks and runs at
// `frequency` ticks per second until advanced.
void useVirtualCounter(int64_t frequency, int64_t start = 0);
void advanceVirtualCounter(int64_t ticks);
void useRealCounter();
bool counterIsVirtual();

} // namespace platform
