// Scratch rounds in temporary folders, for checking, mapping and playing
// what the editor holds before it is saved: a folder of a round's files as
// the editor gives them, the round's artwork linked. Nothing in the round's
// own folder is written.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "authoring/round_check.h"
#include "tool_map.h"

struct scratch_round {
    std::string folder;  // empty when none is made
    std::string home;    // the round's folder
    int16_t round = 0;
    std::map<std::string, std::string> files;  // what the folder holds besides the artwork
};

// Makes the folder with the round's artwork linked; run in the round's
// folder. False with the reason when it cannot be made.
bool make_scratch_round(int16_t round, scratch_round* scratch, std::string* reason);
// Writes the files that differ from what the folder holds and removes those
// no longer given.
bool update_scratch_round(scratch_round& scratch, const std::map<std::string, std::string>& files,
                          std::string* reason);
void remove_scratch_round(scratch_round* scratch);

// The files of a round of one room, to play or check that room alone: the
// room as room 1, the title room as room 0 (the room itself when it is the
// title room), the room again as goal 2, and a maze in which the exits
// given as leading back into the room (`closed`) do so and all others lead
// to the goal.
std::map<std::string, std::string> one_room_files(int16_t round, const std::string& room_text,
                                                  const std::string& title_room_text, const bool closed[4]);
// The room of one_room_files that the check looks at for the room given:
// room 1, or room 0 for the title room.
int16_t one_room_number(int16_t room);

// In the scratch folder, with graphics started and the round's artwork on
// the art page (both pages are drawn on): the round checker's findings,
// with only `drawn_room` looked at on the screen when it is 0 or more; the
// round's map; play from room 1 in the current window, as the game plays,
// until Escape, the goal or the end of energy. After the goal or the end of
// energy the game's message waits for a key and play ends there, never
// going on to the high-score table. Each comes back to the round's folder.
std::vector<round_problem> check_scratch_round(const scratch_round& scratch, int drawn_room);
map_picture map_scratch_round(const scratch_round& scratch);
// Returns how play ended: "dead SCORE", "goal SCORE", or "" for Escape.
std::string play_scratch_round(const scratch_round& scratch);
// What play_scratch_round watches for while it plays: once the trace tells
// that an attempt has ended ("dead" or "goal"), every key is taken as
// Escape, so the message's key wait leaves the round.
void watch_scratch_play(bool on);
