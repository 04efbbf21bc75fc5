/*
 * Loads and checks a room, draws it between two fade calls, then traces it.
 */
#include "play/play_screen.h"

#include "gamedata/room.h"
#include "gamedata/room_fade.h"
#include "platform/trace.h"
#include "play/doors.h"
#include "play/status_bar.h"

void show_room(int16_t room) {
    load_room(room);
    check_room();
    draw_room_screen(room);
    trace_event("room %d", room);
}

void draw_room_screen(int16_t room) {
    room_fade(0);
    draw_room();
    draw_status_bar(room_title);
    // Room 0 gets no doors or gauge; doorways are painted over the frames.
    if (room > 0) {
        draw_door_frames();
        paint_open_doorways(room);
        draw_energy_gauge();
        update_energy_gauge();
    }
    free_room();
    room_fade(1);
}
