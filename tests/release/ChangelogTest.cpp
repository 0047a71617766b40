// The Debian changelog made from the release notes.
#include "tools/release/Changelog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace Morvu::release {
namespace {

// Text stands before the first entry, and 1.0 lies between two others, so taking it means starting
// and stopping at the right headings. Its first item runs over two lines.
const char* const Notes = "# Release notes\n"
                          "\n"
                          "Some words about the entries.\n"
                          "\n"
                          "## 1.1 (2027-03-01)\n"
                          "\n"
                          "- Later.\n"
                          "\n"
                          "## 1.0 (2027-01-02)\n"
                          "\n"
                          "- First release: a long item that the notes continue on an indented line\n"
                          "  and that the changelog wraps again, at eighty columns at most, words whole.\n"
                          "- Short.\n"
                          "\n"
                          "## 0.9 (2026-12-24)\n"
                          "\n"
                          "- Earlier.\n";

TEST(Changelog, TakesTheVersionsEntryWrappedAndSigned)
{
    const std::string changelog = debianChangelog(Notes, "1.0", "A Name <a@example.org>");
    // The item's lines are joined and wrapped anew: with "and" the first line has 78 characters,
    // and " that" would make it 83. The heading's date gains its weekday, and the time is noon
    // UTC.
    EXPECT_EQ(changelog, "ulvane (1.0) unstable; urgency=medium\n"
                         "\n"
                         "  * First release: a long item that the notes continue on an indented line and\n"
                         "    that the changelog wraps again, at eighty columns at most, words whole.\n"
                         "  * Short.\n"
                         "\n"
                         " -- A Name <a@example.org>  Sat, 02 Jan 2027 12:00:00 +0000\n");
    std::istringstream lines(changelog);
    // The limit of 80 holds for each line, including the signature.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    // The last entry has no heading after it, and its date falls in another month and year with
    // its own weekday.
    EXPECT_NE(debianChangelog(Notes, "0.9", "A <a@b.c>").find("Thu, 24 Dec 2026"), std::string::npos);
}

TEST(Changelog, RefusesAVersionWithoutAnEntryItemsOrAValidDate)
{
    // In order: a version with no heading, an entry of words without items, a date that is not in
    // the calendar, and a heading with no date.
    const std::pair<std::string, std::string> cases[] = {
        {Notes, "2.0"},
        {"## 2.0 (2027-01-05)\n\nNo items, only words.\n", "2.0"},
        {"## 2.0 (2027-02-30)\n\n- An item.\n", "2.0"},
        {"## 2.0\n\n- An item.\n", "2.0"},
    };
    // A refusal is an exception; no partly filled changelog comes back.
    for (const auto& [notes, version] : cases)
        EXPECT_THROW(debianChangelog(notes, version, "A <a@b.c>"), std::runtime_error) << notes;
}

} // namespace
} // namespace Morvu::release
