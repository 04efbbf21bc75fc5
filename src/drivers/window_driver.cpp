// The SDL2 window: page 0 shown through the palette, scaled by whole numbers;
// keys fed to the keyboard buffer as the DOS console gave them.
#include "drivers/window_driver.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "drivers/display_fd.h"
#include "drivers/drivers.h"
#include "drivers/input_policy.h"
#include "drivers/pacing.h"
#include "drivers/present.h"
#include "drivers/window_sound.h"
#include "platform/cues.h"
#include "platform/end_request.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

namespace {

// Reading the display connection costs several system calls; the game polls
// about once a millisecond, so more often gains nothing.
constexpr uint64_t PUMP_INTERVAL_US = 1000;
constexpr int DEFAULT_SCALE_LIMIT = 2;
// Changed rows at most this far apart go to the display as one rectangle.
constexpr int RUN_GAP_ROWS = 16;
constexpr int MAX_SCALE = 8;

SDL_Window* window = nullptr;
bool video_started = false;

// Two ways to the screen. The window surface is plain memory that SDL sends
// to the display itself (shared memory on X11); SDL's renderer, the fallback
// where no surface can be had, draws a texture with the GPU or a software GL.
bool use_surface = false;

SDL_Surface* surface = nullptr;  // owned by the window; taken again after a size change
bool surface_stale = true;
int picture_scale = 1;           // the picture's place in the surface
int picture_x = 0;
int picture_y = 0;
row_colours surface_colours;
uint32_t line[SCREEN_WIDTH * MAX_SCALE];

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The window's picture as last converted; the texture holds the same.
uint32_t pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
uint32_t colours[COLOUR_COUNT];

// The display connection waited on directly, to the microsecond; -1 where
// only SDL's millisecond wait is to be had.
int display_wait_fd = -1;
uint64_t last_pump_us = 0;
// The window needs showing again (exposed, resized, fullscreen toggled).
bool redraw_needed = false;
// The picture lost its contents: convert and send the whole page.
bool full_upload_needed = false;

// Game controllers, opened as SDL finds them (also while the game runs),
// read every CONTROLLER_UPDATE_US.
constexpr int MAX_CONTROLLERS = 8;
constexpr uint64_t CONTROLLER_LOOK_US = 250000;
struct controller {
    SDL_GameController* device = nullptr;
    SDL_JoystickID id = -1;
};
controller controllers[MAX_CONTROLLERS];
bool controllers_started = false;
bool controllers_tried = false;  // since the window opened
uint64_t next_controller_update_us = 0;

// Presents and pumps run on the real clock; controllers on the game's, the
// pacing's.
uint64_t real_now() { return platform::real_clock_us(); }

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

// Takes the window surface (again) and places the picture in it: the largest
// whole scale that fits, centred; a surface smaller than the page shows its
// top left part.
bool take_surface() {
    surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    picture_scale = std::clamp(std::min(surface->w / SCREEN_WIDTH, surface->h / SCREEN_HEIGHT), 1,
                               MAX_SCALE);
    picture_x = std::max(0, (surface->w - SCREEN_WIDTH * picture_scale) / 2);
    picture_y = std::max(0, (surface->h - SCREEN_HEIGHT * picture_scale) / 2);
    surface_stale = false;
    return true;
}

// Converts page row y into the surface, scaled: straight into its first
// surface row, copied to the others. The part of the picture that falls
// outside the surface is left out.
void row_to_surface(const uint8_t* page, int y) {
    const int top = picture_y + y * picture_scale;
    if (top >= surface->h) return;
    const int bottom = std::min(top + picture_scale, surface->h);
    const int width = std::min(SCREEN_WIDTH * picture_scale, surface->w - picture_x);
    const auto row_at = [](int sy) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                           static_cast<std::size_t>(sy) * surface->pitch) +
               picture_x;
    };
    const uint8_t* in = page + static_cast<std::size_t>(y) * SCREEN_WIDTH;
    uint32_t* first = row_at(top);
    if (overlay_shown()) {
        convert_row_scaled(in, surface_colours, 1, line);
        const SDL_PixelFormat* f = surface->format;
        blend_overlay_row(y, line, f->Rshift, f->Gshift, f->Bshift);
        for (int x = SCREEN_WIDTH * picture_scale - 1; x >= 0; --x) line[x] = line[x / picture_scale];
        std::memcpy(first, line, static_cast<std::size_t>(width) * sizeof line[0]);
    } else if (width == SCREEN_WIDTH * picture_scale) {
        convert_row_scaled(in, surface_colours, picture_scale, first);
    } else {
        convert_row_scaled(in, surface_colours, picture_scale, line);
        std::memcpy(first, line, static_cast<std::size_t>(width) * sizeof line[0]);
    }
    for (int sy = top + 1; sy < bottom; ++sy)
        std::memcpy(row_at(sy), first, static_cast<std::size_t>(width) * sizeof line[0]);
}

