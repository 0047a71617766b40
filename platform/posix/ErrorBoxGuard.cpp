// SDL draws the box in a child process of its own, and its signal handlers
// only queue a quit event that nothing reads while the box is up.
#include "platform/ErrorBoxGuard.h"

#include "platform/MessageBox.h"

#include <csignal>
#include <iterator>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int Signals[] = {SIGTERM, SIGINT};
struct sigaction g_previous[std::size(Signals)] {};
pid_t g_boxOwner = 0; // while a box is up: the process that shows it

extern "C" void endWithErrorStatus(int)
{
    _exit(ErrorExitStatus); // async-signal-safe, unlike exit()
}

// Forked while a box is up, a child ends with its parent.
extern "C" void boxChildEndsWithParent()
{
    if (g_boxOwner != 0 && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != g_boxOwner))
        _exit(ErrorExitStatus);
}

} // namespace

// For the box's lifetime, SIGTERM and SIGINT end the program at once with
// the status the error would have given it.
ErrorBoxGuard::ErrorBoxGuard()
{
    static const bool forkWatched = pthread_atfork(nullptr, nullptr, boxChildEndsWithParent) == 0;
    (void)forkWatched;
    g_boxOwner = getpid();
    struct sigaction action {};
    action.sa_handler = endWithErrorStatus;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &action, &g_previous[i]);
}

ErrorBoxGuard::~ErrorBoxGuard()
{
    for (size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &g_previous[i], nullptr);
    g_boxOwner = 0;
}

} // namespace platform
