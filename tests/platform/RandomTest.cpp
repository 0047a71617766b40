/*
 * Checks that a seed fixes the random sequence, that values stay within 0 to 32767, and that
 * seeding by time follows the platform counter. The generator is shared state, so each test seeds
 * before drawing.
 */
#include "platform/Counter.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace platform {
namespace {

std::vector<int32_t> draws(int count)
{
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(nextRandom());
    return values;
}

TEST(RandomTest, SeedDecidesTheSequenceWithinFifteenBits)
{
    seedRandom(7);
    const std::vector<int32_t> first = draws(1000);
    seedRandom(7);
    EXPECT_EQ(draws(1000), first);
    seedRandom(8);
    EXPECT_NE(draws(1000), first);
    for (int32_t v : first)
        ASSERT_TRUE(v >= 0 && v <= 32767) << v;
    // About 15 repeats are likely among 1000 draws from 32768 values, so the bound leaves room for
    // them.
    EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 900u);
    std::set<int32_t> residues;
    for (int32_t v : first)
        residues.insert(v % 19);
    EXPECT_EQ(residues.size(), 19u) << "every attendee index comes up";
}

TEST(RandomTest, VirtualTimeSeedsRepeat)
{
    useVirtualCounter(1000, 123456);
    seedRandomWithTime();
    const std::vector<int32_t> first = draws(10);
    // The virtual clock has not moved, so this gives the same seed.
    seedRandomWithTime();
    EXPECT_EQ(draws(10), first);
    advanceVirtualCounter(1000);
    seedRandomWithTime();
    EXPECT_NE(draws(10), first) << "a second later, another seed";
    useRealCounter();
}

} // namespace
} // namespace platform
