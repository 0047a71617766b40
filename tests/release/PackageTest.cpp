// The Debian package, built once from the build tree into a scratch folder:
// its control fields and contents as dpkg-deb shows them, and its files
// unpacked (never installed on the system) running as the build tree does.
#include "tests/release/Installed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace Morvu::release::test {
namespace {

// The steps build on one another: the package is made, its control data read, its contents listed,
// then unpacked and run. ASSERT guards what later steps need, EXPECT the rest, so one run can
// report several faults. A failed ASSERT returns before the removal at the end and leaves the
// scratch folder in place.
TEST(PackageTest, HoldsTheProgramsTheirDataAndTheDesktopFilesAndRunsUnpacked)
{
    if (std::system("command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dpkg-dev is not installed";
    const fs::path root = Morvu::test::freshFolder("package_test");
    const Ran arch = runIn(root, "dpkg --print-architecture", root);
    ASSERT_EQ(arch.status, 0);
    // dpkg ends its answer with a newline, which must not get into the name: "amd64\n" gives a
    // file ending in _amd64.deb.
    const std::string name = std::string("ulvane_") + ULVANE_VERSION + "_" + arch.out.substr(0, arch.out.find('\n')) +
                             ".deb";
    const Ran cpack = runIn(root,
                            quoted(ULVANE_CPACK) + " --config " + quoted((buildTree() / "CPackConfig.cmake").string()) +
                                " -G DEB -B " + quoted(root.string()),
                            root);
    ASSERT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    const fs::path deb = root / name;
    ASSERT_TRUE(fs::is_regular_file(deb)) << name << " was not made:\n" << cpack.out;
    std::printf("%s: %ju bytes\n", name.c_str(), std::uintmax_t(fs::file_size(deb)));

    const Ran info = runIn(root, "dpkg-deb --info " + quoted(deb.string()), root);
    ASSERT_EQ(info.status, 0) << info.err;
    // The newline closes a value, so a longer one fails; Maintainer is left open because its value
    // is compared with the changelog further down.
    const std::string fields[] = {"Package: ulvane\n", std::string("Version: ") + ULVANE_VERSION + "\n",
                                  "Section: games\n", "Maintainer: "};
    // dpkg-deb --info indents the control fields by one space, and searching with it keeps a match
    // from starting inside a word.
    for (const std::string& field : fields)
        EXPECT_NE(info.out.find(" " + field), std::string::npos) << field << " in\n" << info.out;
    const size_t depends = info.out.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << info.out;
    const std::string dependsLine = info.out.substr(depends, info.out.find('\n', depends) - depends);
    std::printf("%s\n", dependsLine.c_str());
    // Names are searched as parts of the line, so version conditions don't matter. The three libav
    // names leave out the number that ends the package name, which lets other releases of the
    // library pass.
    for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libopenmpt0", "libjpeg62-turbo", "libpng16-16",
                                "libavformat", "libavcodec", "libavutil"})
        EXPECT_NE(dependsLine.find(library), std::string::npos) << library;
    // A summary, then a long description of indented lines.
    const size_t description = info.out.find(" Description: ");
    ASSERT_NE(description, std::string::npos);
    std::istringstream lines(info.out.substr(description));
    std::string summary, line;
    std::getline(lines, summary);
    int longLines = 0;
    // Continuation lines start with one space in the control file and --info adds another, hence
    // two. The first line without them ends the description. The limit of 81 is 80 columns plus
    // the added space.
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        ++longLines;
        EXPECT_LE(line.size(), 81u) << line;
    }
    // The label is 14 characters long, so the summary's own text needs at least 11.
    EXPECT_GT(summary.size(), std::string(" Description: ").size() + 10) << summary;
    EXPECT_GE(longLines, 3);

    // Debian's own checker: no error and no warning.
    if (std::system("command -v lintian >/dev/null 2>&1") == 0) {
        // The status answers for errors and warnings; the empty output asks for more, that no
        // milder tag is printed either.
        const Ran lintian = runIn(root, "lintian --fail-on error,warning " + quoted(deb.string()), root);
        EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
        EXPECT_EQ(lintian.out, "") << "lintian's tags";
    } else {
        // A note rather than a skip, because the checks below don't need lintian.
        std::printf("lintian is not installed: the package was not checked with it\n");
    }

    const Ran contents = runIn(root, "dpkg-deb --contents " + quoted(deb.string()), root);
    ASSERT_EQ(contents.status, 0) << contents.err;
    // The path is matched from its start to the end of the line. Otherwise games/ulvane would be
    // found in the line of games/ulvane-capture.
    for (const std::string& file : installedFiles())
        EXPECT_NE(contents.out.find(" ./usr/" + file + "\n"), std::string::npos) << file;
    EXPECT_EQ(contents.out.find(".complete"), std::string::npos);

    // -x just unpacks the files: no package script runs and the system's package database isn't
    // touched.
    const fs::path unpacked = root / "unpacked";
    const Ran extract = runIn(root, "dpkg-deb -x " + quoted(deb.string()) + " " + quoted(unpacked.string()), root);
    ASSERT_EQ(extract.status, 0) << extract.err;
    // The changelog holds this version's entry, signed by the maintainer.
    const Ran changelog =
        runIn(root, "gzip -dc " + quoted((unpacked / "usr/share/doc/ulvane/changelog.gz").string()), root);
    // rfind from position 0 can match at the very start alone, so this version's entry has to be
    // the topmost.
    EXPECT_EQ(changelog.out.rfind(std::string("ulvane (") + ULVANE_VERSION + ") unstable; urgency=medium\n", 0), 0u)
        << changelog.out;
    const size_t maintainer = info.out.find(" Maintainer: ");
    // 13 is the length of " Maintainer: ", so this is the rest of that line. A changelog entry
    // ends with " -- ", the same name and address, and two spaces before the date.
    const std::string signer =
        info.out.substr(maintainer + 13, info.out.find('\n', maintainer) - maintainer - 13);
    EXPECT_NE(changelog.out.find("\n -- " + signer + "  "), std::string::npos) << changelog.out;
    fs::create_directories(root / "elsewhere");
    const fs::path reference = root / "reference.png";
    captureReference(reference, root);
    // The unpacked usr folder takes the part of the install prefix.
    expectRunsLikeTheBuildTree(unpacked / "usr", root / "elsewhere", reference, root);
    fs::remove_all(root);
}

} // namespace
} // namespace Morvu::release::test
