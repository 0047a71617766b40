// A program linked for the Windows GUI subsystem starts without standard
// streams unless its starter handed it some (a redirection to a file or a
// pipe, or a console of a starter that shares its own, as wine's does).
#include "platform/UserText.h"

#include <cstdio>
#include <windows.h>

namespace platform {
namespace {

bool handleUsable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Whether the stream reaches someone, decided once: its own handle, else the
// console of the process that started this one, reopened for the C runtime.
bool streamReachesSomeone(UserStream stream)
{
    static const bool attached = [] {
        if (handleUsable(STD_OUTPUT_HANDLE) && handleUsable(STD_ERROR_HANDLE))
            return false;
        return AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    }();
    static const bool output = handleUsable(STD_OUTPUT_HANDLE) ||
                               (attached && std::freopen("CONOUT$", "w", stdout) != nullptr);
    static const bool error = handleUsable(STD_ERROR_HANDLE) ||
                              (attached && std::freopen("CONOUT$", "w", stderr) != nullptr);
    return stream == UserStream::Output ? output : error;
}

std::wstring wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

} // namespace

bool writeForUser(UserStream stream, const std::string& text)
{
    if (!streamReachesSomeone(stream))
        return false;
    std::FILE* file = stream == UserStream::Output ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    return true;
}

void showSystemBox(UserStream stream, const std::string& title, const std::string& text)
{
    const UINT icon = stream == UserStream::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

} // namespace platform
