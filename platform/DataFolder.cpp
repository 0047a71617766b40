/*
 * Picks the first existing folder from an ordered list of candidates and can make it the process's
 * working directory. Control runs from enterDataFolder through locateDataFolder down to
 * firstFolderOf, whose result carries both the hit and the places tried. When nothing was found,
 * missingMessage turns that record into the text the caller gets.
 */
#include "platform/DataFolder.h"

#include "platform/Process.h"

#include <system_error>

namespace platform {
namespace {

DataFolderSearch firstFolderOf(std::vector<std::filesystem::path> candidates)
{
    DataFolderSearch search;
    search.tried = std::move(candidates);
    for (const std::filesystem::path& candidate : search.tried) {
        // With an error_code, a candidate that cannot be examined counts as no folder instead of
        // throwing, so the next one is still tried.
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}

} // namespace

DataFolderSearch searchDataFolder(const std::filesystem::path& executable)
{
    const std::filesystem::path bin = executable.parent_path();
    // For /opt/u/bin/app this gives /opt/u/bin/data, then /opt/u/share/ulvane/data; the first wins
    // when both exist.
    return firstFolderOf({bin / "data", (bin / ".." / "share" / "ulvane" / "data").lexically_normal()});
}

DataFolderSearch locateDataFolder()
{
#ifdef __EMSCRIPTEN__
    // The page preloads the data set into its virtual file system.
    return firstFolderOf({"/data"});
#else
    const std::filesystem::path executable = executablePath();
    if (executable.empty())
        return DataFolderSearch{};
    return searchDataFolder(executable);
#endif
}

std::string enterDataFolder()
{
    const DataFolderSearch search = locateDataFolder();
    if (search.found.empty())
        return search.missingMessage();
    std::error_code error;
    std::filesystem::current_path(search.found, error);
    if (error)
        return "the data folder " + search.found.string() + " cannot be entered: " + error.message();
    return {};
}

std::string DataFolderSearch::missingMessage() const
{
    if (tried.empty())
        return "the data folder was not found: the system did not say where the executable is";
    std::string places;
    // Two places read "A and B", three "A, B and C".
    for (size_t i = 0; i < tried.size(); ++i)
        places += (i == 0 ? "" : i + 1 == tried.size() ? " and " : ", ") + tried[i].string();
    return "the data folder was not found: looked in " + places;
}

} // namespace platform
