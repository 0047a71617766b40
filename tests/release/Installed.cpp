/*
 * Runs programs through sh and compares what they leave behind, for tests that check a tree laid
 * out like an install. Commands are built as shell text from quoted paths, run in a chosen folder,
 * and their output is read back from two scratch files that the next run overwrites. A reference
 * picture comes from the build tree's program first; the check of an installed tree then draws the
 * same frame and compares the bytes. The list of expected files is relative to a prefix, so it
 * fits any tree.
 */
#include "tests/release/Installed.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace Morvu::release::test {

// Nothing is special to sh between single quotes except the quote itself, which is written by
// closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// `command` is shell text and is not quoted here, so callers quote its paths. `scratch` should be
// absolute: the redirections are opened after the cd, but the files are read from the test's own
// directory.
Ran runIn(const fs::path& folder, const std::string& command, const fs::path& scratch)
{
    const fs::path out = scratch / "command.out", err = scratch / "command.err";
    // The parentheses make the redirections cover a whole pipe or list. Input from /dev/null gives
    // a program that reads an end of file instead of a wait.
    const std::string line = "cd " + quoted(folder.string()) + " && (" + command + ") >" + quoted(out.string()) +
                             " 2>" + quoted(err.string()) + " </dev/null";
    const int status = std::system(line.c_str());
    Ran ran;
    // system() returns a wait status, not the exit code: exit 1 arrives as 256 on Linux. -1 means
    // that sh itself did not exit normally.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<uint8_t> outBytes = Morvu::test::fileBytes(out), errBytes = Morvu::test::fileBytes(err);
    ran.out.assign(outBytes.begin(), outBytes.end());
    ran.err.assign(errBytes.begin(), errBytes.end());
    return ran;
}

fs::path buildTree()
{
    return ULVANE_BUILD_DIR;
}

fs::path installedProgram(const fs::path& prefix, const std::string& program)
{
    return prefix / "games" / program;
}

const std::vector<std::string>& installedFiles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list = {
            "games/ulvane",
            "games/ulvane-capture",
            "share/ulvane/data/portada.TGA",
            "share/ulvane/data/mx_ul00.it",
            "share/ulvane/data/Photos/vek_zzz.jpg",
            "share/applications/ulvane.desktop",
            "share/icons/hicolor/scalable/apps/ulvane.svg",
            "share/man/man6/ulvane.6.gz",
            "share/man/man6/ulvane-capture.6.gz",
            "share/doc/ulvane/README.md",
            "share/doc/ulvane/copyright",
            "share/doc/ulvane/changelog.gz",
        };
        for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
            list.push_back(std::string("share/icons/hicolor/") + size + "/apps/ulvane.png");
        return list;
    }();
    return files;
}

// A line counts if it starts with two spaces and "--"; deeper indents and short options are passed
// over. In "  --out FILE" the next space is at 7, so 5 characters from 2 give "--out". Without a
// space the count is huge and substr stops at the line's end.
std::vector<std::string> optionsOfHelp(const std::string& help)
{
    std::vector<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0)
            options.push_back(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// The ASSERT returns from this helper alone: the test is marked as failed, but its caller goes on.
void captureReference(const fs::path& picture, const fs::path& scratch)
{
    const Ran ran = runIn(scratch,
                          quoted((buildTree() / "bin/ulvane-capture").string()) + " --frame 36000 --out " +
                              quoted(picture.string()) + " --quiet",
                          scratch);
    ASSERT_EQ(ran.status, 0) << ran.err;
}

// `elsewhere` must exist already. It may be used again for a second tree, since the picture of an
// earlier run is removed before the new one is drawn.
void expectRunsLikeTheBuildTree(const fs::path& prefix, const fs::path& elsewhere, const fs::path& reference,
                                const fs::path& scratch)
{
    // A relative output path: it lands where the command ran.
    fs::remove(elsewhere / "f.png");
    const Ran capture =
        runIn(elsewhere, quoted(installedProgram(prefix, "ulvane-capture").string()) + " --frame 36000 --out f.png",
              scratch);
    EXPECT_EQ(capture.status, 0) << capture.err;
    const std::vector<uint8_t> picture = Morvu::test::fileBytes(elsewhere / "f.png");
    // Two empty pictures would compare as equal, so emptiness is ruled out first.
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == Morvu::test::fileBytes(reference)) << "frame 36000 differs from the build tree's";

    for (const char* program : {"ulvane", "ulvane-capture"}) {
        const Ran version = runIn(elsewhere, quoted(installedProgram(prefix, program).string()) + " --version", scratch);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(program) + " " + ULVANE_VERSION + "\n");
    }
}

} // namespace Morvu::release::test
