#pragma once
// An error a user can hit while capturing (a file that cannot be written, a
// disk that fills, an encoder the libraries lack): one line naming the file
// and the cause. The program reports it and ends with status 1.
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Morvu::capture {

struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "FILE: cause".
inline CaptureError fileError(const std::string& path, const std::string& cause)
{
    return CaptureError(path + ": " + cause);
}

// "FILE: what failed: the system's text for errno".
inline CaptureError systemError(const std::string& path, const std::string& what, int error = errno)
{
    return fileError(path, what + ": " + std::strerror(error));
}

} // namespace Morvu::capture
