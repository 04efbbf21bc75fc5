// The entry point: the platform first, then the game until it ends.
#include <cstdio>

#include "core/program_end.h"
#include "frame/startup.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    if (!platform_start()) {
        trace_end(2);
        return 2;
    }
    try {
        run_game(argc, argv);
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        trace_end(ending.status);
        return ending.status;
    }
}
