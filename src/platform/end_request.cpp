/*
 * Holds an end request until act_on_end_request hands it to the handler; a signal sets a flag of
 * its own, which must pass through take_end_signal and request_end to be acted on.
 */
#include "platform/end_request.h"

#include <csignal>

#include "platform/observer.h"

namespace {

bool end_pending = false;
volatile std::sig_atomic_t end_signalled = 0;
end_request_handler end_handler = nullptr;

}  // namespace

void request_end() { end_pending = true; }

void note_end_signal() { end_signalled = 1; }

bool take_end_signal() {
    if (!end_signalled) return false;
    end_signalled = 0;
    return true;
}

end_request_handler set_end_request_handler(end_request_handler handler) {
    const end_request_handler previous = end_handler;
    end_handler = handler;
    return previous;
}

bool end_requested() { return end_pending || end_signalled != 0; }

void act_on_end_request() {
    if (!end_pending || !end_handler) return;
    // Cleared first, so a request made while the handler runs is kept.
    end_pending = false;
    if (observer().end_acted) observer().end_acted();
    end_handler();
}
