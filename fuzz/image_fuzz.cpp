// Artwork files: any bytes are drawn as the artwork of round 0, or end in the
// game's fatal error.
#include "core/settings.h"
#include "fuzz_support.h"
#include "gamedata/artwork.h"
#include "platform/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    graphics_on();
    round_number = 0;
    write_data_file("image.0", text_of(data, size));
    const int status = exit_status_of([] {
        setactivepage(1);
        load_image();
    });
    if (graphics_active()) setactivepage(0);
    require(status == -1 || status == 1, "artwork is drawn or ends in the fatal error");
    return 0;
}
