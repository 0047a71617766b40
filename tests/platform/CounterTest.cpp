/*
 * Checks the rounding and failure values of a multiply-and-divide helper, and a performance
 * counter that can be switched between real time and a value advanced by hand.
 */
#include "platform/Counter.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDiv, RoundsToTheNearestWithA64BitProduct)
{
    struct Case { int32_t a, b, c, expected; };
    // Halves round away from zero: 3 / 2 gives 2 and 5 / -2 gives -3. A zero divisor or a result
    // beyond 32 bits gives -1.
    const Case cases[] = {
        {597, 1000, 1193182, 1},    {596, 1000, 1193182, 0},  {1193, 1000, 1193182, 1},
        {3, 1, 2, 2},               {-3, 1, 2, -2},           {5, 1, -2, -3},
        {2000000000, 3, 4, 1500000000}, {7, 0, 3, 0},
        {1, 1, 0, -1},              {2000000000, 2000000000, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Counter, VirtualModeAdvancesOnlyByHand)
{
    platform::useVirtualCounter(48000, 100);
    EXPECT_TRUE(platform::counterIsVirtual());
    EXPECT_EQ(platform::QueryPerformanceFrequency(), 48000);
    EXPECT_EQ(platform::QueryPerformanceCounter(), 100);
    platform::advanceVirtualCounter(800);
    EXPECT_EQ(platform::QueryPerformanceCounter(), 900);
    // The mode is shared by the whole process, so it is put back for later tests.
    platform::useRealCounter();
    EXPECT_FALSE(platform::counterIsVirtual());
    const int64_t a = platform::QueryPerformanceCounter();
    // Two quick reads may be equal, so the counter just must not go back.
    EXPECT_GE(platform::QueryPerformanceCounter(), a);
}

} // namespace
