/*
 * Looks up a display driver by name among those built for the platform and makes it the one in
 * use.
 */
#include "drivers/drivers.h"

#include <cstring>

namespace {

#ifdef __EMSCRIPTEN__
// The first entry is the default for a null name, so the order matters.
const display_driver* const built[] = {&web_display, &headless_display};
constexpr const char* NAMES = "web or headless";
#else
const display_driver* const built[] = {&window_display, &headless_display};
constexpr const char* NAMES = "window or headless";
#endif

}  // namespace

bool select_display(const char* name) {
    if (name == nullptr) {
        use_display(built[0]);
        return true;
    }
    for (const display_driver* d : built) {
        if (std::strcmp(d->name, name) == 0) {
            use_display(d);
            return true;
        }
    }
    // An unknown name leaves the current driver in place.
    return false;
}

const char* display_names() { return NAMES; }

bool headless_display_in_use() { return &display() == &headless_display; }