SDL_Rect surface_rows(int first, int last) {
    const int top = picture_y + first * picture_scale;
    const int height = std::min((last - first + 1) * picture_scale, surface->h - top);
    return {picture_x, top, std::min(SCREEN_WIDTH * picture_scale, surface->w - picture_x), height};
}

// Black around the picture, once for each placement.
void clear_borders() {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = picture_x + SCREEN_WIDTH * picture_scale;
    const int bottom = picture_y + SCREEN_HEIGHT * picture_scale;
    const SDL_Rect borders[4] = {{0, 0, surface->w, picture_y},
                                 {0, bottom, surface->w, surface->h - bottom},
                                 {0, picture_y, picture_x, bottom - picture_y},
                                 {right, picture_y, surface->w - right, bottom - picture_y}};
    for (const SDL_Rect& border : borders)
        if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
}

void present_to_surface(const page_changes& changes) {
    const bool placed_anew = surface_stale || redraw_needed;
    const bool whole = changes.palette || full_upload_needed || placed_anew;
    if (!whole && !changes.any_row) return;
    if (surface_stale && !take_surface()) return;  // tried again at the next change
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const uint8_t* page = page_pixels(0);
    if (whole) {
        const rgb6* registers = palette_registers();
        uint32_t mapped[COLOUR_COUNT];
        for (int i = 0; i < COLOUR_COUNT; ++i)
            mapped[i] = SDL_MapRGB(surface->format, expand_component(registers[i].red),
                                   expand_component(registers[i].green), expand_component(registers[i].blue));
        make_row_colours(mapped, &surface_colours);
        if (placed_anew || full_upload_needed) clear_borders();
        for (int y = 0; y < SCREEN_HEIGHT; ++y) row_to_surface(page, y);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (placed_anew || full_upload_needed) {
            SDL_UpdateWindowSurface(window);
        } else {
            const SDL_Rect picture = surface_rows(0, SCREEN_HEIGHT - 1);
            SDL_UpdateWindowSurfaceRects(window, &picture, 1);
        }
        return;
    }
    // One rectangle per run of changed rows; runs a few rows apart are sent
    // as one (the rows between are unchanged, and sending them costs less
    // than another request to the display).
    SDL_Rect runs[SCREEN_HEIGHT / 2 + 1];
    int run_count = 0;
    int run_first = -1, run_last = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        if (!changes.rows[y]) continue;
        row_to_surface(page, y);
        if (run_first >= 0 && y - run_last > RUN_GAP_ROWS) {
            if (picture_y + run_first * picture_scale < surface->h)
                runs[run_count++] = surface_rows(run_first, run_last);
            run_first = -1;
        }
        if (run_first < 0) run_first = y;
        run_last = y;
    }
    if (run_first >= 0 && picture_y + run_first * picture_scale < surface->h)
        runs[run_count++] = surface_rows(run_first, run_last);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (run_count > 0) SDL_UpdateWindowSurfaceRects(window, runs, run_count);
}

