/*
 * Opens a C stream by the path's native wide name, so the mode must be widened too.
 */
#include "platform/Files.h"

#include <string>

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode)); // modes are ASCII
    return _wfopen(path.c_str(), wideMode.c_str());
}

} // namespace platform
