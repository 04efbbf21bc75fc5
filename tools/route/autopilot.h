// The autopilot's steering in the room being played, for the tools that play
// the game in process (route and soak): which key takes the player toward
// the next thing worth going for, by the route of fewest ticks under the
// player's own wall rule. It reads the room's walls from the screen and
// keeps what it found until told that they may have changed.
#pragma once
#include <cstdint>
#include <vector>

// A room was entered: its walls, routes and items are not known yet.
void autopilot_enter_room(int room);
// An item was placed in a doorway (a door item or an energy item), or the one
// lying there was taken or expired.
void autopilot_item_placed(int door, bool is_door);
void autopilot_item_gone();
// The room's walls may have changed (an item drawn or erased, a door opened):
// what was read of them is read again when next needed.
void autopilot_forget_walls();
// For a caller that plays the same rooms again and again: the walls now are
// those it named so before (the same room of the same round, say), so that
// the routes found for them serve again; while they are named, each pixel is
// read once until the walls are forgotten. Naming other walls forgets what
// was read of these; 0, at the start, names none and keeps nothing.
void autopilot_walls_named(uint64_t walls);

// The doors of the room that bring the goal room nearer over the maze, or
// when none does every door that leads to a play room; doors found to lie
// out of reach in this room are left out.
std::vector<int> autopilot_goal_doors();
// Whether the door was found to lie out of reach in this room.
bool autopilot_door_unreachable(int door);

// The direction key that steers a player at (x, y), moving by the direction
// key `heading` (0: standing), toward the next goal among `doors`: a door
// item in one of them that is closed, an energy item when the energy is not
// full, an open one to leave through; while there is none, a round of the
// doorways and the start point. Returns `heading` while it holds, 0 when
// there is nothing to steer for or no key to change. `human` steers as a
// person does, keeping off the walls and planning anew from wherever the
// player stands; else it follows one route of fewest ticks while the player
// keeps to it.
char autopilot_key(int x, int y, char heading, const std::vector<int>& doors, bool human);

// The step the player's wall rule allows from (x, y) in direction d, with
// where it leads.
bool autopilot_may_step(int x, int y, int d, int& nx, int& ny);
// The direction key of direction d, and the direction of a key (-1 for 0 or
// a key that is no direction).
char direction_key(int d);
int direction_of_key(char key);
