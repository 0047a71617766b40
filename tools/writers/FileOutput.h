#pragma once
// The one way every writer puts its bytes into a file. A file that cannot be
// written throws std::runtime_error with the file's name and the system's
// reason ("cannot write data/x.TSC: No such file or directory"): the data
// generator reports it and exits with status 1, tests check it with
// EXPECT_THROW, and neither needs a fatal-error handler for it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace Morvu::writers {

// Creates or truncates the file; the folder must exist.
void writeFile(std::span<const uint8_t> bytes, const std::filesystem::path& path);
void writeFile(std::string_view text, const std::filesystem::path& path);

} // namespace Morvu::writers
