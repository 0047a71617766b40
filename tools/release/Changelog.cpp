/*
 * Builds one version's Debian changelog entry from the text of the release notes. debianChangelog
 * scans the notes line by line: readHeading finds the wanted heading, rfc2822Noon turns its date
 * into the trailer's form, and the items gathered below it go through wrapItem. Missing or invalid
 * input ends in std::runtime_error, so a returned entry has a date and at least one item.
 */
#include "tools/release/Changelog.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Morvu::release {
namespace {

// "Sat, 02 Jan 2027 12:00:00 +0000" for a date of the notes.
std::string rfc2822Noon(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // Checked before the month serves as an index below: month 0 or 13 would read outside the
    // table. 2027-02-30 is refused here too.
    if (!date.ok())
        throw std::runtime_error("not a date: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                                 std::to_string(day));
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // c_encoding() counts from Sunday = 0, so the day names must start with "Sun".
    const weekday wd{sys_days(date)};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02u %s %04d 12:00:00 +0000", days[wd.c_encoding()], day, months[month - 1],
                  year);
    return text;
}

// One item as "  * " lines of at most 80 columns, continued under its text.
std::string wrapItem(const std::string& item)
{
    std::istringstream words(item);
    std::string out, line = "  *";
    for (std::string word; words >> word;) {
        // The joining space counts: after 70 columns a word of 9 still fits (80), one of 10 wraps.
        // The second test keeps a word too long for any line from leaving a bare "  *" line before
        // it. Lengths are bytes, so UTF-8 text wraps early.
        if (line.size() + 1 + word.size() > 80 && line.size() > 3) {
            out += line + "\n";
            line = "   ";
        }
        line += " " + word;
    }
    return out + line + "\n";
}

// The version and date of a heading "## VERSION (YYYY-MM-DD)"; false for
// any other line.
bool readHeading(const std::string& line, std::string& version, int& year, unsigned& month, unsigned& day)
{
    char text[64];
    int end = 0;
    // %n is not counted in the result and is reached only after the closing bracket matched, so
    // `end` still 0 means that the bracket is missing.
    if (std::sscanf(line.c_str(), "## %63s (%4d-%2u-%2u)%n", text, &year, &month, &day, &end) != 4 || end == 0)
        return false;
    // The carriage return is let through for notes with CRLF line ends, as getline leaves it on
    // the line.
    if (line.find_first_not_of(" \t\r", size_t(end)) != std::string::npos)
        return false;
    version = text;
    return true;
}

} // namespace

std::string debianChangelog(const std::string& notes, const std::string& version, const std::string& maintainer)
{
    std::istringstream lines(notes);
    std::string date;
    std::vector<std::string> items;
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) {
            // The next "## " heading closes the entry, whether or not it is well formed.
            if (inEntry)
                break;
            std::string headingVersion;
            int year = 0;
            unsigned month = 0, day = 0;
            inEntry = readHeading(line, headingVersion, year, month, day) && headingVersion == version;
            if (inEntry)
                date = rfc2822Noon(year, month, day);
        } else if (inEntry && line.rfind("- ", 0) == 0) {
            items.push_back(line.substr(2));
        } else if (inEntry && !items.empty() && line.rfind("  ", 0) == 0) {
            items.back() += " " + line.substr(line.find_first_not_of(' '));
        }
    }
    if (date.empty())
        throw std::runtime_error("the release notes have no entry \"## " + version + " (YYYY-MM-DD)\"");
    if (items.empty())
        throw std::runtime_error("the release notes' entry for " + version + " lists no change");
    std::string out = "ulvane (" + version + ") unstable; urgency=medium\n\n";
    for (const std::string& item : items)
        out += wrapItem(item);
    // Debian's tools expect this trailer exactly: one space before the dashes, two between
    // maintainer and date.
    return out + "\n -- " + maintainer + "  " + date + "\n";
}

} // namespace Morvu::release
