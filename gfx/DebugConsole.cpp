#include "gfx/DebugConsole.h"

#include <cstdarg>
#include <cstring>

namespace Morvu {

void DebugConsole::openConsole()
{
    // The process's own standard error stands in for a console window; every
    // logger of the process shares it, as they would share one window.
    output = stderr;
    input = stdin;
    opened = true;
}

void DebugConsole::print(const char* format, ...)
{
    if (!opened)
        openConsole();
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const size_t length = std::strlen(text);
    std::fwrite(text, 1, length, output);
    std::fflush(output);
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

} // namespace Morvu
