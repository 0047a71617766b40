/*
 * Turns SIGINT and SIGTERM into one flag that the handler sets and ordinary code polls, so no real
 * work happens inside a handler.
 */
#include "tools/capture/Interrupt.h"

#include <csignal>

namespace Morvu::capture {
namespace {

// A type that the language lets a signal handler write.
volatile std::sig_atomic_t requested = 0;

extern "C" void noteInterrupt(int)
{
    requested = 1;
}

} // namespace

void installInterruptHandlers()
{
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    action.sa_flags = SA_RESTART; // writes in progress complete
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested()
{
    return requested != 0;
}

void requestInterrupt()
{
    requested = 1;
}

void clearInterrupt()
{
    requested = 0;
}

} // namespace Morvu::capture
