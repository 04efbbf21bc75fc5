/*
 * Keeps the scripted commands in one list ordered by due time, with an index of the next one to
 * apply. Loading a file replaces the list, queue_script merges new commands into what is left of
 * it, and apply_due_script moves the index forward. The order is what lets apply_due_script and
 * next_script_due_us look only at the command under the index.
 */
#include "harness/script_queue.h"

#include <algorithm>
#include <string>
#include <vector>

#include "harness/record.h"
#include "harness/script.h"
#include "harness/switches.h"
#include "platform/end_request.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

namespace {

std::vector<script_command> script;
std::size_t script_next = 0;

bool read_script_file(const char* path, std::string& text, std::string& reason) {
    // Asks for one byte beyond the limit, so that the size check below can tell a file of exactly
    // 1 MiB from a longer one.
    if (!read_regular_file(path, SCRIPT_FILE_LIMIT + 1, text, reason)) {
        reason = "cannot read: " + reason;
        return false;
    }
    if (text.size() > SCRIPT_FILE_LIMIT) {
        reason = "longer than 1 MiB";
        return false;
    }
    return true;
}

void apply_command(const script_command& c) {
    switch (c.op) {
        case script_op::key: push_key(c.code); break;
        case script_op::extended_key: push_extended_key(c.code); break;
        case script_op::type:
            for (char ch : c.text) push_key(static_cast<unsigned char>(ch));
            break;
        case script_op::shot:
            record_shot(c.text.c_str());
            write_snapshot(c.text.c_str());
            break;
        case script_op::quit: request_end(); break;
    }
}

}  // namespace

bool load_script_file(const char* path) {
    std::string text, reason;
    script_next = 0;
    script.clear();
    if (!read_script_file(path, text, reason)) return start_fault(path, 0, reason);
    int line = 0;
    if (!parse_script(text, script, line, reason)) return start_fault(path, line, reason);
    return true;
}

bool queue_script(const char* text) {
    std::vector<script_command> added;
    int line = 0;
    std::string reason;
    // Parsed into a list of its own, so a malformed line leaves the queue as it was.
    if (!parse_script(text, added, line, reason)) return false;
    const uint64_t now = platform::now_us();
    // Applied commands are dropped before the index returns to 0; otherwise they would run again.
    script.erase(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(script_next));
    script_next = 0;
    for (script_command& c : added) {
        c.due_us += now;
        script.push_back(c);
    }
    // Stable, so commands due at the same time keep their order, with those queued earlier first.
    std::stable_sort(script.begin(), script.end(),
                     [](const script_command& a, const script_command& b) { return a.due_us < b.due_us; });
    return true;
}

void apply_due_script(uint64_t now_us) {
    // The index moves on before the command runs, and all commands already due are applied in one
    // call.
    while (script_next < script.size() && script[script_next].due_us <= now_us)
        apply_command(script[script_next++]);
}

uint64_t next_script_due_us() {
    return script_next < script.size() ? script[script_next].due_us : UINT64_MAX;
}
