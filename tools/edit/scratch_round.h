// A scratch round in a temporary folder, for playing and checking the room
// being edited: the room as room 1, the round's title room as room 0 (the
// edited room too when it is the title room), its artwork linked, and a maze
// whose goal is room 2, behind every exit of room 1 that leads to another
// room in the round's own maze.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "play/round_check.h"

struct scratch_round {
    std::string folder;  // empty when none is made
    std::string home;    // the round's folder
    int16_t round = 0;
    int16_t room = 0;  // the room being edited
};

// `exits` are the room's exits in the round's maze by exit code, -1 where
// the maze does not list the room (every exit then leads on). Run in the
// round's folder. False with the reason when the folder cannot be made.
bool make_scratch_round(int16_t round, int16_t room, const int16_t exits[4],
                        const std::string& room_text, scratch_round* scratch, std::string* reason);
// Writes the room anew into an existing scratch round.
bool update_scratch_room(const scratch_round& scratch, int16_t round, const std::string& room_text,
                         std::string* reason);
void remove_scratch_round(scratch_round* scratch);

// The round checker's findings for the room being edited: room 1 of the
// scratch round, or its title room when the title room is edited. Headless or window graphics must be started; both pages are
// drawn on.
std::vector<round_problem> check_scratch_room(const scratch_round& scratch, int16_t round);
// Plays the scratch round in the current window from room 1, as the game
// would, until Escape, the goal or the end of energy; back in the round's
// folder, with its artwork and maze loaded again. After the goal or the end
// of energy the game's message waits for a key and play ends there, never
// going on to the high-score table.
void play_scratch_round(const scratch_round& scratch, int16_t round);
// What play_scratch_round watches for while it plays: once the trace tells
// that an attempt has ended ("dead" or "goal"), every key is taken as
// Escape, so the message's key wait leaves the round.
void watch_scratch_play(bool on);
