// The window's sound: the effects played through an SDL audio device and
// mixed on SDL's audio thread. No device is no error: the game plays
// silently and says so once on standard error.
#pragma once

// Hears the game's events from now on, and opens the device when sound is
// on (else when it is first turned on). Called once the first page is on
// screen, so that opening the device never delays it.
void window_sound_start();
// Closes the device; the game's events are no longer heard.
void window_sound_stop();