void present_to_renderer(const page_changes& changes) {
    const bool whole = changes.palette || full_upload_needed;
    if (!whole && !changes.any_row && !redraw_needed) return;

    int first = 0, last = -1;
    if (whole) {
        palette_to_argb(palette_registers(), colours);
        convert_rows(page_pixels(0), colours, nullptr, pixels);
        for (int y = 0; y < SCREEN_HEIGHT && overlay_shown(); ++y)
            blend_overlay_row(y, pixels + y * SCREEN_WIDTH, 16, 8, 0);
        last = SCREEN_HEIGHT - 1;
    } else if (changes.any_row) {
        convert_rows(page_pixels(0), colours, changes.rows, pixels);
        for (int y = 0; y < SCREEN_HEIGHT && overlay_shown(); ++y)
            if (changes.rows[y]) blend_overlay_row(y, pixels + y * SCREEN_WIDTH, 16, 8, 0);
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
}

void present_now() {
    page_changes changes;
    take_page_changes(&changes);
    if (take_overlay_change()) full_upload_needed = true;
    if (use_surface)
        present_to_surface(changes);
    else
        present_to_renderer(changes);
    presented_at(real_now());
    redraw_needed = false;
    full_upload_needed = false;
}

// Before anything is drawn the page is black, as the new window already is:
// showing it would only spend the first present's turn.
bool nothing_drawn_yet() {
    if (presented_yet()) return false;
    const rgb6 background = palette_registers()[0];
    if (background.red != 0 || background.green != 0 || background.blue != 0) return false;
    const uint8_t* page = page_pixels(0);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        if (page[i] != 0) return false;
    return true;
}

// Page 0, its palette or the overlay changed, or the window must be drawn
// again. With nothing to show, a wait asks for no present, which would wake
// the next frame for it.
bool something_to_present() {
    return page_changes_waiting() || overlay_change_waiting() || redraw_needed || full_upload_needed;
}

void present_due_changes(bool run_ends) {
    if (nothing_drawn_yet() || !something_to_present() || !present_allowed(real_now(), run_ends)) return;
    present_now();
}

// The keypad digit of a controller's direction: the d-pad, else the left
// stick.
char controller_digit(SDL_GameController* device) {
    const auto pressed = [device](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(device, b) != 0 ? 1 : 0;
    };
    const int dx = pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const int dy = pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) - pressed(SDL_CONTROLLER_BUTTON_DPAD_UP);
    return controller_direction(dx, dy, SDL_GameControllerGetAxis(device, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0,
                                SDL_GameControllerGetAxis(device, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0);
}

int slot_of(const controller& c) { return static_cast<int>(&c - controllers); }

controller* controller_of(SDL_JoystickID id) {
    for (controller& c : controllers)
        if (c.device != nullptr && c.id == id) return &c;
    return nullptr;
}

void open_controller(int device_index) {
    for (controller& c : controllers) {
        if (c.device != nullptr) continue;
        c.device = SDL_GameControllerOpen(device_index);
        if (c.device == nullptr) return;
        c.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.device));
        if (controller_of(c.id) != &c) {  // already open
            SDL_GameControllerClose(c.device);
            c.device = nullptr;
            return;
        }
        take_controller_gone(slot_of(c));
        // Read at its pace from now on.
        next_controller_update_us = 0;
        return;
    }
}

void close_controller(controller& c) {
    SDL_GameControllerClose(c.device);
    take_controller_gone(slot_of(c));
    c = controller{};
}

void update_direction(controller& c) { take_direction(slot_of(c), controller_digit(c.device), platform::now_us()); }

bool any_controller_open() {
    for (const controller& c : controllers)
        if (c.device != nullptr) return true;
    return false;
}

// SDL would read the joysticks and their hot-plug monitor at every pump of
// the display, a thousand times a second in play; a hundred is plenty for
// hands. The events it finds are queued for the next look at the queue.
void update_controllers() {
    if (!controllers_started) return;
    const uint64_t now = platform::now_us();
    if (now < next_controller_update_us) return;
    SDL_GameControllerUpdate();
    // With none open, this only looks for one plugged in (two system calls
    // a look): a few times a second will do.
    next_controller_update_us = now + (any_controller_open() ? CONTROLLER_UPDATE_US : CONTROLLER_LOOK_US);
}

controller_button button_of(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return controller_button::a;
        case SDL_CONTROLLER_BUTTON_B: return controller_button::b;
        case SDL_CONTROLLER_BUTTON_BACK: return controller_button::back;
        case SDL_CONTROLLER_BUTTON_START: return controller_button::start;
        default: return controller_button::other;
    }
}

