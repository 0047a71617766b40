// On Windows SDL shows the box in this process, on this thread: a process
// that is ended takes it along, and closing it (its button, its close box,
// or the close request of a task manager) returns to the error path, which
// exits. There is nothing to watch.
#include "platform/ErrorBoxGuard.h"

namespace platform {

ErrorBoxGuard::ErrorBoxGuard() = default;
ErrorBoxGuard::~ErrorBoxGuard() = default;

} // namespace platform
