#pragma once
// Ctrl+C and SIGTERM end a capture cleanly: the handlers only note the
// request; the capture sees it at the next frame, stops there and completes
// its files.
namespace Morvu::capture {

void installInterruptHandlers();
bool interruptRequested();
// What the handlers do (tests call it directly); `clear` forgets a request.
void requestInterrupt();
void clearInterrupt();

} // namespace Morvu::capture
