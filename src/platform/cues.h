// What the game tells beyond its trace, for output only: cues for the sound
// of what happens (a wall bump, a creature touch, the energy, a key of name
// entry, the title's eyes), which the observer hears, and where the player
// is, which a driver may show in its title. Neither changes play: they are
// told, never asked.
#pragma once
#include <cstdint>
#include <string>

enum class game_cue : uint8_t {
    bump,        // the player's step was refused by a wall
    touch,       // a creature's step ended on the player
    energy,      // the energy as the gauge now shows it, in percent of full
    name_key,    // a key of name entry did something (a NAME_KEY_ value)
    title_eyes,  // a frame of the title's animation was put (the frame)
};

constexpr int NAME_KEY_TYPED = 0;   // a character added to the name
constexpr int NAME_KEY_ERASED = 1;  // Backspace
constexpr int NAME_KEY_FULL = 2;    // a character into the full name's last place

// Tells the observer of a cue, at the platform's clock (never a reading of
// the game's, so a recording is the same whoever hears it).
void tell_cue(game_cue cue, int value = 0);

// Where the player is, as a line such as "round 2 - Garden Room" while a
// room is played, and empty elsewhere.
void tell_place(const char* text);
// For a driver: true once after the place changed, with the new one.
bool take_place_change(std::string& text);
