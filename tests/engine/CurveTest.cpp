/*
 * Writes small curve texts to a scratch folder, reads them with readCurve and checks the values
 * that component and evaluate return at, between and beyond the keys. Most tests go through one
 * helper that hands back a fresh Curve for each text, so they share no state. The error test calls
 * readCurve itself, because the path is part of the messages it expects.
 */
#include "engine/Curve.h"

#include "tests/support/ScratchFiles.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvu {
namespace {

// The scratch folder object lasts only for this call, so the returned curve must hold its keys and
// values itself.
Curve readText(const std::string& content)
{
    test::TempDir dir;
    Curve curve;
    readCurve(dir.write("c.tcv", content).c_str(), curve);
    return curve;
}

TEST(Curve, EvaluatesEveryModeAtTheDocumentedTimes)
{
    struct Case {
        const char* header;
        int32_t time;
        float expected;
    } cases[] = {
        {"interp linear\nwrapping clamp\n", 500, 32.0f},
        {"interp linear\nwrapping clamp\n", -5, 0.0f},
        {"interp linear\nwrapping clamp\n", 2000, 64.0f},
        {"interp linear\nwrapping repeat\n", 1500, 32.0f},
        {"interp linear\nwrapping repeat\n", 1000, 64.0f},
        {"interp linear\nwrapping repeat\n", 1001, 0.064f},
        {"interp linear\nwrapping repeat\n", -5, 0.0f},
        {"interp linear\nwrapping repeat\n", -1500, 0.0f},
        {"interp step\nwrapping clamp\n", 999, 0.0f},
        {"interp step\nwrapping clamp\n", 1000, 64.0f},
        {"Interp LINEAR\nWRAPPING CLAMP\n", 250, 16.0f},
        {"interp cubic\n", 500, 0.0f}, // any other word is step
        {"", 1500, 0.0f},              // no interp or wrapping: step and repeat
    };
    for (const auto& c : cases) {
        // The keys are 0 with value 0 and 1000 with value 64. Repeat leaves time 1000 alone (64)
        // and takes 1001 to 1 (0.064) and 1500 to 500 (32), but a time before the first key is not
        // wrapped: -1500 gives the first value, 0.
        Curve curve = readText(std::string("dim 1\n") + c.header + "0 0\n1000 64\n");
        EXPECT_NEAR(curve.component(c.time, 0), c.expected, 1e-4f) << c.header << " at " << c.time;
    }
}

TEST(Curve, KeysAreSortedAndTheFirstOfATimeWins)
{
    // Time 100 is listed twice and ahead of time 0: 10, 20 stays and 99 99 is dropped, which
    // leaves two keys. Halfway between them the values are 5 and 10.
    Curve curve = readText("DIM 2\ninterp linear\n"
                           "100 10, 20\n0 0 0\n100 99 99\n");
    EXPECT_EQ(curve.firstKey, 0);
    EXPECT_EQ(curve.lastKey, 100);
    EXPECT_EQ(curve.keys.size(), 2u);
    const float* values = curve.evaluate(50);
    EXPECT_FLOAT_EQ(values[0], 5.0f);
    EXPECT_FLOAT_EQ(values[1], 10.0f);
    EXPECT_FLOAT_EQ(curve.component(50, 2), 0.0f); // outside the dimension
}

TEST(Curve, KeyDataSkipsEverythingButIntegers)
{
    // The real 0.5 is skipped; 7 becomes the first key's value.
    Curve curve = readText("dim 1\n0 0.5 word 7\n10 3\n");
    EXPECT_FLOAT_EQ(curve.component(0, 0), 7.0f);
    // An indented header line is key data: " dim 3" gives key 3 with value 5.
    Curve indented = readText("dim 1\n dim 3\n5\n");
    EXPECT_EQ(indented.firstKey, 3);
    EXPECT_FLOAT_EQ(indented.component(3, 0), 5.0f);
}

TEST(Curve, DimensionZeroGivesKeysWithoutValues)
{
    for (const char* interp : {"step", "linear"}) {
        SCOPED_TRACE(interp);
        Curve curve = readText(std::string("dim 0\ninterp ") + interp + "\n0\n10 20\n");
        EXPECT_EQ(curve.dimension, 0);
        EXPECT_EQ(curve.keys.size(), 3u); // every integer is a key time
        EXPECT_EQ(curve.lastKey, 20);
        EXPECT_FLOAT_EQ(curve.component(5, 0), 0.0f);
        EXPECT_FLOAT_EQ(curve.component(25, 0), 0.0f);
    }
}

TEST(Curve, RepeatOverASingleKeyHoldsIt)
{
    // First and last key are both 40, so the span is 0 and no remainder by it may be taken.
    Curve curve = readText("dim 2\ninterp linear\n40 1 2\n");
    EXPECT_FLOAT_EQ(curve.component(1000, 1), 2.0f);
    EXPECT_FLOAT_EQ(curve.component(-1000, 0), 1.0f);
}

TEST(Curve, ExtremeTimesDoNotOverflow)
{
    Curve curve = readText("dim 1\ninterp linear\n-2000000000 0\n2000000000 4\n");
    // The span of 4000000000 does not fit in int32_t. INT32_MAX lies 147483647 past the last key,
    // and 147483647 / 4000000000 * 4 is about 0.1475.
    EXPECT_NEAR(curve.component(INT32_MAX, 0), 0.1475f, 1e-3f); // wraps to -2e9 + 147483647
    EXPECT_NEAR(curve.component(0, 0), 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(curve.component(INT32_MIN, 0), 0.0f);
}

TEST(Curve, BadFilesEndWithTheirError)
{
    test::TempDir dir;
    struct Case {
        const char* content;
    } cases[] = {
        {"dim\n0 1\n"},          // keyword without value on its line
        {"dim 1\ninterp\n0 1\n"}, // same for a word value
        {"dim 2\n0 1\n"},        // file ends inside a key
        {"dim 1\n"},             // no key at all
        {"0 1\n"},               // no dimension
        {"dim -4\n0 1\n"},
        {"dim 2000000000\n0 1\n"}, // cannot fit in the file
    };
    for (const auto& c : cases) {
        std::string path = dir.write("bad.tcv", c.content);
        Curve curve;
        SCOPED_TRACE(c.content);
        EXPECT_FATAL(readCurve(path.c_str(), curve), "TCV: Bad file data format: " + path);
    }
    Curve curve;
    std::string missing = dir.path("missing.tcv");
    EXPECT_FATAL(readCurve(missing.c_str(), curve), "TCV: File: " + missing + " could not be opened");
}

} // namespace
} // namespace Morvu