void on_controller_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open_controller(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller* c = controller_of(event.cdevice.which)) close_controller(*c);
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            const controller_button button = button_of(event.cbutton.button);
            take_button(button);
            if (button != controller_button::other || paused()) return;
        }
            [[fallthrough]];
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: {
            const SDL_JoystickID id =
                event.type == SDL_CONTROLLERAXISMOTION ? event.caxis.which : event.cbutton.which;
            if (controller* c = controller_of(id)) update_direction(*c);
            break;
        }
        default: break;
    }
}

// "Paused" in a 5x7 pixel font, each glyph row's bits from left to right.
constexpr int GLYPH_W = 5, GLYPH_H = 7, PAUSED_ZOOM = 6;
constexpr uint8_t PAUSED_GLYPHS[6][GLYPH_H] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
};

// Whether page pixel x, y lies on the word (1), on its shadow (2), or not (0).
int paused_word_at(int x, int y) {
    constexpr int advance = (GLYPH_W + 1) * PAUSED_ZOOM;
    constexpr int width = 6 * advance - PAUSED_ZOOM;
    constexpr int left = (SCREEN_WIDTH - width) / 2;
    constexpr int top = (SCREEN_HEIGHT - GLYPH_H * PAUSED_ZOOM) / 2;
    const auto on = [&](int px, int py) {
        if (px < left || py < top) return false;
        const int glyph = (px - left) / advance;
        const int gx = (px - left) % advance / PAUSED_ZOOM;
        const int gy = (py - top) / PAUSED_ZOOM;
        return glyph < 6 && gx < GLYPH_W && gy < GLYPH_H &&
               (PAUSED_GLYPHS[glyph][gy] >> (GLYPH_W - 1 - gx) & 1) != 0;
    };
    if (on(x, y)) return 1;
    return on(x - 2, y - 2) ? 2 : 0;
}

// Page 0 at half brightness with the word over it, in the window's colours.
void paused_colours(uint32_t dim[COLOUR_COUNT], uint32_t& white, uint32_t& black) {
    const rgb6* registers = palette_registers();
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const uint8_t r = expand_component(registers[i].red) / 2, g = expand_component(registers[i].green) / 2,
                      b = expand_component(registers[i].blue) / 2;
        dim[i] = use_surface ? SDL_MapRGB(surface->format, r, g, b)
                             : 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    }
    white = use_surface ? SDL_MapRGB(surface->format, 255, 255, 255) : 0xFFFFFFFFu;
    black = use_surface ? SDL_MapRGB(surface->format, 0, 0, 0) : 0xFF000000u;
}

void show_paused_picture() {
    uint32_t dim[COLOUR_COUNT], white, black;
    if (use_surface && surface_stale && !take_surface()) return;
    paused_colours(dim, white, black);
    const uint8_t* page = page_pixels(0);
    uint32_t row[SCREEN_WIDTH];
    if (use_surface && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (use_surface) clear_borders();
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int word = paused_word_at(x, y);
            row[x] = word == 1 ? white : word == 2 ? black : dim[page[y * SCREEN_WIDTH + x] & 15];
        }
        if (!use_surface) {
            std::memcpy(pixels + y * SCREEN_WIDTH, row, sizeof row);
            continue;
        }
        const int top = picture_y + y * picture_scale;
        const int width = std::min(SCREEN_WIDTH * picture_scale, surface->w - picture_x);
        for (int sy = top; sy < std::min(top + picture_scale, surface->h); ++sy) {
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    static_cast<std::size_t>(sy) * surface->pitch) +
                        picture_x;
            for (int sx = 0; sx < width; ++sx) out[sx] = row[sx / picture_scale];
        }
    }
    if (use_surface) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
        return;
    }
    SDL_UpdateTexture(texture, nullptr, pixels, SCREEN_WIDTH * static_cast<int>(sizeof pixels[0]));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// Desktop fullscreen, without a change of video mode. Without a window
// manager nothing would act on SDL's request and the window would keep its
// size while SDL takes it for the desktop's; so the window is first made
// borderless and given the display's bounds itself, and its place and size
// are given back on the way out.
bool fullscreen_now = false;
SDL_Rect windowed_bounds;

