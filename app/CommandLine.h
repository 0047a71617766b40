#pragma once
// The intro's command line: no arguments, or --fullscreen for a party
// screen, --window (the default), --version and --help. The option tables
// of both programs give their --help and their manual pages.
#include <string>
#include <vector>

namespace Morvu {

// The version of the intro and its tools, set once in the build.
const char* programVersion();

// One option as the help and the manual pages show it: the name without its
// dashes, the value's name (empty: the option takes none) and what it does.
// A help text may break into further lines with '\n'.
struct OptionSummary {
    std::string name;
    std::string value;
    std::string help;
};

// The options' lines of a --help text: "  --name VALUE" with the help lines
// aligned in a column.
std::string optionHelpLines(const std::vector<OptionSummary>& options);

struct IntroCommandLine {
    enum class Action { Run, Help, Version, Mistake };
    Action action = Action::Run;
    bool fullScreen = false;
    std::string mistake; // with Mistake: the one-line message, usage included
};

const std::vector<OptionSummary>& introOptions();
// The last of --fullscreen and --window wins, and so does the last of
// --help and --version, over both. Anything else is a mistake (exit status 2).
IntroCommandLine parseIntroCommandLine(const std::vector<std::string>& args);
std::string introHelpText();

} // namespace Morvu
