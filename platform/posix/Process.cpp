#include "platform/Process.h"

#include <sys/resource.h>
#include <system_error>

namespace platform {

std::filesystem::path executablePath()
{
    // The link names the executable itself, whatever path or symbolic link
    // started it.
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

uint64_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

} // namespace platform
