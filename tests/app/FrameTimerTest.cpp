/*
 * Checks FrameTimer and its tick conversion, mostly on a virtual counter that moves just when a
 * test advances it, so exact milliseconds can be expected. The pattern is to choose the counter,
 * reset the timer, advance, then read. A last test uses the real clock.
 */
#include "app/FrameTimer.h"
#include "platform/Counter.h"

#include <gtest/gtest.h>

using namespace Morvu;

namespace {

struct VirtualClock : testing::Test {
    // Runs after a failed test too, so a virtual counter does not stay in place for later tests.
    ~VirtualClock() override { platform::useRealCounter(); }
};

TEST_F(VirtualClock, ElapsedTimeIsRoundedToTheNearestMillisecond)
{
    platform::useVirtualCounter(1'193'182, 5'000);
    FrameTimer timer;
    timer.reset();
    // Ticks count from the reset, and the loop advances by the difference. At 1193182 ticks a
    // second, 596 ticks are 0.4995 ms and give 0, while 597 are 0.5003 ms and give 1.
    const std::pair<int64_t, int32_t> cases[] = {{0, 0}, {596, 0}, {597, 1}, {1193, 1}, {1'193'182, 1000}};
    int64_t now = 0;
    for (auto [ticks, ms] : cases) {
        platform::advanceVirtualCounter(ticks - now);
        now = ticks;
        EXPECT_EQ(timer.elapsedMs(), ms) << ticks << " ticks";
    }
}

TEST_F(VirtualClock, ResetRestartsAndReadingDoesNotChangeTheStart)
{
    platform::useVirtualCounter(1000);
    FrameTimer timer;
    timer.reset();
    platform::advanceVirtualCounter(250);
    EXPECT_EQ(timer.elapsedMs(), 250);
    EXPECT_EQ(timer.elapsedMs(), 250);
    timer.reset();
    platform::advanceVirtualCounter(40);
    EXPECT_EQ(timer.elapsedMs(), 40);
}

TEST_F(VirtualClock, LongRunsDoNotWrapAfterTwoToThe31Ticks)
{
    // A nanosecond counter passes 2^31 ticks after about two seconds; the
    // gallery may run for hours.
    platform::useVirtualCounter(1'000'000'000, (int64_t(1) << 32) - 1000);
    FrameTimer timer;
    timer.reset();
    // The start lies 1000 ticks below 2^32, so the counter also crosses that boundary during the
    // three hours.
    platform::advanceVirtualCounter(int64_t(3) * 3600 * 1'000'000'000);
    EXPECT_EQ(timer.elapsedMs(), 3 * 3600 * 1000);
}

TEST(TicksToMilliseconds, RoundsHalvesAwayFromZeroWithoutOverflow)
{
    EXPECT_EQ(ticksToMilliseconds(1, 2000), 1);   // exactly half a millisecond
    EXPECT_EQ(ticksToMilliseconds(-1, 2000), -1);
    EXPECT_EQ(ticksToMilliseconds(INT64_MAX, 1'000'000'000), INT64_MAX / 1'000'000 + 1); // ...854.775807 ms
    // A frequency of zero gives 0 instead of a division by zero.
    EXPECT_EQ(ticksToMilliseconds(5, 0), 0);
}

TEST(RealClock, RunsForwards)
{
    FrameTimer timer;
    timer.reset();
    const int32_t first = timer.elapsedMs();
    EXPECT_GE(first, 0);
    EXPECT_GE(timer.elapsedMs(), first);
}

} // namespace
