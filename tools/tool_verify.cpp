#include "tool_verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/program_end.h"
#include "core/settings.h"
#include "frame/startup.h"
#include "harness/record.h"
#include "harness/harness.h"
#include "harness/trace_file.h"
#include "harness/tool_hooks.h"

const char verify_usage[] =
    "  nidrel-tool verify FILE               replays a recording; reproduced or diverged\n";

namespace {

// What the run reached, as it reaches it; the round of a goal is the one
// whose files are in use when it is traced.
void observe(const char* event) {
    if (std::strncmp(event, "dead ", 5) == 0 || std::strncmp(event, "name ", 5) == 0)
        std::printf("%s\n", event);
    else if (std::strncmp(event, "goal ", 5) == 0)
        std::printf("goal %d %s\n", round_number, event + 5);
}

}  // namespace

int verify_recording(const char* path) {
    setenv("NIDREL_VIDEO", "headless", 1);
    setenv("NIDREL_REPLAY", path, 1);
    // verify writes no file: no trace, no snapshot, no recording.
    for (const char* name : {"NIDREL_SCRIPT", "NIDREL_SEED", "NIDREL_RECORD", "NIDREL_SHOT", "NIDREL_TIME_LIMIT",
                             "NIDREL_TRACE", "NIDREL_REPLAY_SHOTS"})
        unsetenv(name);
    char program[] = "nidrel";
    char* no_arguments[] = {program, nullptr};
    if (!harness_start() || !start_recording_or_replay(1, no_arguments, data_file_limit)) {
        trace_end(2);
        return 2;
    }
    set_trace_observer(observe);
    int game_argc = 0;
    char** game_argv = game_arguments(1, no_arguments, game_argc);
    int status = 0;
    try {
        run_game(game_argc, game_argv);
    } catch (const program_exit& ending) {
        status = ending.status;
    }
    std::fflush(stdout);
    trace_end(status);
    // A recording whose data files are not these was refused, and said so.
    if (!replaying()) return 2;
    const replay_outcome outcome = replay_result();
    if (outcome.reproduced) {
        std::printf("reproduced\n");
        return 0;
    }
    std::printf("diverged at %llu: %s\n", static_cast<unsigned long long>(outcome.at_us / 1000),
                outcome.event.c_str());
    return 1;
}
