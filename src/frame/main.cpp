// The entry point: the platform first, then the game until it ends.
#include <cstdio>

#include "core/program_end.h"
#include "frame/startup.h"
#include "harness/harness.h"
#include "harness/record.h"
#include "harness/trace_file.h"

namespace {

// A replay that went another way than its recording says where.
void report_replay() {
    if (!replaying()) return;
    const replay_outcome outcome = replay_result();
    if (outcome.reproduced || outcome.cut) return;
    std::fprintf(stderr, "nidrel: NIDREL_REPLAY: diverged at %llu: %s\n",
                 static_cast<unsigned long long>(outcome.at_us / 1000), outcome.event.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (!harness_start() || !start_recording_or_replay(argc, argv, data_file_limit)) {
        trace_end(2);
        return 2;
    }
    int game_argc = 0;
    char** game_argv = game_arguments(argc, argv, game_argc);
    try {
        run_game(game_argc, game_argv);
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        const int status = status_with_recording(ending.status);
        trace_end(status);
        report_replay();
        // The recording's last lines, written at its end, may fail too.
        return status == 0 && recording_write_failed() ? 1 : status;
    }
}
