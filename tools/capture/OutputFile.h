#pragma once
// A file written with checked system calls: every short write is an error
// that names the file and the cause (a disk that fills is one), never a
// silently short file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Morvu::capture {

class OutputFile {
public:
    // Creates or truncates `path`; throws CaptureError when it cannot.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends all `size` bytes or throws CaptureError.
    void append(const void* bytes, size_t size);
    // Writes at `offset`, leaving the end where it is; throws on failure.
    void writeAt(int64_t offset, const void* bytes, size_t size);
    // Cuts the file back to `size` bytes (a regular file only; best effort,
    // for leaving a consistent file after an error).
    void truncate(int64_t size);
    // Closes the file; throws when the system reports a late write error.
    void close();
    // Closes and removes the file, when it is a regular file we created: a
    // partial picture is not left behind. Never throws.
    void discard();

    const std::string& path() const { return path_; }
    int64_t size() const { return size_; }

private:
    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    int64_t size_ = 0;
};

} // namespace Morvu::capture