void enter_fullscreen() {
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_GetWindowPosition(window, &windowed_bounds.x, &windowed_bounds.y);
    SDL_GetWindowSize(window, &windowed_bounds.w, &windowed_bounds.h);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreen_now = true;
}

void leave_fullscreen() {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_bounds.w, windowed_bounds.h);
    SDL_SetWindowPosition(window, windowed_bounds.x, windowed_bounds.y);
    fullscreen_now = false;
}

void toggle_fullscreen() {
    if (fullscreen_now)
        leave_fullscreen();
    else
        enter_fullscreen();
    surface_stale = true;
    redraw_needed = true;
}

// The policy's name of a key: the keypad's digit keys whatever NumLock says.
policy_key key_of(const SDL_Keysym& key) {
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
        return static_cast<policy_key>(static_cast<int>(policy_key::keypad_0) + 1 + (key.scancode - SDL_SCANCODE_KP_1));
    if (key.scancode == SDL_SCANCODE_KP_0 || key.sym == SDLK_KP_0) return policy_key::keypad_0;
    if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9)
        return static_cast<policy_key>(static_cast<int>(policy_key::keypad_0) + 1 + (key.sym - SDLK_KP_1));
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12)
        return static_cast<policy_key>(static_cast<int>(policy_key::f1) + (key.sym - SDLK_F1));
    switch (key.sym) {
        case SDLK_ESCAPE: return policy_key::escape;
        case SDLK_RETURN: return policy_key::enter;
        case SDLK_KP_ENTER: return policy_key::keypad_enter;
        case SDLK_BACKSPACE: return policy_key::backspace;
        case SDLK_TAB: return policy_key::tab;
        case SDLK_UP: return policy_key::up;
        case SDLK_DOWN: return policy_key::down;
        case SDLK_LEFT: return policy_key::left;
        case SDLK_RIGHT: return policy_key::right;
        case SDLK_HOME: return policy_key::home;
        case SDLK_END: return policy_key::end;
        case SDLK_PAGEUP: return policy_key::page_up;
        case SDLK_PAGEDOWN: return policy_key::page_down;
        case SDLK_INSERT: return policy_key::insert;
        case SDLK_DELETE: return policy_key::del;
        case SDLK_PAUSE: return policy_key::pause;
        default: return policy_key::other;
    }
}

int modifier_bits(Uint16 mod) {
    return (mod & KMOD_SHIFT ? MOD_SHIFT : 0) | (mod & KMOD_CTRL ? MOD_CTRL : 0) |
           (mod & KMOD_ALT ? MOD_ALT : 0);
}

// A mouse event for tools, in page pixels (the renderer gives them already).
void on_mouse(const SDL_Event& event) {
    pointer_event out{POINTER_MOTION, 0, 0, 0, modifier_bits(SDL_GetModState())};
    int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    if (use_surface) {
        x = (x - picture_x + picture_scale * SCREEN_WIDTH) / picture_scale - SCREEN_WIDTH;
        y = (y - picture_y + picture_scale * SCREEN_HEIGHT) / picture_scale - SCREEN_HEIGHT;
    }
    out.x = x;
    out.y = y;
    if (event.type != SDL_MOUSEMOTION) {
        out.kind = event.type == SDL_MOUSEBUTTONDOWN ? POINTER_DOWN : POINTER_UP;
        out.button = event.button.button;
    }
    queue_pointer_event(out);
}

// A key press as the policy takes it. Printable characters come from
// SDL_TEXTINPUT, which already respects Shift, Caps Lock and the layout.
void on_key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    key_press press;
    press.key = key_of(key);
    press.repeat = event.repeat != 0;
    press.mods = modifier_bits(key.mod);
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    press.arrows = (held[SDL_SCANCODE_UP] ? ARROW_UP : 0) | (held[SDL_SCANCODE_DOWN] ? ARROW_DOWN : 0) |
                   (held[SDL_SCANCODE_LEFT] ? ARROW_LEFT : 0) | (held[SDL_SCANCODE_RIGHT] ? ARROW_RIGHT : 0);
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) press.letter = static_cast<char>(key.sym);
    take_key_press(press);
}

