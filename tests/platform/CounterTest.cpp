/*
 * Checks the integer scaling helpers against worked values, then switches the performance counter
 * to a virtual one moved by hand and back to the real one.
 */
#include "platform/Counter.h"

#include <gtest/gtest.h>

namespace {

// Halves round away from zero: 3 / 2 gives 2 and -3 / 2 gives -2. 597000 / 1193182 is just over a
// half and gives 1, 596000 just under and gives 0. A zero divisor and a result beyond 32 bits both
// return -1.
TEST(MulDiv, RoundsToTheNearestWithA64BitProduct)
{
    struct Case { int32_t a, b, c, expected; };
    const Case cases[] = {
        {597, 1000, 1193182, 1},    {596, 1000, 1193182, 0},  {1193, 1000, 1193182, 1},
        {3, 1, 2, 2},               {-3, 1, 2, -2},           {5, 1, -2, -3},
        {2000000000, 3, 4, 1500000000}, {7, 0, 3, 0},
        {1, 1, 0, -1},              {2000000000, 2000000000, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// At 44100 Hz, 22675 ns scale to 0.99997 and give 0, while 22676 ns reach 1.00001 and give 1.
// Negative ticks are cut toward zero as well, so -10 / 3 is -3.
TEST(ScaleTicks, TruncatesTowardZeroWithoutOverflowingTheProduct)
{
    constexpr int64_t Max = INT64_MAX;
    struct Case { int64_t ticks, rate, frequency, expected; };
    const Case cases[] = {
        {1'999'999, 1000, 1'000'000'000, 1},         {2'000'000, 1000, 1'000'000'000, 2},
        {-1'999'999, 1000, 1'000'000'000, -1},       {-1, 44100, 1'000'000'000, 0},
        {0, 44100, 1'000'000'000, 0},                {22'675, 44100, 1'000'000'000, 0},
        {22'676, 44100, 1'000'000'000, 1},           {-5, 2, 3, -3},
        // Products far past 64 bits: a day, a century and the largest count in nanoseconds.
        {86'400'000'000'000, 44100, 1'000'000'000, 3'810'240'000},
        {3'155'760'000'000'000'000, 1000, 1'000'000'000, 3'155'760'000'000},
        {Max, 44100, 1'000'000'000, 406'750'706'825'295},
        {Max, 1000, 1000, Max},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::scaleTicks(c.ticks, c.rate, c.frequency), c.expected)
            << c.ticks << "*" << c.rate << "/" << c.frequency;
}

TEST(Counter, VirtualModeAdvancesOnlyByHand)
{
    platform::useVirtualCounter(48000, 100);
    EXPECT_TRUE(platform::counterIsVirtual());
    EXPECT_EQ(platform::QueryPerformanceFrequency(), 48000);
    EXPECT_EQ(platform::QueryPerformanceCounter(), 100);
    platform::advanceVirtualCounter(800);
    EXPECT_EQ(platform::QueryPerformanceCounter(), 900);
    // The mode outlives the test, so it is set back here for whatever runs next in the process.
    platform::useRealCounter();
    EXPECT_FALSE(platform::counterIsVirtual());
    const int64_t a = platform::QueryPerformanceCounter();
    // Two readings may be equal, so the test asks only that the counter never steps back.
    EXPECT_GE(platform::QueryPerformanceCounter(), a);
}

} // namespace
