/*
 * Checks that a script's text becomes a list of commands, each stamped with the time it falls due,
 * and that a malformed line is refused. The due time is a running sum: a wait makes no command of
 * its own but puts off those after it. Every script parsed here gets a fresh list, line number and
 * reason, so no case sees another's results.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "harness/script.h"

TEST(Script, CommandsAndTheirTimes) {
    const std::string text =
        "# a comment\n"
        "\n"
        "  wait 1.5  \r\n"
        "key 8\n"
        "key #\n"
        "key esc\n"
        "\tkey left\n"
        "key #200\n"
        "wait 0.25\n"
        "type  Bob \n"
        "shot out dir/a b.png  \n"
        "key f10\n"
        "quit\n";
    std::vector<script_command> commands;
    int line = 0;
    std::string reason;
    ASSERT_TRUE(parse_script(text, commands, line, reason)) << line << reason;
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].due_us, 1500000u);
    EXPECT_EQ(commands[0].code, '8');
    EXPECT_EQ(commands[1].code, '#');
    EXPECT_EQ(commands[2].code, 27);
    EXPECT_EQ(commands[3].op, script_op::extended_key);
    EXPECT_EQ(commands[3].code, SCAN_LEFT);
    EXPECT_EQ(commands[4].code, 200);
    EXPECT_EQ(commands[5].op, script_op::type);
    // Only the one blank after the word type is dropped, since blanks can be typed; the shot's
    // name below loses its trailing ones.
    EXPECT_EQ(commands[5].text, " Bob ");
    EXPECT_EQ(commands[5].due_us, 1750000u);
    EXPECT_EQ(commands[6].op, script_op::shot);
    EXPECT_EQ(commands[6].text, "out dir/a b.png");
    EXPECT_EQ(commands[7].code, 68);
    EXPECT_EQ(commands[8].op, script_op::quit);
}

TEST(Script, MalformedLinesAreReportedWithTheirNumber) {
    // Case matters, as in key Esc and Key a, and #256 is one past what a byte holds.
    const char* bad[] = {"wait",        "wait 1.",   "wait .5",   "wait -1", "wait 1 2",
                         "key",         "key ab",    "key #256",  "key #x",  "key Esc",
                         "key a b",     "type",      "type ",     "shot",    "quit now",
                         "Key a",       "press a",   "typea b"};
    for (const char* line : bad) {
        std::vector<script_command> commands;
        int number = 0;
        std::string reason;
        EXPECT_FALSE(parse_script(std::string("key a\n\n") + line + "\nkey b\n", commands,
                                  number, reason))
            << line;
        // The bad line follows a key and a blank line, so 3 means counting starts at 1 and
        // includes blank lines.
        EXPECT_EQ(number, 3) << line;
    }
}

TEST(Script, Seconds) {
    uint64_t us = 0;
    EXPECT_TRUE(parse_seconds("0", us));
    EXPECT_EQ(us, 0u);
    EXPECT_TRUE(parse_seconds("900", us));
    EXPECT_EQ(us, 900000000u);
    EXPECT_TRUE(parse_seconds("0.0015", us));
    EXPECT_EQ(us, 1500u);
    // Digits past the sixth are cut, not rounded: rounding would give 2123457.
    EXPECT_TRUE(parse_seconds("2.1234567", us));
    EXPECT_EQ(us, 2123456u);
    EXPECT_FALSE(parse_seconds("", us));
    EXPECT_FALSE(parse_seconds("1e3", us));
}

TEST(Script, WaitsBeyondAnyRunNeverWrapAround) {
    // Waits that add up past the clock's range keep the commands after them
    // there, instead of bringing them back towards the start of the run.
    struct case_ {
        std::string wait;  // repeated: the first lot before b, one more before c
        int repeats;
    };
    // In microseconds one of the first waits is about 1e19 and eighteen of the second 1.8e19:
    // below 2^64, about 1.84e19, at b but beyond it at c.
    const case_ cases[] = {{"wait 9999999999999\n", 1}, {"wait 999999999999\n", 18}};
    for (const case_& c : cases) {
        std::string text = "wait 1\nkey a\n";
        for (int i = 0; i < c.repeats; ++i) text += c.wait;
        text += "key b\n" + c.wait + "key c\n";
        std::vector<script_command> commands;
        int line = 0;
        std::string reason;
        ASSERT_TRUE(parse_script(text, commands, line, reason)) << c.wait;
        ASSERT_EQ(commands.size(), 3u);
        EXPECT_GT(commands[1].due_us, 1000000ull * 86400 * 365 * 1000) << c.wait;
        // A wrapped time for c, about 1.6e18 in the first case, would still pass a check like the
        // one above, but it falls below b.
        EXPECT_GE(commands[2].due_us, commands[1].due_us) << c.wait;
    }
}
