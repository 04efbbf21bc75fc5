// Kept apart from the window driver: the X headers define names (None,
// True, Status, ...) that would clash there.
#include "drivers/display_fd.h"

#include <SDL.h>
#include <SDL_syswm.h>

int display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}
