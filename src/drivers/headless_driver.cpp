// The headless driver: nothing is shown and no event comes; the clock is
// virtual, starts at 0 and moves only when a wait jumps it forward.
#include "drivers/drivers.h"

namespace {

uint64_t virtual_us = 0;

bool open(const display_settings&, char*, int) { return true; }
void nothing() {}
void wait(uint64_t until_us) {
    if (until_us > virtual_us) virtual_us = until_us;
}
uint64_t now_us() { return virtual_us; }

}  // namespace

const display_driver headless_display = {"headless", true, open, nothing, nothing, wait, nothing, now_us};
