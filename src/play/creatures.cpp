/*
 * Moves a room's single-pixel creatures directly on the screen, which is both picture and
 * collision map. spawn_creatures puts them on free pixels and builds their trails,
 * update_creatures steps the active ones, and escape_block turns or kills one whose step was
 * refused. The room must be drawn before spawning, since walls are recognised by pixel colour.
 * Trails live on the heap, so free_creature_trails has to run before another spawn overwrites the
 * pointers.
 */
#include "play/creatures.h"

#include <cstdio>
#include <new>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "play/player.h"
#include "play/steering.h"

creature creature_table[CREATURE_COUNT] = {};
int16_t creature_count = 0;

namespace {

bool is_wanderer(const creature& c) { return c.kind <= 25; }
bool is_chaser(const creature& c) { return c.kind > 25 && c.kind < 75; }

point_node* new_point(int16_t x, int16_t y) {
    point_node* point = new (std::nothrow) point_node{x, y, nullptr, nullptr};
    if (!point) fatal_error("LEVELS - not enough heap space");
    return point;
}

// The spawn search below draws until it finds floor; a room without any floor
// in the spawn range would never end it.
void require_open_floor() {
    // Scans the same pixels that random_free_position can draw, so one hit here means its loop can
    // end.
    for (int y = SPAWN_MARGIN; y <= play_max_y - SPAWN_MARGIN; ++y)
        for (int x = SPAWN_MARGIN; x <= play_max_x - SPAWN_MARGIN; ++x)
            if (!is_wall_pixel(x, y)) return;
    char message[96];
    std::snprintf(message, sizeof message, "LEVELS - no open floor in %s", last_room_file);
    fatal_error(message);
}

int16_t counter_clockwise(int16_t d) { return static_cast<int16_t>(d == 0 ? 7 : d - 1); }
int16_t clockwise(int16_t d) { return static_cast<int16_t>(d == 7 ? 0 : d + 1); }

}  // namespace

void random_free_position(int16_t& x, int16_t& y) {
    for (;;) {
        // With play_max_x at 639 this draws 0 to 633 and shifts it to 3 to 636.
        x = static_cast<int16_t>(random_below(play_max_x - 2 * SPAWN_MARGIN + 1) + SPAWN_MARGIN);
        y = static_cast<int16_t>(random_below(play_max_y - 2 * SPAWN_MARGIN + 1) + SPAWN_MARGIN);
        if (!is_wall_pixel(x, y)) return;
    }
}

void spawn_creatures() {
    require_open_floor();
    for (creature& c : creature_table) {
        c.active = 1;
        c.heading = static_cast<int16_t>(random_below(8));
        random_free_position(c.x, c.y);
        c.trail_length = TRAIL_LENGTH;
        c.turn_odds = static_cast<int16_t>(random_below(25));
        c.kind = static_cast<int16_t>(random_below(100));
        if (c.kind <= 25) {
            c.colour = WANDERER_COLOUR;
            // Turns 0..24 into 100..148, so a wanderer changes heading far less often than the
            // other kinds.
            c.turn_odds = static_cast<int16_t>(2 * c.turn_odds + 100);
        } else if (c.kind < 75) {
            c.colour = CHASER_COLOUR;
        } else {
            c.colour = HUNTER_COLOUR;
        }
        c.trail = new_point(0, 0);
        point_list_init(c.trail);
        for (int k = 0; k < TRAIL_LENGTH; ++k)
            point_list_insert_after(c.trail->prev, new_point(c.x, c.y));
    }
    creature_count = CREATURE_COUNT;
}

void update_creatures() {
    for (int i = 0; i < creature_count; ++i) {
        creature& c = creature_table[i];
        // One point goes in and one comes out per update, which keeps the trail's length constant.
        point_node* left = new_point(c.x, c.y);
        point_list_insert_after(c.trail->next, left);
        drop_trail_tail(i);
        // A dead creature's trail is empty, so the calls above add and drop a single point,
        // blacking out the pixel where it died once more.
        if (!c.active) continue;
        if (random_below(c.turn_odds) == 0) {
            if (is_wanderer(c))
                c.heading = random_heading();
            else if (is_chaser(c))
                c.heading = quadrant_heading(i);
            else
                c.heading = slope_heading(i);
        }
        const int16_t old_x = c.x, old_y = c.y;
        step_point(c.heading, c.x, c.y, 0);
        // The range tests come first, so is_wall_pixel is asked only about pixels inside the play
        // area. A refused step is undone, and escape_block then takes the replacement step itself.
        if (!(c.y >= 0 && c.y <= play_max_y && c.x >= 0 && c.x <= play_max_x &&
              !is_wall_pixel(c.x, c.y))) {
            c.x = old_x;
            c.y = old_y;
            escape_block(i);
            if (!c.active) continue;
        }
        putpixel(c.x, c.y, c.colour);
    }
}

void escape_block(int i) {
    creature& c = creature_table[i];
    int blocked[8];
    int sum = 0;
    for (int d = 0; d < 8; ++d) {
        const int nx = c.x + direction_steps[d].dx, ny = c.y + direction_steps[d].dy;
        blocked[d] = (nx < 0 || nx > play_max_x || ny < 0 || ny > play_max_y ||
                      is_wall_pixel(nx, ny))
                         ? 1
                         : 0;
        sum += blocked[d];
    }
    // All eight neighbours are blocked. Past this point at least one is open, which the searches
    // below rely on.
    if (sum > 7) {
        kill_creature(i);
        return;
    }
    const int16_t reverse = static_cast<int16_t>(c.heading >= 4 ? c.heading - 4 : c.heading + 4);
    int16_t h = reverse;
    if (is_wanderer(c)) {
        if (blocked[h])
            for (h = 0; h < 8 && blocked[h]; ++h) {
            }
    } else {
        // Two cursors turning apart: from straight back for a chaser, from the
        // heading for a hunter; the first open direction wins.
        int16_t a = is_chaser(c) ? reverse : c.heading;
        int16_t b = is_chaser(c) ? clockwise(reverse) : c.heading;
        // Each cursor moves before it is tested, so a hunter heading 0 tries 7, 1, 6, 2, 5, 3,
        // then 4. Eight tries take a cursor through every direction, so an open one is found.
        for (int tries = 0; tries < 8; ++tries) {
            a = counter_clockwise(a);
            b = clockwise(b);
            if (!blocked[a]) {
                h = a;
                break;
            }
            if (!blocked[b]) {
                h = b;
                break;
            }
        }
    }
    c.heading = h;
    step_point(c.heading, c.x, c.y, 0);
}

void kill_creature(int i) {
    creature& c = creature_table[i];
    c.active = 0;
    putpixel(c.x, c.y, 0);
    // The sentinel stays allocated because update_creatures still adds points to a dead creature's
    // list.
    for (int k = 0; k < c.trail_length; ++k) drop_trail_tail(i);
}

void drop_trail_tail(int i) {
    point_node* last = point_list_unlink(creature_table[i].trail->prev);
    if (!last) return;
    putpixel(last->x, last->y, 0);
    delete last;
}

void free_creature_trails() {
    for (creature& c : creature_table) {
        if (!c.trail) continue;
        while (!point_list_is_empty(c.trail)) delete point_list_unlink(c.trail->next);
        delete c.trail;
        c.trail = nullptr;
    }
}
