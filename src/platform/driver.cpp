/*
 * Keeps the one display driver in use and whether it is open. The build fixes the table of
 * drivers, and its first entry is the default.
 */
#include "platform/driver.h"

#include <cstring>

namespace {

#ifdef __EMSCRIPTEN__
const display_driver* const built[] = {&web_display, &headless_display};
constexpr const char* NAMES = "web or headless";
#else
const display_driver* const built[] = {&window_display, &headless_display};
constexpr const char* NAMES = "window or headless";
#endif

const display_driver* current = built[0];
bool is_open = false;

}  // namespace

const display_driver& display() { return *current; }

// Choose before open_display: close_display calls close on whichever driver is current at that
// moment. An unknown name leaves the choice as it was.
bool select_display(const char* name) {
    if (name == nullptr) {
        current = built[0];
        return true;
    }
    for (const display_driver* d : built) {
        if (std::strcmp(d->name, name) == 0) {
            current = d;
            return true;
        }
    }
    return false;
}

const char* display_names() { return NAMES; }

bool display_is_open() { return is_open; }

bool open_display(int scale, bool fullscreen, char* error, int error_size) {
    // A second open succeeds without reaching the driver, so its scale and fullscreen are ignored.
    if (is_open) return true;
    is_open = current->open(scale, fullscreen, error, error_size);
    return is_open;
}

void close_display() {
    if (!is_open) return;
    is_open = false;
    current->close();
}
