// Room files: any text as room 1 of round 0 is shown, or ends in the game's
// fatal error.
#include "core/settings.h"
#include "fuzz_support.h"
#include "gamedata/room.h"
#include "play/play_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    graphics_on();
    round_number = 0;
    write_data_file("1.0", text_of(data, size));
    const int status = exit_status_of([] { show_room(1); });
    // A fatal error leaves the pieces read so far to the caller.
    if (status >= 0) free_room();
    require(status == -1 || status == 1, "a room ends shown or in the fatal error");
    return 0;
}
