#pragma once
// A C file opened for one reader, closed when the reader is done (also when a
// fatal error handler unwinds the stack).
#include <cstdio>

namespace Morvu {

class TextFile {
public:
    TextFile(const char* path, const char* mode) : file(std::fopen(path, mode)) {}
    ~TextFile()
    {
        if (file)
            std::fclose(file);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    explicit operator bool() const { return file != nullptr; }
    std::FILE* get() const { return file; }

    // Size in bytes, leaving the position at the start; 0 when unknown.
    static long sizeOf(std::FILE* f)
    {
        if (std::fseek(f, 0, SEEK_END) != 0)
            return 0;
        long size = std::ftell(f);
        std::rewind(f);
        return size < 0 ? 0 : size;
    }

private:
    std::FILE* file;
};

} // namespace Morvu
