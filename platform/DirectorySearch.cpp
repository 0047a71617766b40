/*
 * Collects the matching names in one pass over the directory and sorts them at the end, since
 * directory iteration has no defined order. File system errors end the listing instead of
 * throwing.
 */
#include "platform/DirectorySearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

char lowerAscii(char c)
{
    // Bytes outside A-Z pass unchanged, so accented letters must match exactly.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test must come first: std::equal would read past the end of a shorter `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string baseNameOf(const std::string& name)
{
    // "map.tar.gz" gives "map.tar", and ".cfg" gives an empty base name.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::vector<std::string> findFilesByBaseName(const std::string& directory, const std::string& baseName)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), error);
    if (error)
        return names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::string name = it->path().filename().string();
        std::error_code kindError;
        // An entry whose kind cannot be determined counts as no folder and stays a candidate.
        if (it->is_directory(kindError) || !equalIgnoringCase(baseNameOf(name), baseName))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform
