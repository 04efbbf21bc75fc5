/*
 * Holds a pending end and the handler that will carry it out.
 */
#include "platform/end_request.h"

#include "platform/record.h"
#include "platform/signals.h"

namespace {

bool end_pending = false;
end_request_handler end_handler = nullptr;

}  // namespace

void request_end() { end_pending = true; }

end_request_handler set_end_request_handler(end_request_handler handler) {
    const end_request_handler previous = end_handler;
    end_handler = handler;
    return previous;
}

bool end_requested() { return end_pending || signal_pending(); }

void act_on_end_request() {
    // Without a handler the request stays pending until one is set.
    if (!end_pending || !end_handler) return;
    // Cleared first, so a kbhit inside the handler does not start it again.
    end_pending = false;
    record_end_acted();
    end_handler();
}
