#pragma once
// Where the programs find their data set, whatever the working directory:
// the `data` folder beside the executable in a build tree, else
// `../share/ulvane/data` relative to it in an install (so an installed tree
// can be moved to another prefix). In a browser the page's virtual file
// system holds the data set at /data.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct DataFolderSearch {
    std::filesystem::path found;               // empty when no candidate is a folder
    std::vector<std::filesystem::path> tried;  // every candidate, in the order looked at (none when the
                                               // executable's own path could not be read)

    // One line that names every place looked at, for when nothing was found.
    std::string missingMessage() const;
};

// The candidates for an executable at `executable` (an absolute path).
DataFolderSearch searchDataFolder(const std::filesystem::path& executable);

// The search for this process's own executable, or in a browser for /data.
DataFolderSearch locateDataFolder();

// Makes this process's data folder the working directory. Returns why it
// could not, or an empty text when it did.
std::string enterDataFolder();

} // namespace platform
