#include "platform/Process.h"

#include <string>
#include <windows.h>
#include <psapi.h>

namespace platform {

std::filesystem::path executablePath()
{
    // The wide form keeps any letter of the folder's name; the buffer grows
    // until the whole path fits (long paths can pass MAX_PATH).
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768) // the longest path Windows has
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

uint64_t peakResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return uint64_t(counters.PeakWorkingSetSize);
}

} // namespace platform
