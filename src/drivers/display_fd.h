// The file descriptor of the window's display connection, for waiting on it.
#pragma once

struct SDL_Window;

// The X connection's descriptor, or -1 where the window is not on X11.
int display_fd(SDL_Window* window);
