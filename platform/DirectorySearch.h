#pragma once
// The directory search of the resource lookup. The data files are named by
// base name in any case, as on a file system that ignores case, so the search
// compares base names without regard to case and returns names as stored.
#include <string>
#include <vector>

namespace platform {

// Names, as stored, of the entries of `directory` (empty for the working
// directory) that are not folders and whose base name (the name up to its
// last dot, or the whole name without a dot) equals `baseName` without regard
// to ASCII case. Sorted by name, so that every run sees the same order; empty
// when there is none or the directory cannot be read.
std::vector<std::string> findFilesByBaseName(const std::string& directory, const std::string& baseName);

} // namespace platform
