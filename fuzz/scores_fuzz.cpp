// High-score tables: any text gives a sorted table of terminated names, which
// is saved and read back.
#include <cstring>

#include "fuzz_support.h"
#include "screens/high_scores.h"

namespace {

void check_table() {
    for (int row = 0; row < SCORE_ROWS; ++row) {
        // strnlen looks at no more than NAME_FIELD bytes, so a name without a terminator fails
        // here instead of being read past its field.
        require(::strnlen(score_table[row].name, NAME_FIELD) < NAME_FIELD,
                "every name is terminated");
        // Only a rise from one row to the next fails, so equal scores may stand together: 500,
        // 500, 20 passes.
        if (row > 0)
            require(!(score_table[row - 1].score < score_table[row].score),
                    "the table is sorted from the highest score");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    write_data_file("hiscores.dat", text_of(data, size));
    const int status = exit_status_of([] {
        load_high_scores();
        check_table();
        require(save_high_scores(), "the table is saved in a writable folder");
        // Reads the file just saved over the input, so the saved form must load as well.
        load_high_scores();
        check_table();
    });
    require(status == -1, "reading a table never ends the program");
    return 0;
}
