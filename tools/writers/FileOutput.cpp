/*
 * Writes a whole block of bytes to a file and turns a failed open, write or close into one
 * exception that carries the system's reason. The text overload only reinterprets its characters
 * and hands them to the byte overload.
 */
#include "tools/writers/FileOutput.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Morvu::writers {
namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path& path, int error)
{
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

} // namespace

void writeFile(std::span<const uint8_t> bytes, const std::filesystem::path& path)
{
    std::FILE* file = platform::openFile(path, "wb");
    if (!file)
        cannotWrite(path, errno);
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Kept at once, because fclose may change errno before the message is made.
    const int writeError = errno;
    if (written != bytes.size()) {
        std::fclose(file);
        cannotWrite(path, writeError);
    }
    // Closing flushes the buffer: a full disk often shows only here.
    if (std::fclose(file) != 0)
        cannotWrite(path, errno);
}

void writeFile(std::string_view text, const std::filesystem::path& path)
{
    writeFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), path);
}

} // namespace Morvu::writers
