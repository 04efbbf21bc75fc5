#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t signal_seen = 0;
volatile std::sig_atomic_t signal_arrived = 0;  // stays set

void on_signal(int) {
    signal_seen = 1;
    signal_arrived = 1;
}

}  // namespace

// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask for an orderly end.
// The handler does not restart calls, so a call that blocks returns and the
// end is acted on. A write to a closed pipe or past a file-size limit fails
// and is reported, instead of killing the game.
void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int number : {SIGPIPE, SIGXFSZ}) sigaction(number, &ignore, nullptr);
}

bool take_signal() {
    if (!signal_seen) return false;
    signal_seen = 0;
    return true;
}

bool signal_pending() { return signal_seen != 0; }

bool signal_ever_arrived() { return signal_arrived != 0; }
