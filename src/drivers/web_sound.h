// The web page's sound: the effects played through the page's Web Audio
// (web/page.js), which the browser lets start only after the player's first
// key, click or touch; the page's sound button and what it shows.
#pragma once

// Hears the game's events from now on and tells the page whether sound is on.
void web_sound_start();
void web_sound_stop();
// The page's sound button was pressed.
void web_sound_button();
