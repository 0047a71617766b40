// `cmake --install` into a scratch prefix: the layout of a Linux program,
// the installed programs finding their data from any directory and after
// the tree moved, a clear message without the data, and the desktop entry
// and manual pages passing their checkers.
#include "tests/release/Installed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace Morvu::release::test {
namespace {

// The name goes into the shell line unquoted, so it has to be a plain program name. `command -v`
// exits with zero when sh can find it; what it prints is thrown away.
bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// SetUp installs anew for each test, so a test may delete or rename parts of the tree without
// spoiling another's. Everything lives below root_, the output files of runIn included, and
// TearDown removes it in one go.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = Morvu::test::freshFolder("install_test");
        prefix_ = root_ / "prefix";
        fs::create_directories(root_ / "elsewhere");
        const Ran install = runIn(root_,
                                  quoted(ULVANE_CMAKE) + " --install " + quoted(buildTree().string()) +
                                      " --prefix " + quoted(prefix_.string()),
                                  root_);
        // A fatal failure in SetUp makes gtest leave out the test body, so no test runs against
        // half an install; TearDown still cleans up.
        ASSERT_EQ(install.status, 0) << install.out << install.err;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_, prefix_;
};

TEST_F(InstallTest, PutsEveryFileWhereLinuxProgramsHaveThem)
{
    for (const std::string& file : installedFiles())
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
    // Being a regular file says nothing of the mode bits, so the programs are also asked for their
    // execute permission.
    for (const char* program : {"ulvane", "ulvane-capture"})
        EXPECT_EQ(::access(installedProgram(prefix_, program).c_str(), X_OK), 0) << program;
    EXPECT_FALSE(fs::exists(prefix_ / "share/ulvane/data/.complete")) << "the build's own marker stays behind";
    EXPECT_FALSE(fs::exists(prefix_ / "bin")) << "a game's programs are in games/";
    EXPECT_FALSE(fs::exists(prefix_ / "games/data"));
    EXPECT_FALSE(fs::exists(prefix_ / "games/ulvane-assets")) << "the generator is a build tool";

    // The whole data set, as the build made it.
    size_t built = 0, installed = 0;
    // The build's marker is left out of this count, while the installed side counts whatever is
    // there. The fixed list names just three data files; equal totals also catch a lost or extra
    // one that it doesn't name.
    for (const auto& entry : fs::recursive_directory_iterator(buildTree() / "bin/data"))
        built += entry.is_regular_file() && entry.path().filename() != ".complete";
    for (const auto& entry : fs::recursive_directory_iterator(prefix_ / "share/ulvane/data"))
        installed += entry.is_regular_file();
    EXPECT_EQ(installed, built);
}

TEST_F(InstallTest, RunsFromAnyDirectoryAndAfterTheTreeMoved)
{
    // One reference, drawn by the build tree's program before the move, serves both runs, so the
    // two places are held to the same picture.
    const fs::path reference = root_ / "reference.png";
    captureReference(reference, root_);
    expectRunsLikeTheBuildTree(prefix_, root_ / "elsewhere", reference, root_);

    const fs::path moved = root_ / "moved/opt/ulvane";
    // rename() needs the parent of its target to exist, but not the target itself. Afterwards
    // nothing is left at prefix_, so a program that remembered its install path would no longer
    // find its data.
    fs::create_directories(moved.parent_path());
    fs::rename(prefix_, moved);
    SCOPED_TRACE("moved");
    expectRunsLikeTheBuildTree(moved, root_ / "elsewhere", reference, root_);
}

TEST_F(InstallTest, WithoutItsDataEachProgramSaysWhereItLookedAndExitsWithOne)
{
    // Just the data goes; the programs stay runnable and have to report the loss themselves.
    fs::remove_all(prefix_ / "share/ulvane/data");
    // The order counts: the folder beside the programs comes first, then the shared one. The
    // capture program's message must match as a whole, the intro's need only contain this part.
    const std::string looked =
        "looked in " + (prefix_ / "games/data").string() + " and " + (prefix_ / "share/ulvane/data").string();
    const Ran capture =
        runIn(root_ / "elsewhere",
              quoted(installedProgram(prefix_, "ulvane-capture").string()) + " --frame 36000 --out f.png", root_);
    EXPECT_EQ(capture.status, 1);
    EXPECT_EQ(capture.err, "ulvane-capture: the data folder was not found: " + looked + "\n");
    EXPECT_FALSE(fs::exists(root_ / "elsewhere/f.png"));

    // The intro checks before it opens a window, so no display is needed.
    const Ran intro = runIn(root_ / "elsewhere",
                            "env -u DISPLAY -u WAYLAND_DISPLAY " + quoted(installedProgram(prefix_, "ulvane").string()),
                            root_);
    EXPECT_EQ(intro.status, 1);
    EXPECT_NE(intro.err.find(looked), std::string::npos) << intro.err;
    EXPECT_EQ(intro.err.find("no display"), std::string::npos) << intro.err;
}

TEST_F(InstallTest, TheDesktopEntryAndTheManualPagesPassTheirCheckers)
{
    // GTEST_SKIP returns from the test, so one missing tool skips the desktop entry and both
    // manual pages alike.
    for (const char* program : {"desktop-file-validate", "groff", "man", "gzip"})
        if (!onPath(program))
            GTEST_SKIP() << program << " is not installed";
    const std::string entry = quoted((prefix_ / "share/applications/ulvane.desktop").string());
    const Ran desktop = runIn(root_, "desktop-file-validate " + entry, root_);
    EXPECT_EQ(desktop.status, 0);
    // Both streams are joined, so a remark fails the test wherever it is printed and even if the
    // status is 0.
    EXPECT_EQ(desktop.out + desktop.err, "") << "no warnings or hints";

    const std::pair<const char*, const char*> pages[] = {{"ulvane", "man6/ulvane.6.gz"},
                                                         {"ulvane-capture", "man6/ulvane-capture.6.gz"}};
    for (const auto& [program, page] : pages) {
        SCOPED_TRACE(page);
        const std::string file = quoted((prefix_ / "share/man" / page).string());
        // The status is that of groff, the last command of the pipe. runIn puts the whole pipe in
        // parentheses, so messages from gzip land in err too and fail the check below.
        const Ran lint = runIn(root_, "gzip -dc " + file + " | groff -ww -man -z", root_);
        EXPECT_EQ(lint.status, 0);
        EXPECT_EQ(lint.err, "") << "groff's warnings";
        // The fixed width and locale keep the page's line breaks and characters the same whatever
        // terminal or language the tests run under.
        const Ran shown = runIn(root_, "MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + file, root_);
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.err, "") << "man's warnings";
        // The spaces on both sides keep a longer number from passing: 1.2 would not be found in
        // 1.2.1.
        EXPECT_NE(shown.out.find(std::string(" ") + ULVANE_VERSION + " "), std::string::npos) << "the version";
        // Every option of the program's help is in its manual page.
        const Ran help = runIn(root_, quoted(installedProgram(prefix_, program).string()) + " --help", root_);
        const std::vector<std::string> options = optionsOfHelp(help.out);
        // Without a lower limit, a help text in an unexpected form would give an empty list and
        // the loop below would pass without checking anything.
        EXPECT_GE(options.size(), 4u);
        // The seven spaces are the indent man gives a paragraph's tag, so a mention in the middle
        // of a sentence doesn't count.
        for (const std::string& option : options)
            EXPECT_NE(shown.out.find("       " + option), std::string::npos) << option;
    }
}

} // namespace
} // namespace Morvu::release::test
