// The orderly end: requested by a signal, the window's close button, a
// script's quit or the time limit; acted on by the first kbhit that begins
// after it.
#pragma once

void request_end();
// Returns the handler it replaces.
using end_request_handler = void (*)();
end_request_handler set_end_request_handler(end_request_handler handler);
// Whether an end was requested (or a signal came) and not yet acted on.
bool end_requested();
// Acts on a pending end request by calling the handler (kbhit calls this).
void act_on_end_request();
