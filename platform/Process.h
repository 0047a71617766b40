#pragma once
// What the operating system tells about this process: where its executable
// is and how much memory it has held.
#include <cstdint>
#include <filesystem>

namespace platform {

// The executable's own absolute path, whatever path or link started it;
// empty when the system does not say.
std::filesystem::path executablePath();

// The process's peak resident (working) set so far, in bytes.
uint64_t peakResidentBytes();

} // namespace platform
