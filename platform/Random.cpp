#include "platform/Random.h"

#include "platform/Counter.h"

#include <ctime>

namespace platform {
namespace {
uint32_t g_state = 1;
} // namespace

void seedRandom(uint32_t seed)
{
    g_state = seed;
}

void seedRandomWithTime()
{
    if (counterIsVirtual())
        seedRandom(uint32_t(QueryPerformanceCounter() / QueryPerformanceFrequency()));
    else
        seedRandom(uint32_t(std::time(nullptr)));
}

int32_t nextRandom()
{
    // A linear congruential step mod 2^32; bits 16-30 of the state are the
    // result, its low bits being the least random.
    g_state = g_state * 214013u + 2531011u;
    return int32_t((g_state >> 16) & 0x7FFF);
}

} // namespace platform
