// Console keyboard: a buffer of 16 keystrokes, extended keys as 0 and a scan
// code, one pushed-back character.
#pragma once

constexpr int KEY_BUFFER_SIZE = 16;

// Scan codes of the extended keys.
constexpr int SCAN_F1 = 59;   // F1..F10 are 59..68
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PGUP = 73;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PGDN = 81;
constexpr int SCAN_INS = 82;
constexpr int SCAN_DEL = 83;

// Nonzero when a keystroke (or the second character of an extended key) waits.
// Applies what has become due, may wait up to 1 ms, and acts on an orderly end
// request: the handler may end the program by unwinding out of kbhit, so a
// caller holds nothing that only a return would release.
int kbhit();
// The pushed-back character, else the next character; waits for one, testing
// with kbhit, so it may unwind as kbhit does.
int getch();
// Pushes one character back; a second push replaces the first.
void ungetch(int character);

// Feeding the buffer (drivers and scripts). A keystroke that finds the buffer
// full is dropped; the result says whether it was taken.
bool push_key(unsigned char character);
bool push_extended_key(unsigned char scan_code);
// A recorded keystroke (character 0 and a scan code for an extended key):
// while a replay runs, it is the only way into the buffer.
bool push_recorded_key(unsigned char character, unsigned char scan_code);
// Play tells the platform when a round is being played: then the window's
// arrow keys give the keypad digit of the arrows held instead of their
// extended keys.
void set_arrows_steer(bool in_play);
bool arrows_steer();
// Name entry tells the platform while it takes typed text: then the web
// page brings up a phone's keyboard.
void set_text_input(bool taking_text);
bool text_input();
// The keypad digit of a direction of steps dx, dy (-1, 0, 1; y grows
// downwards), as the drivers give arrows and sticks; 0 for no direction.
char direction_digit(int dx, int dy);

// Empties the buffer, the held scan code and the pushed-back character.
void reset_keyboard();
// The same, leaving the pace of polling as it is: for a tool's input source,
// which may run at every poll.
void drop_waiting_keys();