void on_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: take_close(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: take_focus_lost(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: take_focus_back(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: surface_stale = true; redraw_needed = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_needed = true; break;
        default: break;
    }
}

void on_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: take_close(); break;
        case SDL_WINDOWEVENT: on_window_event(event.window); break;
        case SDL_KEYDOWN: on_key_down(event.key); break;
        case SDL_TEXTINPUT: take_text(event.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
            if (paused())
                take_click();
            else
                on_mouse(event);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            if (!paused()) on_mouse(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: on_controller_event(event); break;
        case SDL_RENDER_TARGETS_RESET: redraw_needed = true; break;
        case SDL_RENDER_DEVICE_RESET:
            if (renderer == nullptr) break;
            if (texture != nullptr) SDL_DestroyTexture(texture);
            create_texture();
            full_upload_needed = true;
            break;
        default: break;
    }
}

// --- what the input policy asks of the window ---

// Paused, the window shows page 0 dimmed with "Paused" over it (page 0 is
// never touched) and takes clicks, which may resume; then it shows the
// game again.
void show_paused(bool now_paused) {
    if (now_paused) {
        SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
        show_paused_picture();
        return;
    }
    full_upload_needed = true;
    redraw_needed = true;
}

void wait_paused(uint64_t max_us) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(max_us / 1000)) == 0) return;
    do {
        on_event(event);
    } while (paused() && SDL_PollEvent(&event));
    if (paused() && (surface_stale || redraw_needed)) show_paused_picture();
}

// The key or click that resumed is dropped with the text it gives, and a
// direction held through the pause counts as held, not as new.
void after_pause() {
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
    for (controller& c : controllers)
        if (c.device != nullptr) take_held_direction(slot_of(c), controller_digit(c.device));
}


// --- the title ---

// "Nidrel", and where the player is while a room is played.
void show_place_in_title() {
    std::string place;
    if (!take_place_change(place)) return;
    SDL_SetWindowTitle(window, place.empty() ? "Nidrel" : ("Nidrel - " + place).c_str());
}

SDL_Window* create_window(int scale, bool fullscreen) {
    window = SDL_CreateWindow("Nidrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return nullptr;
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH, SCREEN_HEIGHT);
    fullscreen_now = false;
    if (fullscreen) enter_fullscreen();
    return window;
}

