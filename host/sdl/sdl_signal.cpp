// A hang-up (SIGHUP: the terminal or session that started the program is gone) ends the game as
// SIGTERM does. SDL turns SIGTERM and SIGINT into its quit request; the hang-up becomes the same
// end-of-session event here. The handler only notes it: the game takes it at its next message
// pump, so a save under way finishes first. A hang-up that whoever started the program ignores
// (nohup) stays ignored.
#include "host/sdl/sdl_host.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t hangup = 0;

void on_hangup(int) {
    hangup = 1;
}

int catch_hangup() {
    struct sigaction old = {};
    if (sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return 0;
    struct sigaction sa = {};
    sa.sa_handler = on_hangup;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return sigaction(SIGHUP, &sa, nullptr) == 0;
}

// Caught from the program's start, before anything could be saved.
[[maybe_unused]] const int hangup_caught = catch_hangup();

} // namespace

int Sdl_Hangup_Pending() {
    return hangup;
}

int Sdl_Take_Hangup() {
    if (!hangup) return 0;
    hangup = 0;
    return 1;
}
