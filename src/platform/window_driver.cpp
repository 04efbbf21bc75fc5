// The SDL2 window: page 0 shown through the palette, scaled by whole numbers;
// keys fed to the keyboard buffer as the DOS console gave them.
#include "platform/window_driver.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/runtime.h"
#include "platform/timing.h"

namespace {

// At most about 60 presents a second.
constexpr uint64_t PRESENT_INTERVAL_US = 16667;
// Reading the display connection costs several system calls; the game polls
// about once a millisecond, so more often gains nothing.
constexpr uint64_t PUMP_INTERVAL_US = 1000;
constexpr int DEFAULT_SCALE_LIMIT = 2;
constexpr int MAX_SCALE = 8;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool video_started = false;

// The window's picture as last converted; the texture holds the same.
uint32_t pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
uint32_t colours[COLOUR_COUNT];

bool presented = false;  // since the window opened
uint64_t last_pump_us = 0;
uint64_t last_present_us = 0;
// Set when a service found the present not yet due and so left the page's
// changes untaken; cleared when they are taken.
bool changes_may_wait = false;
// The window needs showing again (exposed, resized, fullscreen toggled).
bool redraw_needed = false;
// The texture lost its contents: convert and upload the whole page.
bool full_upload_needed = false;

// The digit a keypad KEYDOWN just gave; the TEXTINPUT that NumLock produces
// for the same press is dropped.
char keypad_digit_given = 0;

void fill_error(char* error, int error_size, const char* what) {
    if (error != nullptr && error_size > 0)
        std::snprintf(error, static_cast<std::size_t>(error_size), "%s: %s", what, SDL_GetError());
}

int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = DEFAULT_SCALE_LIMIT;
    while (scale > 1 && (SCREEN_WIDTH * scale > usable.w || SCREEN_HEIGHT * scale > usable.h))
        --scale;
    return scale;
}

bool create_texture() {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                SCREEN_WIDTH, SCREEN_HEIGHT);
    return texture != nullptr;
}

void present_due_changes() {
    const uint64_t now = platform::now_us();
    if (presented && now - last_present_us < PRESENT_INTERVAL_US) {
        changes_may_wait = true;
        return;
    }
    page_changes changes;
    take_page_changes(&changes);
    changes_may_wait = false;
    const bool whole = changes.palette || full_upload_needed;
    if (!whole && !changes.any_row && !redraw_needed) return;

    int first = 0, last = -1;
    if (whole) {
        palette_to_argb(palette_registers(), colours);
        convert_rows(page_pixels(0), colours, nullptr, pixels);
        last = SCREEN_HEIGHT - 1;
    } else if (changes.any_row) {
        convert_rows(page_pixels(0), colours, changes.rows, pixels);
        while (first < SCREEN_HEIGHT && !changes.rows[first]) ++first;
        last = SCREEN_HEIGHT - 1;
        while (last >= first && !changes.rows[last]) --last;
    }
    if (last >= first) {
        const SDL_Rect span = {0, first, SCREEN_WIDTH, last - first + 1};
        SDL_UpdateTexture(texture, &span, pixels + first * SCREEN_WIDTH,
                          SCREEN_WIDTH * static_cast<int>(sizeof pixels[0]));
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    presented = true;
    last_present_us = now;
    redraw_needed = false;
    full_upload_needed = false;
}

void toggle_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_needed = true;
}

// '1'..'9' and '0' for the keypad digit keys, whatever NumLock says; else 0.
char keypad_digit(const SDL_Keysym& key) {
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (key.scancode - SDL_SCANCODE_KP_1));
    if (key.scancode == SDL_SCANCODE_KP_0) return '0';
    if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9)
        return static_cast<char>('1' + (key.sym - SDLK_KP_1));
    if (key.sym == SDLK_KP_0) return '0';
    return 0;
}

