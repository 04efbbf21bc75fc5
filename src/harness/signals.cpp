#include "harness/signals.h"

#include <csignal>
#include <initializer_list>

#include "platform/end_request.h"

namespace {

volatile std::sig_atomic_t signal_arrived = 0;  // stays set

void on_signal(int) {
    note_end_signal();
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

bool take_signal() { return take_end_signal(); }

bool signal_ever_arrived() { return signal_arrived != 0; }
