/*
 * Runs a round from room 1 until the goal room, Escape or the loss of all energy ends it. Each
 * pass of the outer loop draws a room, places the player and creatures, then repeats paced ticks
 * that steer, move creatures, look for an exit and handle the room's single item. Taking a door
 * item opens a door and scores its remaining value. Leaving through an exit picks the next room,
 * while score, energy and the tick count carry over.
 */
#include "play/round.h"

#include <algorithm>
#include <cstdio>

#include "core/settings.h"
#include "gamedata/round_files.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "play/play_screen.h"
#include "platform/cues.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/timing.h"
#include "play/creatures.h"
#include "play/doors.h"
#include "play/player.h"
#include "play/status_bar.h"
#include "screens/messages.h"

namespace {

constexpr float ITEM_START_VALUE = 50000.0f;
constexpr float ITEM_VALUE_FLOOR = 10000.0f;
// A negative speed_delay counts as 0, since the unsigned cast would otherwise make it a huge wait.
// A speed_delay of 10 gives 4000 + 200 * 10 = 6000 microseconds.
uint64_t tick_length_us() {
    return TICK_BASE_US + TICK_UNIT_US * static_cast<uint64_t>(std::max<int16_t>(speed_delay, 0));
}

// While a room's ticks run the window's arrow keys steer, and the window's
// title says where the player is.
void room_play_begins() {
    set_arrows_steer(true);
    char place[32 + ROOM_TITLE_LENGTH];
    std::snprintf(place, sizeof place, "round %d - %s Room", round_number, room_title);
    tell_place(place);
}

void room_play_ends() {
    set_arrows_steer(false);
    tell_place("");
}

}  // namespace

// The floor is tested before the subtraction, so the last loss may pass it: 10001 can fall to 9502
// and then stays there.
float decay_item_value(float value) {
    if (value > ITEM_VALUE_FLOOR) value -= static_cast<float>(random_below(500));
    return value;
}

void enter_room() {
    player_x = static_cast<int16_t>(play_max_x / 2);
    player_y = static_cast<int16_t>(play_max_y / 2);
    spawn_creatures();
}

int16_t play_round() {
    int16_t tick_count = 0;
    const int16_t creature_period = difficulty_table[difficulty_index][CREATURE_PERIOD_COLUMN];
    int16_t current_room = 1;
    int16_t item_state = ITEM_NONE;
    int16_t item_door = 0;
    float item_value = 0.0f;
    int32_t item_born = 0;
    int16_t item_life = 0;
    energy = FULL_ENERGY;
    clear_doors();

    for (;;) {
        // Room start.
        int16_t exit_code = NO_EXIT;
        int current_key = -1;
        int last_direction_key = -1;
        if (current_room == goal_room) {
            trace_event("goal %.0f", static_cast<double>(score));
            const int key = show_goal_message(score) & 0xFF;
            // The round advances on every key but one case: Escape when no next round exists keeps
            // the number. prepare_round must follow, as it is to work with the new number.
            if (!(key == KEY_ESCAPE && !round_exists(static_cast<int16_t>(round_number + 1))))
                ++round_number;
            prepare_round();
            return key == KEY_ESCAPE ? 0 : 1;
        }
        show_room(current_room);
        enter_room();
        discard_waiting_keys();
        // The paced tick stands in for a pause of busy work.
        uint64_t deadline = platform::clock_us() + tick_length_us();
        room_play_begins();

        while (exit_code == NO_EXIT) {
            platform::pace_tick(deadline);
            // The next tick is timed from the later of the deadline and the present, so lost time
            // is not made up by a burst of short ticks. With 6000 microseconds a tick, a deadline
            // of 100000 met at 103000 is followed by 109000.
            deadline = std::max(deadline, platform::clock_us()) + tick_length_us();
            if (current_key < 0) move_player('5');
            if (kbhit()) {
                current_key = getch();
            } else if (current_key == KEY_ESCAPE) {
                room_play_ends();
                free_creature_trails();
                return 0;
            } else if (current_key >= '1' && current_key <= '9' && current_key != '5') {
                last_direction_key = current_key;
                move_player(current_key);
            } else {
                // A key is stored on one tick and acted on from the next, and a direction repeats
                // until another key comes. Any other key but Escape only interrupts: after '6', a
                // '5' is read on one tick, '6' is restored on the second and moves again on the
                // third.
                current_key = last_direction_key;
            }
            // With a period of 3 the creatures move on ticks 0, 3, 6 and so on. The period must
            // not be 0, and the reset keeps the 16-bit count small.
            if (tick_count % creature_period == 0) {
                update_creatures();
                tick_count = 0;
            }
            item_value = decay_item_value(item_value);
            ++tick_count;
            exit_code = exit_at(player_x, player_y);

            if (item_state == ITEM_NONE) {
                if (count_open_doors(current_room) != 4 && random_below(item_rarity) == 0) {
                    // Values 50 to 999 of the thousand give a door item, 0 to 49 the rarer energy
                    // item.
                    if (random_below(1000) >= 50) {
                        item_door = place_item(current_room, ITEM_KIND_DOOR);
                        item_state = ITEM_DOOR;
                        item_value = ITEM_START_VALUE;
                    } else {
                        item_door = place_item(current_room, ITEM_KIND_ENERGY);
                        item_state = ITEM_ENERGY;
                    }
                    item_born = static_cast<int32_t>(platform::clock_seconds());
                    item_life = static_cast<int16_t>(4 + random_below(item_life_spread));
                }
            } else if (item_touched(player_x, player_y, item_door)) {
                if (item_state == ITEM_DOOR) {
                    trace_event("take %d door %.0f", item_door, static_cast<double>(item_value));
                    open_door(current_room, item_door);
                    add_to_score(item_value);
                    item_value = 0.0f;
                    erase_item(item_door);
                    paint_open_doorways(current_room);
                } else {
                    trace_event("take %d energy 0", item_door);
                    erase_item(item_door);
                    // The refill needs the whole gauge drawn again, because update_energy_gauge
                    // only blacks columns out and cannot bring them back.
                    energy = FULL_ENERGY;
                    draw_energy_gauge();
                }
                item_state = ITEM_NONE;
            } else if (platform::clock_seconds() - item_born > item_life) {
                trace_event("expire %d", item_door);
                erase_item(item_door);
                item_state = ITEM_NONE;
            }

            // Tested after the items, so an energy item touched on the tick that used up the
            // energy still saves the player.
            if (energy <= 0) {
                trace_event("dead %.0f", static_cast<double>(score));
                room_play_ends();
                const int key = show_death_message(score) & 0xFF;
                // Cleared only after the message has shown it. The goal branch leaves the score
                // alone, so it grows from round to round.
                score = 0.0f;
                free_creature_trails();
                return key == KEY_ESCAPE ? 0 : 1;
            }
        }
        room_play_ends();
        // Leave the room through the exit.
        item_state = ITEM_NONE;
        free_creature_trails();
        current_room = next_room(current_room, exit_code);
        trace_event("exit %d %d", exit_code, current_room);
        // Exits are kept from the rounds before, so one may lead to a room
        // that this round's maze cannot hold: only its goal may lie beyond
        // the door table.
        if (current_room != goal_room && (current_room < 0 || current_room >= ROOM_LIMIT))
            maze_data_out_of_range();
    }
}