// Keys without text. Printable characters come from SDL_TEXTINPUT, which
// already respects Shift, Caps Lock and the keyboard layout.
void on_key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    keypad_digit_given = 0;

    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    if ((enter && (key.mod & KMOD_ALT)) || key.sym == SDLK_F11) {
        if (!event.repeat) toggle_fullscreen();
        return;
    }
    if (key.sym == SDLK_F12) {
        if (!event.repeat) write_dated_snapshot();
        return;
    }
    if (const char digit = keypad_digit(key)) {
        push_key(static_cast<unsigned char>(digit));
        keypad_digit_given = digit;
        return;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        push_extended_key(static_cast<unsigned char>(SCAN_F1 + (key.sym - SDLK_F1)));
        return;
    }
    switch (key.sym) {
        case SDLK_ESCAPE: push_key(27); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: push_key(13); break;
        case SDLK_BACKSPACE: push_key(8); break;
        case SDLK_TAB: push_key(9); break;
        case SDLK_UP: push_extended_key(SCAN_UP); break;
        case SDLK_DOWN: push_extended_key(SCAN_DOWN); break;
        case SDLK_LEFT: push_extended_key(SCAN_LEFT); break;
        case SDLK_RIGHT: push_extended_key(SCAN_RIGHT); break;
        case SDLK_HOME: push_extended_key(SCAN_HOME); break;
        case SDLK_END: push_extended_key(SCAN_END); break;
        case SDLK_PAGEUP: push_extended_key(SCAN_PGUP); break;
        case SDLK_PAGEDOWN: push_extended_key(SCAN_PGDN); break;
        case SDLK_INSERT: push_extended_key(SCAN_INS); break;
        case SDLK_DELETE: push_extended_key(SCAN_DEL); break;
        default: break;
    }
}

void on_text(const char* text) {
    const char digit = keypad_digit_given;
    keypad_digit_given = 0;
    if (digit != 0 && text[0] == digit && text[1] == '\0') return;
    // Bytes of multi-byte UTF-8 characters are all 128 or above and are skipped.
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 32 && byte <= 126) push_key(byte);
    }
}

void on_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: request_end(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_needed = true; break;
        default: break;
    }
}

void on_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: request_end(); break;
        case SDL_WINDOWEVENT: on_window_event(event.window); break;
        case SDL_KEYDOWN: on_key_down(event.key); break;
        case SDL_TEXTINPUT: on_text(event.text.text); break;
        case SDL_RENDER_TARGETS_RESET: redraw_needed = true; break;
        case SDL_RENDER_DEVICE_RESET:
            if (texture != nullptr) SDL_DestroyTexture(texture);
            create_texture();
            full_upload_needed = true;
            break;
        default: break;
    }
}

}  // namespace

bool window_open(int scale, bool fullscreen, char* error, int error_size) {
    if (window != nullptr) return true;
    // The platform layer handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fill_error(error, error_size, "cannot start SDL video");
        SDL_Quit();
        return false;
    }
    video_started = true;
    // Without a display SDL falls back to a driver that shows nothing; only
    // take it when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool shows_nothing = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
    if (shows_nothing && (requested == nullptr || std::strstr(requested, driver) == nullptr)) {
        if (error != nullptr && error_size > 0)
            std::snprintf(error, static_cast<std::size_t>(error_size),
                          "no display to open a window on (SDL found only its %s driver)", driver);
        window_close();
        return false;
    }

    if (scale < 1) scale = default_scale();
    scale = std::min(scale, MAX_SCALE);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Nidrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, flags);
    if (window == nullptr) {
        fill_error(error, error_size, "cannot open the window");
        window_close();
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        fill_error(error, error_size, "cannot create a renderer");
        window_close();
        return false;
    }
    if (SDL_RenderSetLogicalSize(renderer, SCREEN_WIDTH, SCREEN_HEIGHT) != 0 ||
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE) != 0 || !create_texture()) {
        fill_error(error, error_size, "cannot set up the renderer");
        window_close();
        return false;
    }
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH, SCREEN_HEIGHT);

    // The game reads no mouse; ignored events do not wake window_sleep.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();

    // Black until the first present of the page.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    presented = false;
    changes_may_wait = false;
    redraw_needed = false;
    full_upload_needed = true;
    keypad_digit_given = 0;
    return true;
}

void window_close() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        video_started = false;
    }
}

bool window_is_open() { return window != nullptr; }

void window_service() {
    if (window == nullptr) return;
    const uint64_t now = platform::now_us();
    if (now - last_pump_us >= PUMP_INTERVAL_US) {
        SDL_PumpEvents();
        last_pump_us = now;
    }
    SDL_Event event;
    while (window != nullptr &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        on_event(event);
    if (window != nullptr) present_due_changes();
}

void window_sleep(uint64_t max_us) {
    if (window == nullptr) return;
    uint64_t wait_us = max_us;
    if (changes_may_wait || redraw_needed) {
        const uint64_t due = last_present_us + PRESENT_INTERVAL_US;
        const uint64_t now = platform::now_us();
        wait_us = std::min(wait_us, due > now ? due - now : 0);
    }
    const uint64_t ms = std::clamp<uint64_t>((wait_us + 999) / 1000, 1, INT_MAX);
    // Reads the display connection while it waits: counts as a pump.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    last_pump_us = platform::now_us();
}
