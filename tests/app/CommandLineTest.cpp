/*
 * Checks the program's argument parser and help text against fixed expectations. Tables of
 * argument lists go through parseIntroCommandLine, and the resulting action, full-screen flag and
 * mistake text are compared. The help text is searched for the options that introOptions returns,
 * so an option added there without a help line fails here.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace Morvu {
namespace {

using Action = IntroCommandLine::Action;

TEST(CommandLineTest, OptionsAndTheirOrder)
{
    struct Case {
        std::vector<std::string> args;
        Action action;
        bool fullScreen;
    };
    // A later option overrides an earlier one: --fullscreen then --window ends windowed, the
    // reverse ends full screen. Choosing --help leaves a full-screen flag that was already set.
    const Case cases[] = {
        {{}, Action::Run, false},
        {{"--fullscreen"}, Action::Run, true},
        {{"--window"}, Action::Run, false},
        {{"--window", "--fullscreen"}, Action::Run, true},
        {{"--fullscreen", "--window"}, Action::Run, false},
        {{"--fullscreen", "--help"}, Action::Help, true},
        {{"--version"}, Action::Version, false},
        {{"--help", "--version"}, Action::Version, false},
    };
    for (const Case& c : cases) {
        const IntroCommandLine command = parseIntroCommandLine(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.fullScreen, c.fullScreen);
        EXPECT_TRUE(command.mistake.empty());
    }
}

TEST(CommandLineTest, AnythingElseIsAMistakeOfOneLineWithTheUsage)
{
    // Prefixes, short forms and values with = are refused, and so is an empty argument, which
    // appears in the message as ''.
    for (const char* arg : {"--full", "-f", "--fullscreen=yes", "data", "--", ""}) {
        const IntroCommandLine command = parseIntroCommandLine({"--fullscreen", arg});
        EXPECT_EQ(command.action, Action::Mistake) << arg;
        EXPECT_EQ(command.mistake, "ulvane: unknown argument '" + std::string(arg) +
                                       "'; usage: ulvane [--fullscreen | --window | --version | --help]");
    }
}

TEST(CommandLineTest, HelpListsEveryOptionAndTheKeys)
{
    const std::string help = introHelpText();
    // The two spaces before and one after keep a name from matching inside the usage line or a
    // longer option.
    for (const OptionSummary& o : introOptions())
        EXPECT_NE(help.find("  --" + o.name + " "), std::string::npos) << o.name;
    for (const char* part : {"Usage: ulvane", "F11", "Alt+Enter", "Escape", "2 a bad command line"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_STRNE(programVersion(), "");
}

} // namespace
} // namespace Morvu
