#pragma once
// A small logger for the readers' diagnostics. On first use it takes the
// process's console; each message then goes to that console and to standard
// output. Here the console is standard error: there are no console windows.
#include <cstdio>

namespace Morvu {

class DebugConsole {
public:
    static constexpr int TextSize = 524;

    DebugConsole() = default;

    // printf-style; messages longer than 523 characters are cut.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool opened = false;
    std::FILE* output = nullptr; // the console's output
    std::FILE* input = nullptr;  // the console's input
    char text[TextSize] = {};

private:
    void openConsole();
};

} // namespace Morvu
