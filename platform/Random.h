#pragma once
// The runtime library's pseudo-random generator: integers 0 to 32767 from a
// seed. The same seed always gives the same sequence.
#include <cstdint>

namespace platform {

void seedRandom(uint32_t seed);
// Seeds with the present time: the wall clock in seconds, or, while the
// performance counter is virtual, its value in seconds, so that captures and
// tests repeat exactly.
void seedRandomWithTime();
// The next integer from 0 to 32767.
int32_t nextRandom();

} // namespace platform
