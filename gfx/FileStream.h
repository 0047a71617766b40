#pragma once
// The stream over a file of the runtime library: opened at construction with
// a set of flags, closed by the destructor.
#include "gfx/Stream.h"

#include <cstdio>

namespace Morvu {

enum FileFlags : int32_t {
    Read = 0x01,
    Write = 0x02,
    Append = 0x04,
    Text = 0x08,
    Binary = 0x10,
};

class FileStream : public Stream {
public:
    static constexpr int TextSize = 256;

    // Copies the path (cut to 255 characters) and opens it at once; a failed
    // open leaves `file` null and is not reported.
    FileStream(const char* path, int32_t flags);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Builds `mode` from `flags` and opens `path`; true when the file opened.
    bool open();
    void close();

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    int32_t seek(int32_t offset, int32_t origin) override;
    int32_t tell() override;
    int32_t atEnd() override;
    int32_t size() override;
    int32_t getByte() override;
    int32_t putByte(int32_t byte) override;

    // The open-mode text for a set of flags: "r", "r+", "w", "a" or "a+",
    // then "b" for Binary, then "t" for Text.
    static void modeFor(int32_t flags, char (&text)[TextSize]);

    std::FILE* file = nullptr; // owned; null when not open
    char path[TextSize] = {};
    int32_t flags = 0;
    char mode[TextSize] = {};
};

} // namespace Morvu
