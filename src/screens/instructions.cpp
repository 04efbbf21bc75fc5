/*
 * Shows the text of instr.dat as a page of centred lines and waits for a key. The file is opened
 * first, the page is built between the two room_fade calls, and a message takes the text's place
 * when the file can't be opened. Each line's measured height sets where the next one goes.
 */
#include "screens/instructions.h"

#include <string>

#include "gamedata/room_fade.h"
#include "gamedata/text_reader.h"
#include "platform/graphics.h"
#include "platform/trace.h"
#include "platform/text.h"
#include "screens/messages.h"

namespace {

constexpr int FIRST_LINE_Y = 68;
constexpr int HEADING_SPACE = 7;

}  // namespace

int show_instructions() {
    text_reader reader;
    const bool opened = open_text_file("instr.dat", INSTRUCTION_FILE_LIMIT, reader);
    room_fade(0);
    setcolor(15);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(320, 30, "Instructions");
    show_continue_prompt(0);
    if (!opened) {
        settextstyle(SMALL_FONT, HORIZ_DIR, 6);
        outtextxy(320, 240, "Couldn't open instr.dat file.");
    } else {
        int y = FIRST_LINE_Y;
        std::string line;
        // Each line as it stands (an empty one shows empty), cut to 1023
        // characters; lines past the bottom are cut off by the screen.
        while (read_line(reader, line)) {
            if (line.size() > INSTRUCTION_LINE_LENGTH) line.resize(INSTRUCTION_LINE_LENGTH);
            int step;
            setcolor(15);
            // A leading '*' marks a heading, set larger and 7 pixels lower: as the first line it
            // stands at y 75, not 68. The star becomes a space, which still counts in the centred
            // width.
            if (!line.empty() && line[0] == '*') {
                y += HEADING_SPACE;
                line[0] = ' ';
                settextstyle(SMALL_FONT, HORIZ_DIR, 6);
                outtextxy(312, y, line.c_str());
                step = textheight(line.c_str()) + 3;
            } else {
                settextstyle(SMALL_FONT, HORIZ_DIR, 5);
                outtextxy(320, y, line.c_str());
                step = textheight(line.c_str()) + 2;
            }
            // Steps over the line end that read_line stopped at; at the end of the text there is
            // none to skip.
            if (reader.pos < reader.text.size()) ++reader.pos;  // the line end
            y += step;
        }
    }
    room_fade(1);
    trace_event("screen instructions");
    return wait_key_timed() & 0xFF;
}
