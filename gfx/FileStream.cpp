/*
 * Carries the Stream operations over to a C runtime FILE handle. The constructor stores path and
 * flags and calls open, which derives the mode text from the flags; later calls work on the
 * resulting handle. Without a handle they return -1, except that size can still measure the file
 * through its path.
 */
#include "gfx/FileStream.h"

#include <climits>
#include <cstring>

namespace Morvu {

FileStream::FileStream(const char* name, int32_t openFlags) : flags(openFlags)
{
    if (name) {
        std::strncpy(path, name, TextSize - 1);
        path[TextSize - 1] = '\0';
    }
    open();
}

FileStream::~FileStream()
{
    close();
}

// Less usual sets have a mode too: no access flag gives "r+", which needs an existing file, Append
// alone gives "a+", and Append with Read but not Write gives "r".
void FileStream::modeFor(int32_t flags, char (&text)[TextSize])
{
    const bool read = flags & Read;
    const bool write = flags & Write;
    const char* base;
    if (flags & Append)
        base = read ? (write ? "a+" : "r") : (write ? "a" : "a+");
    else
        base = read ? (write ? "r+" : "r") : (write ? "w" : "r+");
    std::strcpy(text, base);
    if (flags & Binary)
        std::strcat(text, "b");
    if (flags & Text)
        std::strcat(text, "t");
}

bool FileStream::open()
{
    // Releases the handle of an earlier open, which the assignment below would otherwise leak.
    close();
    modeFor(flags, mode);
    file = std::fopen(path, mode);
    return file != nullptr;
}

void FileStream::close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

int32_t FileStream::read(void* buffer, int32_t count)
{
    if (!file || count <= 0)
        return -1;
    const size_t got = std::fread(buffer, 1, size_t(count), file);
    // End of file and failure both give -1, never 0; a short count is returned as it is.
    return got ? int32_t(got) : -1;
}

int32_t FileStream::write(const void* buffer, int32_t count)
{
    if (!file || count < 0)
        return -1;
    return int32_t(std::fwrite(buffer, 1, size_t(count), file));
}

int32_t FileStream::seek(int32_t offset, int32_t origin)
{
    if (!file)
        return -1;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return 1;
    return std::fseek(file, offset, whence[origin]) == 0 ? 0 : 1;
}

int32_t FileStream::tell()
{
    if (!file)
        return -1;
    const long position = std::ftell(file);
    return position < 0 || position > INT32_MAX ? -1 : int32_t(position);
}

int32_t FileStream::atEnd()
{
    if (!file)
        return -1;
    // feof turns true only after a read has tried to pass the end, not when the position merely
    // reaches it.
    return std::feof(file) ? 1 : 0;
}

int32_t FileStream::size()
{
    if (file) {
        const long here = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        const long length = std::ftell(file);
        // Restores the caller's position. A successful fseek also clears the end-of-file mark, so
        // atEnd returns 0 afterwards.
        std::fseek(file, here, SEEK_SET);
        return length < 0 || length > INT32_MAX ? -1 : int32_t(length);
    }
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe)
        return -1;
    std::fseek(probe, 0, SEEK_END);
    const long length = std::ftell(probe);
    std::fseek(probe, 0, SEEK_SET);
    std::fclose(probe);
    return length < 0 || length > INT32_MAX ? -1 : int32_t(length);
}

int32_t FileStream::getByte()
{
    if (!file)
        return -1;
    const int c = std::fgetc(file);
    // Bytes come back as 0 to 255, so 0xFF is 255 and stays distinct from -1.
    return c == EOF ? -1 : c;
}

int32_t FileStream::putByte(int32_t byte)
{
    if (!file)
        return -1;
    const int c = std::fputc(byte & 0xFF, file);
    return c == EOF ? -1 : c;
}

} // namespace Morvu
