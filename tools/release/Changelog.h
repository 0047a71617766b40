#pragma once
// The Debian package's changelog, made from the release notes (NEWS.md):
// the entry of one version, its "- " items as changelog items.
#include <string>

namespace Morvu::release {

// The changelog entry of `version` from the text of the release notes,
// whose entries start with "## VERSION (YYYY-MM-DD)" and list their changes
// as "- " items (continued on indented lines). Items are wrapped at 80
// columns; `maintainer` ("Name <address>") signs the entry, dated at noon
// UTC of the notes' date. Throws std::runtime_error when the notes have no
// entry for the version, or it has no item or no valid date.
std::string debianChangelog(const std::string& notes, const std::string& version, const std::string& maintainer);

} // namespace Morvu::release
