#pragma once
// Lives while the window console shows an error box: whatever ends the
// program then takes the box with it, so that no box is left on the screen
// of a program that is gone. Internal to platform/.

namespace platform {

class ErrorBoxGuard {
public:
    ErrorBoxGuard();
    ~ErrorBoxGuard();
    ErrorBoxGuard(const ErrorBoxGuard&) = delete;
    ErrorBoxGuard& operator=(const ErrorBoxGuard&) = delete;
};

} // namespace platform
