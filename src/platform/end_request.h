// The orderly end: requested by a signal, the window's close button, a
// script's quit or the time limit; acted on by the first kbhit that begins
// after it.
#pragma once

void request_end();
// A signal's request, noted from its handler (all this does is safe there);
// take_end_signal makes it an ordinary request.
void note_end_signal();
// Whether a signal's request was noted since the last take; clears it.
bool take_end_signal();
// Returns the handler it replaces.
using end_request_handler = void (*)();
end_request_handler set_end_request_handler(end_request_handler handler);
// Whether an end was requested (or a signal came) and not yet acted on.
bool end_requested();
// Acts on a pending end request by calling the handler (kbhit calls this).
void act_on_end_request();
