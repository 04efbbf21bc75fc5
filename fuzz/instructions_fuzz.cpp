// Instruction files: any text is shown as the instructions screen, which then
// ends on the key pressed.
#include "fuzz_support.h"
#include "harness/script_queue.h"
#include "screens/instructions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    graphics_on();
    write_data_file("instr.dat", text_of(data, size));
    // The screen drops keys typed before it; this one comes during its wait.
    require(queue_script("wait 0.01\nkey a\n"), "the key script parses");
    int key = 0;
    const int status = exit_status_of([&key] { key = show_instructions(); });
    require(status == -1, "the instructions never end the program");
    require(key == 'a', "the screen ends on the key pressed");
    return 0;
}
