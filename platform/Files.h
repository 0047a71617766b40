#pragma once
// Opening a file by a path of any letters. Windows' C runtime takes narrow
// names in the ANSI code page only, so a path there is opened by its wide
// form.
#include <cstdio>
#include <filesystem>

namespace platform {

// std::fopen of the path with the mode ("rb", "wb", ...); null on failure,
// with errno set.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

} // namespace platform
