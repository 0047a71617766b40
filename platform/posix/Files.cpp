/*
 * Opens a C stream from the path's native bytes, null on failure.
 */
#include "platform/Files.h"

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

} // namespace platform
