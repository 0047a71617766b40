/*
 * Owns one file descriptor from open to close and reports failed writes as CaptureError. append()
 * and writeAt() loop until all bytes are out, while truncate() and discard() ignore failures. Only
 * append() and truncate() change size_.
 */
#include "tools/capture/OutputFile.h"

#include "tools/capture/CaptureError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvu::capture {

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw systemError(path_, "cannot create the file");
    struct stat info {};
    // Stays false for a device or pipe, which truncate() and discard() then neither cut nor
    // unlink.
    regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::append(const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd_, p, size);
        // A signal came before any byte was written, so the same range is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so ENOSPC stands in as the cause.
        if (written <= 0)
            throw systemError(path_, "cannot write", written < 0 ? errno : ENOSPC);
        p += written;
        size -= size_t(written);
        size_ += written;
    }
}

void OutputFile::writeAt(int64_t offset, const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd_, p, size, off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw systemError(path_, "cannot write", written < 0 ? errno : ENOSPC);
        p += written;
        offset += written;
        size -= size_t(written);
    }
}

void OutputFile::truncate(int64_t size)
{
    if (regular_ && ::ftruncate(fd_, off_t(size)) == 0)
        size_ = size;
}

void OutputFile::close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    // Cleared before the call, so a throw below cannot lead the destructor to close a number that
    // may since belong to another file.
    fd_ = -1;
    if (::close(fd) != 0)
        throw systemError(path_, "cannot finish writing");
}

void OutputFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (regular_)
        ::unlink(path_.c_str());
}

} // namespace Morvu::capture
