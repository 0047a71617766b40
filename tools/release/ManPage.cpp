// ulvane-manpage: writes a program's manual page from its template, with the
// OPTIONS section made from the same option table as the program's --help,
// so that the two cannot drift apart.
//
//   ulvane-manpage ulvane|ulvane-capture TEMPLATE OUTPUT
//
// The template's line "@OPTIONS@" becomes the options; "@VERSION@" anywhere
// becomes the version.
#include "app/CommandLine.h"
#include "tools/capture/CaptureOptions.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text for a roff line: backslashes escaped, the dashes of options (a dash
// that starts a word or follows a dash) as the minus sign that man pages
// use for them, and a line that would start with a control character
// guarded.
std::string roffText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char before = i == 0 ? ' ' : text[i - 1];
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && (before == ' ' || before == '(' || before == '"' || before == '-'))
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string optionsSection(const std::vector<Morvu::OptionSummary>& options)
{
    std::string roff;
    for (const Morvu::OptionSummary& o : options) {
        std::string help = o.help;
        for (char& c : help)
            if (c == '\n')
                c = ' ';
        roff += ".TP\n\\fB" + roffText("--" + o.name) + "\\fR";
        if (!o.value.empty())
            roff += " \\fI" + roffText(o.value) + "\\fR";
        roff += "\n" + roffText(help) + "\n";
    }
    return roff;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc == 4 ? argv[1] : "";
    if (program != "ulvane" && program != "ulvane-capture") {
        std::fprintf(stderr, "usage: %s ulvane|ulvane-capture TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    const std::vector<Morvu::OptionSummary> options =
        program == "ulvane" ? Morvu::introOptions() : Morvu::capture::optionSummaries();

    std::string page;
    bool placed = false;
    for (std::string line; std::getline(text, line);) {
        if (line == "@OPTIONS@") {
            page += optionsSection(options);
            placed = true;
            continue;
        }
        for (size_t at = line.find("@VERSION@"); at != std::string::npos; at = line.find("@VERSION@", at))
            line.replace(at, 9, Morvu::programVersion());
        page += line + "\n";
    }
    if (!placed) {
        std::fprintf(stderr, "%s: %s has no @OPTIONS@ line\n", argv[0], argv[2]);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
