// The end-of-round messages, the continue prompt and the timed key wait.
#pragma once

constexpr int KEY_ESCAPE = 27;
constexpr int KEY_TIMEOUT = 'a';
constexpr int NEXT_ROUND = 99;
constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;

// Seconds of the platform clock since a start reading.
double seconds_since(int start_ticks);

int wait_key_timed();
int show_continue_prompt(int wait);
int show_death_message(float final_score);
int show_goal_message(float final_score);
// Reads and drops every key already waiting.
void discard_waiting_keys();
