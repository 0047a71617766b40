/*
 * Turns the arguments into an IntroCommandLine and builds the help text, both from one option
 * table. A table entry joins the wording shown to the user with a function that changes the parsed
 * command, so parsing is a search by name followed by a call. Arguments take effect from left to
 * right, and an unknown one ends the parse at once.
 */
#include "app/CommandLine.h"

#include <algorithm>

namespace Morvu {
namespace {

constexpr const char* Usage = "usage: ulvane [--fullscreen | --window | --version | --help]";

struct IntroOption {
    OptionSummary summary;
    // A plain function pointer is enough because the table's lambdas capture nothing.
    void (*apply)(IntroCommandLine& command);
};

const std::vector<IntroOption>& optionTable()
{
    static const std::vector<IntroOption> table = {
        {{"fullscreen", "", "start full screen on the current display, as a party screen wants"},
         [](IntroCommandLine& c) { c.fullScreen = true; }},
        {{"window", "", "start in a window, twice the intro's size where the desktop has room (the default)"},
         [](IntroCommandLine& c) { c.fullScreen = false; }},
        {{"version", "", "print the version and exit"},
         [](IntroCommandLine& c) { c.action = IntroCommandLine::Action::Version; }},
        {{"help", "", "print the help text and exit"},
         [](IntroCommandLine& c) { c.action = IntroCommandLine::Action::Help; }},
    };
    return table;
}

} // namespace

const char* programVersion()
{
    return ULVANE_VERSION;
}

std::string optionHelpLines(const std::vector<OptionSummary>& options)
{
    constexpr size_t Column = 24;
    std::string text;
    for (const OptionSummary& o : options) {
        std::string left = "  --" + o.name + (o.value.empty() ? "" : " " + o.value);
        // At least two spaces part the name from its help: "  --fullscreen" has 14 characters and
        // is padded to 24, while a 30-character left part would grow to 32.
        left.resize(std::max(left.size() + 2, Column), ' ');
        std::string help = o.help;
        // The spaces go in after the line break and the search resumes behind it, so no break is
        // indented twice.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(Column, ' '));
        text += left + help + "\n";
    }
    return text;
}

const std::vector<OptionSummary>& introOptions()
{
    // Copied from the table on the first call only; the returned reference stays valid because the
    // vector is static.
    static const std::vector<OptionSummary> options = [] {
        std::vector<OptionSummary> summaries;
        for (const IntroOption& o : optionTable())
            summaries.push_back(o.summary);
        return summaries;
    }();
    return options;
}

IntroCommandLine parseIntroCommandLine(const std::vector<std::string>& args)
{
    IntroCommandLine command;
    for (const std::string& arg : args) {
        // The whole argument must match, so "-help" and "--window=1" both count as unknown.
        const auto entry = std::find_if(optionTable().begin(), optionTable().end(),
                                        [&](const IntroOption& o) { return arg == "--" + o.summary.name; });
        if (entry == optionTable().end()) {
            // Replaces an action chosen earlier: "--help --foo" gives Mistake, not Help.
            command.action = IntroCommandLine::Action::Mistake;
            command.mistake = "ulvane: unknown argument '" + arg + "'; " + Usage;
            return command;
        }
        entry->apply(command);
    }
    return command;
}

std::string introHelpText()
{
    // Only the option lines follow the table; the usage line here and the one in Usage are
    // separate strings.
    return "Usage: ulvane [--fullscreen | --window]\n"
           "Plays the Ulvane Party Intro, 640 x 480 scaled to a window or the whole screen: 3D scenes,\n"
           "the attendees' portraits, a gallery of the party's photos and its music. It runs by itself\n"
           "up to the gallery, which waits for the keys below.\n\n"
           "Options:\n" +
           optionHelpLines(introOptions()) +
           "\nKeys: F11 or Alt+Enter switch between window and full screen. In the gallery Left and\n"
           "Right page the photos, Down and Up scroll a long caption, Space hides or shows it and\n"
           "Escape goes on to the closing page; before the gallery Escape ends the intro.\n"
           "\nExit status: 0 done, 1 an error (shown, and printed on standard error), 2 a bad command line.\n";
}

} // namespace Morvu
