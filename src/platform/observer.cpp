/*
 * Holds one pointer to the hooks in use and passes the high-score table's questions and news
 * through it; a null hook answers false or does nothing.
 */
#include "platform/observer.h"

namespace {

const run_observer none = {};
// Never null, so callers test only the hook; the struct is borrowed, not copied.
const run_observer* in_use = &none;

}  // namespace

const run_observer& observer() { return *in_use; }

void set_observer(const run_observer* installed) { in_use = installed ? installed : &none; }

bool table_from_replay(std::string& rows) { return in_use->replay_table && in_use->replay_table(rows); }

void tell_table_started(const std::string& rows) {
    if (in_use->table_started) in_use->table_started(rows);
}

void tell_table_saving(const std::string& rows) {
    if (in_use->table_saving) in_use->table_saving(rows);
}

// Without a hook, saved and reason stay unwritten, so read them only after true.
bool table_save_from_replay(bool& saved, std::string& reason) {
    return in_use->replay_table_save && in_use->replay_table_save(saved, reason);
}

void tell_table_saved(bool saved, const std::string& reason) {
    if (in_use->table_saved) in_use->table_saved(saved, reason);
}
