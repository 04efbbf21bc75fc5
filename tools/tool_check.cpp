// nidrel-tool check ROUND, run in a round directory: every problem of the
// round's files, one a line ("FILE:LINE: problem"), and status 1; or, when
// there is none, the walks to the doorways of each play room, then a summary
// line, and status 0. Status 2 on a usage error.
#include "tool_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/program_end.h"
#include "frame/startup.h"
#include "platform/graphics.h"
#include "harness/harness.h"
#include "authoring/round_check.h"

int tool_check(int argc, char** argv) {
    const char* text = argc == 1 ? argv[0] : "";
    bool digits = *text && std::strlen(text) <= 5;
    for (const char* p = text; *p; ++p) digits = digits && *p >= '0' && *p <= '9';
    const long round = digits ? std::strtol(text, nullptr, 10) : -1;
    if (round < 0 || round > 32767) {
        std::fprintf(stderr, "usage: nidrel-tool check ROUND\n");
        return 2;
    }
    setenv("NIDREL_VIDEO", "headless", 1);
    unsetenv("NIDREL_SHOT");
    unsetenv("NIDREL_SCRIPT");
    unsetenv("NIDREL_TRACE");
    if (!harness_start()) return 2;
    try {
        init_graphics();
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        return ending.status;
    }
    round_facts facts;
    const std::vector<round_problem> problems = check_round(static_cast<int16_t>(round), &facts);
    closegraph();
    for (const round_problem& problem : problems)
        std::printf("%s\n", format_problem(problem).c_str());
    if (!problems.empty()) return 1;
    // For the author, not a problem: how far each play room makes the player
    // walk to its doorways.
    for (const auto& [file, detour] : facts.detours) std::printf("%s\n", format_detour(file, detour).c_str());
    std::printf("%s\n", format_detour_count(static_cast<int16_t>(round), facts.detours).c_str());
    std::printf("%s\n", format_summary(static_cast<int16_t>(round), facts).c_str());
    return 0;
}
