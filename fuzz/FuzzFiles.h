#pragma once
// Readers that take a path get the fuzz input through a scratch file of the
// process.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace Morvu::fuzz {

inline std::string writeScratch(const char* kind, const uint8_t* data, size_t size)
{
    std::string path = "/tmp/ulvane_fuzz_" + std::string(kind) + "_" + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

} // namespace Morvu::fuzz