// A window whose surface SDL gives as 32-bit memory; where it cannot (no
// such surface on Wayland or KMS), no window stays open.
bool open_with_surface(int scale, bool fullscreen) {
    window = create_window(scale, fullscreen);
    if (window != nullptr && take_surface()) return true;
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

bool open_with_renderer(int scale, bool fullscreen, char* error, int error_size) {
    window = create_window(scale, fullscreen);
    if (window == nullptr) {
        fill_error(error, error_size, "cannot open the window");
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        fill_error(error, error_size, "cannot create a renderer");
        return false;
    }
    if (SDL_RenderSetLogicalSize(renderer, SCREEN_WIDTH, SCREEN_HEIGHT) != 0 ||
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE) != 0 || !create_texture()) {
        fill_error(error, error_size, "cannot set up the renderer");
        return false;
    }
    // Black until the first present of the page.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace

bool window_open(const display_settings& settings, char* error, int error_size) {
    if (window != nullptr) return true;
    int scale = settings.scale;
    const bool fullscreen = settings.fullscreen;
    // The platform layer handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The game takes only printable ASCII, which needs no compose sequences;
    // parsing the locale's compose table would cost about ten milliseconds
    // of every start. A table the user names is still read.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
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
    // SDL would make even the window surface a GL texture; plain memory sent
    // to the display costs a small fraction of that.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    use_surface = !settings.renderer;
    if (use_surface && !open_with_surface(scale, fullscreen)) use_surface = false;
    if (!use_surface && !open_with_renderer(scale, fullscreen, error, error_size)) {
        window_close();
        return false;
    }
    display_wait_fd = display_fd(window);

    // The game reads no mouse; ignored events do not wake window_sleep.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();

    reset_input_policy();
    reset_pacing();
    set_driver_hooks({toggle_fullscreen, nullptr, show_paused, wait_paused, after_pause});
    redraw_needed = false;
    full_upload_needed = true;
    return true;
}

void window_close() {
    window_sound_stop();
    for (controller& c : controllers)
        if (c.device != nullptr) close_controller(c);
    if (controllers_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_started = false;
    controllers_tried = false;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    display_wait_fd = -1;
    surface = nullptr;
    surface_stale = true;
    if (video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        video_started = false;
    }
}

void window_service() {
    window_pump();
    window_present();
}

void window_pump() {
    if (window == nullptr) return;
    const uint64_t now = real_now();
    if (now - last_pump_us >= PUMP_INTERVAL_US) {
        SDL_PumpEvents();
        last_pump_us = now;
    }
    update_controllers();
    // Tools that take the mouse turn its events on.
    const int mouse = pointer_input() ? SDL_ENABLE : SDL_IGNORE;
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        if (SDL_EventState(type, SDL_QUERY) != mouse) SDL_EventState(type, mouse);
    SDL_Event event;
    while (window != nullptr && !pause_requested() &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        on_event(event);
    if (window != nullptr && pause_requested()) run_pause();
    if (window != nullptr) repeat_directions(platform::now_us());
}

void window_present() {
    if (window != nullptr) present_due_changes(false);
    // Finding controllers walks the input devices (tens of milliseconds):
    // done once the first page is on screen, so that it never delays it.
    // Controllers are optional: without the subsystem the keyboard still plays.
    if (window != nullptr && presented_yet() && !controllers_tried) {
        controllers_tried = true;
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        controllers_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        next_controller_update_us = 0;
    }
    // Sound, likewise once the first page is on screen.
    if (window != nullptr && presented_yet()) window_sound_start();
    if (window != nullptr) show_place_in_title();
}

void window_sleep(uint64_t max_us) {
    if (window == nullptr) {
        std::this_thread::sleep_for(std::chrono::microseconds(max_us));
        return;
    }
    uint64_t wait_us = max_us;
    const uint64_t real = real_now();
    if (const uint64_t due = redraw_needed ? next_present_us() : present_wake_us(); due != UINT64_MAX)
        wait_us = std::min(wait_us, due > real ? due - real : 0);
    const uint64_t now = platform::now_us();
    if (const uint64_t repeat = next_direction_repeat_us(); repeat != UINT64_MAX)
        wait_us = std::min(wait_us, repeat > now ? repeat - now : 0);
    // An open controller is read at its own pace: nothing else wakes for it.
    if (any_controller_open())
        wait_us = std::min(wait_us, next_controller_update_us > now ? next_controller_update_us - now : 0);
    if (display_wait_fd >= 0) {
        // Waits exactly until the time given, or until the display has
        // something to say, without SDL's rounding up to whole
        // milliseconds: a tick is not late, and one wake is one wait.
        SDL_PumpEvents();
        if (wait_us > 0 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
            pollfd display = {display_wait_fd, POLLIN, 0};
            const timespec span = {static_cast<time_t>(wait_us / 1000000),
                                   static_cast<long>(wait_us % 1000000) * 1000};
            // A wait that ran out found nothing to read: the pump before it
            // took what there was.
            if (ppoll(&display, 1, &span, nullptr) != 0) SDL_PumpEvents();
        }
    } else {
        const uint64_t ms = std::clamp<uint64_t>((wait_us + 999) / 1000, 1, INT_MAX);
        // Reads the display connection while it waits: counts as a pump.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    }
    last_pump_us = real_now();
}

void window_present_now() {
    if (window != nullptr) present_now();
}

bool window_uses_surface() { return window != nullptr && use_surface; }

namespace {

// The pacing decides: the wait is over at once (the game runs on within the
// frame), or the window presents what the run drew and sleeps.
void wait_until(uint64_t until_us) {
    const wait_plan plan = plan_wait(until_us, real_now());
    if (!plan.sleep) return;
    if (window != nullptr) present_due_changes(true);
    const uint64_t now = real_now();
    window_sleep(plan.wake_us > now ? plan.wake_us - now : 0);
    turn_given(real_now());
}

uint64_t window_now_us() { return paced_clock_us(real_now()); }

}  // namespace

const display_driver window_display = {"window", false,        window_open, window_present, window_pump,
                                       wait_until, window_close, window_now_us};
