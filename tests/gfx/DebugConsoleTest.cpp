/*
 * Captures both standard streams to check that print formats like printf, opens the console on
 * first use and sends identical text to standard output and standard error.
 */
#include "gfx/DebugConsole.h"
#include "tests/support/StreamCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvu {
namespace {

TEST(DebugConsole, PrintsToTheConsoleAndStandardOutput)
{
    ULVANE_NEEDS_STREAM_CAPTURE();
    DebugConsole console;
    EXPECT_FALSE(console.opened);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    console.print("mesh %s: %d faces\n", "box", 12);
    EXPECT_TRUE(console.opened);
    console.print("%05.1f", 2.5);
    // A second logger shares the process's console.
    DebugConsole other;
    other.print("!");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "mesh box: 12 faces\n002.5!");
    EXPECT_EQ(err, out);
}

TEST(DebugConsole, LongMessagesAreCut)
{
    ULVANE_NEEDS_STREAM_CAPTURE();
    DebugConsole console;
    const std::string longText(1000, 'a');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    console.print("%s", longText.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    // Read only to end the capture: a stream left captured would make the next capture of it fail.
    testing::internal::GetCapturedStderr();
    // Of the 1000 characters only the first 523 come out; the rest is dropped without an error.
    EXPECT_EQ(out, std::string(523, 'a'));
}

} // namespace
} // namespace Morvu
