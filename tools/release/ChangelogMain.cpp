// ulvane-changelog: writes the Debian changelog of one version from the
// release notes.
//
//   ulvane-changelog NEWS.md VERSION "Name <address>" OUTPUT
#include "tools/release/Changelog.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Returns 2 for wrong usage and 1 when reading, converting or writing fails. An empty notes file
// gets as far as debianChangelog, which reports the missing entry.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: ulvane-changelog NEWS.md VERSION MAINTAINER OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "ulvane-changelog: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream notes;
    notes << in.rdbuf();
    try {
        const std::string changelog = Morvu::release::debianChangelog(notes.str(), argv[2], argv[3]);
        // Opened only once the changelog exists, so a missing version leaves an earlier output
        // file untouched.
        std::ofstream out(argv[4], std::ios::binary);
        out << changelog;
        // Flushing first brings out errors still hidden by the buffer; a failed open shows here as
        // well.
        if (!out.flush()) {
            std::fprintf(stderr, "ulvane-changelog: %s cannot be written\n", argv[4]);
            return 1;
        }
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "ulvane-changelog: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
