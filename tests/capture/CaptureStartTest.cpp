// What ulvane-capture does before it captures: without its data folder it
// says where it looked, while the help and the version still work.
#include "tools/capture/Capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Morvu::capture {
namespace {

TEST(CaptureStartTest, WithoutItsDataFolderACaptureFailsWithWhereItLookedButHelpAndVersionWork)
{
    const std::string problem = "the data folder was not found: looked in /x/bin/data and /x/share/ulvane/data";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--frame", "0", "--out", "a.png"},
                                                 std::vector<std::string>{"--bench"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(captureProgram(args, out, err, false, {}, problem), ExitError);
        EXPECT_EQ(err.str(), "ulvane-capture: " + problem + "\n");
        EXPECT_TRUE(out.str().empty());
    }
    std::ostringstream help, version, err;
    EXPECT_EQ(captureProgram({"--help"}, help, err, false, {}, problem), ExitDone);
    EXPECT_NE(help.str().find("Usage: ulvane-capture"), std::string::npos);
    EXPECT_NE(help.str().find("  --version "), std::string::npos);
    EXPECT_EQ(captureProgram({"--version"}, version, err, false, {}, problem), ExitDone);
    EXPECT_EQ(version.str(), std::string("ulvane-capture ") + programVersion() + "\n");
    EXPECT_TRUE(err.str().empty());
    // A bad command line is still a bad command line.
    EXPECT_EQ(captureProgram({"--frame"}, help, err, false, {}, problem), ExitUsage);
}

} // namespace
} // namespace Morvu::capture
