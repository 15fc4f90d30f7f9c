#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace cli {
namespace {

// The one thing the handler may touch: read by the link's thread, set in the handler.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Said at once, so that a transfer finishing its block is not taken for one that hangs.
constexpr char kStopping[] =
    "\nzorvak-cli: stopping after the current packet (again to quit at once)\n";

void NoteSignal(int signal) {
    if (caughtSignal.exchange(signal) != 0) _exit(128 + signal);
    ssize_t said = write(STDERR_FILENO, kStopping, sizeof kStopping - 1);
    (void)said;
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes carry on; the port's waits are bounded by its time-out anyway.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
    return caughtSignal.load() != 0;
}

int InterruptedExitStatus() {
    return 128 + caughtSignal.load();
}

}  // namespace cli
