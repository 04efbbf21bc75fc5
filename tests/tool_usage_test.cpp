// nidrel-tool's usage: asked for, it goes to standard output with status 0;
// after a mistake, to standard error with status 2, and nothing is made.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// The first test looks for each of these in the general usage and for the others in each command's
// own usage, so a new command is covered only once it is listed here.
const std::vector<std::string> commands = {"render", "check",  "convert", "map",  "new",
                                           "edit",   "verify", "route",   "help"};

}  // namespace

TEST(ToolUsage, HelpPrintsTheUsageOnStandardOutput) {
    // The first element spells out its type because a range-for cannot deduce one from nested
    // braces alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        SCOPED_TRACE(args[0]);
        scratch_dir dir;
        const run_result r = run_program(NIDREL_TOOL, dir.path, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only there, so this tests how the output
        // starts.
        EXPECT_EQ(r.out.rfind("usage: nidrel-tool ", 0), 0u) << r.out;
        // The two leading spaces tie the match to an indented line, not the opening "usage:" one;
        // the trailing space stops a longer word from matching.
        for (const std::string& command : commands)
            EXPECT_NE(r.out.find("  nidrel-tool " + command + " "), std::string::npos) << command;
        EXPECT_TRUE(files_in(dir.path).empty());
    }
    // One command's usage: its own lines and no other command's.
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        scratch_dir dir;
        const run_result r = run_program(NIDREL_TOOL, dir.path, {"help", command});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("nidrel-tool " + command + " "), std::string::npos) << r.out;
        for (const std::string& other : commands) {
            if (other != command) {
                EXPECT_EQ(r.out.find("nidrel-tool " + other + " "), std::string::npos) << r.out;
            }
        }
        EXPECT_TRUE(files_in(dir.path).empty());
    }
    // The autopilot's switches are explained.
    const run_result route = run_program(NIDREL_TOOL, ".", {"help", "route"});
    EXPECT_NE(route.out.find("--human"), std::string::npos) << route.out;
    EXPECT_NE(route.out.find("--minutes"), std::string::npos) << route.out;
}

TEST(ToolUsage, MistakesGiveTheUsageOnStandardErrorAndStatusTwo) {
    // A missing or unknown command, or a wrong help request, gets the general usage. A known
    // command with wrong arguments gets its own line: "map 0" lacks OUT.png, and "route --human 1
    // 1" has a seed and a round count but no OUT.script.
    const struct {
        std::vector<std::string> args;
        std::string usage;  // what standard error holds
    } cases[] = {
        {{}, "usage: nidrel-tool "},
        {{"bogus"}, "usage: nidrel-tool "},
        {{"--bogus"}, "usage: nidrel-tool "},
        {{"help", "bogus"}, "usage: nidrel-tool "},
        {{"help", "map", "new"}, "usage: nidrel-tool "},
        {{"map", "0"}, "nidrel-tool map ROUND OUT.png"},
        {{"route"}, "nidrel-tool route [--human] [--minutes N] SEED ROUNDS OUT.script"},
        {{"route", "--human", "1", "1"}, "nidrel-tool route [--human]"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        scratch_dir dir;
        const run_result r = run_program(NIDREL_TOOL, dir.path, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Matched anywhere, so a message may come before the usage.
        EXPECT_NE(r.err.find(c.usage), std::string::npos) << r.err;
        EXPECT_TRUE(files_in(dir.path).empty());
    }
}
