// Recordings to replay: any file is taken, or refused with a reason; one that
// is taken hands out its inputs in order without running past its end.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "frame/startup.h"
#include "harness/record.h"
#include "platform/end_request.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/timing.h"

namespace {

bool ended = false;
void note_end() { ended = true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    std::string reason;
    if (!save_file("fuzz.rec", text_of(data, size), reason)) return 0;
    for (const char* name : {"NIDREL_SEED", "NIDREL_SCRIPT", "NIDREL_RECORD"}) unsetenv(name);
    setenv("NIDREL_REPLAY", "fuzz.rec", 1);
    char program[] = "nidrel";
    char* argv[] = {program, nullptr};
    const bool taken = start_recording_or_replay(1, argv, data_file_limit);
    require(taken == replaying(), "a recording taken is being replayed");
    if (taken) {
        // Reads and polls in turn until the recording is used up or left:
        // the clock never goes back and an end is asked for at last.
        uint64_t last = 0;
        reset_keyboard();
        ended = false;
        set_end_request_handler(note_end);
        constexpr int STEPS = 100000;
        int step = 0;
        for (; step < STEPS && !ended; ++step) {
            const uint64_t now = platform::clock_us();
            require(now >= last, "replayed readings never go back");
            last = now;
            if (kbhit()) getch();
        }
        require(ended || step == STEPS, "a replay ends at the end of its recording");
    }
    unsetenv("NIDREL_REPLAY");
    start_recording_or_replay(1, argv, data_file_limit);
    return 0;
}
