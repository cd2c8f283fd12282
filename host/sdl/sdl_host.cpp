// The SDL back end: a desktop full-screen window showing the 8-bit back surface through the
// palette, scaled to fit with 4:3 kept; SDL key events as Windows virtual-key codes; the
// periodic timer on a thread of its own.
#include "host/common/mixer.h"
#include "host/common/timer.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int video_open = 0;
int mode_w = 0, mode_h = 0, mode_bits = 0;
int primary = 0;
std::vector<uint8_t> back;
int back_pitch = 0;
int palette_exists = 0;
// Presentation waits for the display's refresh when the renderer can; without that, frames
// are held back to at most 60 a second, so the game keeps the pace it has on a display.
int present_vsync = 0;
std::chrono::steady_clock::time_point next_present;
// A new window is shown active, as the first message it receives says; SDL's drivers without
// a desktop never report focus.
int activation_pending = 0;
uint32_t palette_argb[256];
// Set when the window, the display device, the timer or a game mode could not be had: the
// program then ends with a nonzero status whatever the game returns.
int start_failed = 0;

void set_entries(int first, int count, const Host_Palette_Entry* e) {
    for (int i = 0; i < count; i++)
        palette_argb[first + i] =
            0xFF000000u | ((uint32_t)e[i].red << 16) | ((uint32_t)e[i].green << 8) | e[i].blue;
}

// Windows virtual-key code of an SDL scancode (0 for keys the game never sees).
uint32_t virtual_key(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_KP_0:
        return 0x60;
    case SDL_SCANCODE_RETURN:
        return 0x0D;
    case SDL_SCANCODE_KP_ENTER:
        return 0x0D;
    case SDL_SCANCODE_ESCAPE:
        return 0x1B;
    case SDL_SCANCODE_BACKSPACE:
        return 0x08;
    case SDL_SCANCODE_TAB:
        return 0x09;
    case SDL_SCANCODE_SPACE:
        return 0x20;
    case SDL_SCANCODE_PAGEUP:
        return 0x21;
    case SDL_SCANCODE_PAGEDOWN:
        return 0x22;
    case SDL_SCANCODE_END:
        return 0x23;
    case SDL_SCANCODE_HOME:
        return 0x24;
    case SDL_SCANCODE_LEFT:
        return 0x25;
    case SDL_SCANCODE_UP:
        return 0x26;
    case SDL_SCANCODE_RIGHT:
        return 0x27;
    case SDL_SCANCODE_DOWN:
        return 0x28;
    case SDL_SCANCODE_INSERT:
        return 0x2D;
    case SDL_SCANCODE_DELETE:
        return 0x2E;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return 0x10;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return 0x11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return 0x12;
    case SDL_SCANCODE_PAUSE:
        return 0x13;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x14;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x6A;
    case SDL_SCANCODE_KP_PLUS:
        return 0x6B;
    case SDL_SCANCODE_KP_MINUS:
        return 0x6D;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x6F;
    case SDL_SCANCODE_SEMICOLON:
        return 0xBA;
    case SDL_SCANCODE_EQUALS:
        return 0xBB;
    case SDL_SCANCODE_COMMA:
        return 0xBC;
    case SDL_SCANCODE_MINUS:
        return 0xBD;
    case SDL_SCANCODE_PERIOD:
        return 0xBE;
    case SDL_SCANCODE_SLASH:
        return 0xBF;
    case SDL_SCANCODE_GRAVE:
        return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0xDB;
    case SDL_SCANCODE_BACKSLASH:
        return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0xDD;
    case SDL_SCANCODE_APOSTROPHE:
        return 0xDE;
    default:
        return 0;
    }
}

// The size of the desktop the window is shown on (of the first display before there is one).
void desktop_size(int* w, int* h) {
    SDL_DisplayMode mode;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.w > 0 &&
        mode.h > 0) {
        *w = mode.w;
        *h = mode.h;
    }
}

// Puts the window back over the whole desktop where it has another size or place.
void keep_full_screen() {
    if (!window) return;
    int w = 0, h = 0, x = 0, y = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    dw = w;
    dh = h;
    desktop_size(&dw, &dh);
    SDL_Rect bounds = {0, 0, dw, dh};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
    if (w != dw || h != dh) SDL_SetWindowSize(window, dw, dh);
    if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(window, bounds.x, bounds.y);
}

} // namespace

int Sdl_Start_Failed() {
    return start_failed;
}

SDL_Window* Sdl_Window() {
    return window;
}
SDL_Renderer* Sdl_Renderer() {
    return renderer;
}

// --- window ----------------------------------------------------------------------------------

int Host_Window_Open(const char* title) {
    // SDL's quit request then comes only from SIGTERM and SIGINT, not from closing the window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "arena: cannot start the display: %s\n", SDL_GetError());
        start_failed = 1;
        return 0;
    }
    // The window covers the desktop from the start: without a window manager nothing would
    // make a smaller window full screen.
    int w = 320, h = 240;
    desktop_size(&w, &h);
    window =
        SDL_CreateWindow(title, 0, 0, w, h,
                         SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "arena: cannot create the window: %s\n", SDL_GetError());
        start_failed = 1;
        return 0;
    }
    keep_full_screen();
    activation_pending = 1;
    return 1;
}

void Host_Window_Close() {
    Host_Timer_Stop(Timer_Thread_Running());
    Host_Video_Close();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

int Host_Window_Exists() {
    return window != nullptr;
}

void Host_Show_Cursor(int show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Host_Message_Box(const char* caption, const char* text) {
    std::fprintf(stderr, "%s\n%s\n", caption ? caption : "", text ? text : "");
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "",
                             window);
}

void Host_Exit(int status) {
    if (status == 0 && start_failed) status = 1;
    SDL_Quit();
    std::exit(status);
}

// --- display ---------------------------------------------------------------------------------

int Host_Video_Open() {
    if (!window) return 0;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "arena: no renderer: %s\n", SDL_GetError());
        start_failed = 1;
        return 0;
    }
    SDL_RendererInfo info;
    present_vsync =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    next_present = std::chrono::steady_clock::now();
    video_open = 1;
    return 1;
}

void Host_Video_Close() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    video_open = 0;
}

// A game mode that cannot be set leaves nothing to show: it is reported and counts as a failed
// start. The movie mode has a fallback.
static int mode_failed(int w, int h, int bits) {
    if (bits == 8) {
        std::fprintf(stderr, "arena: cannot set the %dx%d display mode: %s\n", w, h,
                     SDL_GetError());
        start_failed = 1;
    }
    return 0;
}

int Host_Video_Set_Mode(int w, int h, int bits) {
    if (!video_open || (bits != 8 && bits != 16) || w <= 0 || h <= 0)
        return mode_failed(w, h, bits);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    keep_full_screen();
    if (SDL_RenderSetLogicalSize(renderer, w, h) != 0) return mode_failed(w, h, bits);
    if (texture) SDL_DestroyTexture(texture);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return mode_failed(w, h, bits);
    mode_w = w;
    mode_h = h;
    mode_bits = bits;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return 1;
}

int Host_Video_Create_Surfaces() {
    if (mode_bits != 8) return 0;
    back_pitch = mode_w;
    back.assign((size_t)mode_w * mode_h, 0);
    primary = 1;
    return 1;
}

int Host_Video_Release_Primary() {
    primary = 0;
    return 0;
}

int Host_Video_Release_Back() {
    back.clear();
    back.shrink_to_fit();
    return 0;
}

int Host_Video_Lock_Back(uint8_t** pixels, int* pitch) {
    if (back.empty()) return HOST_FAILED;
    *pixels = back.data();
    *pitch = back_pitch;
    return HOST_OK;
}

void Host_Video_Unlock_Back() {}

int Host_Video_Flip() {
    if (!primary || back.empty() || !texture) return HOST_FAILED;
    void* out;
    int out_pitch;
    if (SDL_LockTexture(texture, nullptr, &out, &out_pitch) != 0) return HOST_FAILED;
    for (int y = 0; y < mode_h; y++) {
        const uint8_t* src = &back[(size_t)y * back_pitch];
        uint32_t* dst = (uint32_t*)((uint8_t*)out + (size_t)y * out_pitch);
        for (int x = 0; x < mode_w; x++)
            dst[x] = palette_argb[src[x]];
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    if (!present_vsync) {
        const auto period = std::chrono::nanoseconds(1000000000 / 60);
        auto now = std::chrono::steady_clock::now();
        if (now < next_present) {
            std::this_thread::sleep_until(next_present);
            next_present += period;
        } else {
            // Late: the next frame is due a whole period from now.
            next_present = now + period;
        }
    }
    SDL_RenderPresent(renderer);
    return HOST_OK;
}

int Host_Video_Restore_Primary() {
    return HOST_OK;
}

int Host_Palette_Create(const Host_Palette_Entry entries[256]) {
    set_entries(0, 256, entries);
    palette_exists = 1;
    return 1;
}

int Host_Palette_Set_Entries(int first, int count, const Host_Palette_Entry* entries) {
    if (!palette_exists || first < 0 || count < 0 || first + count > 256) return 0;
    set_entries(first, count, entries);
    return 1;
}

int Host_Palette_Release() {
    palette_exists = 0;
    return 0;
}

// --- events ----------------------------------------------------------------------------------

// SDL's keyboard state, brought up to date by each poll of the event queue.
int Host_Key_Down(uint32_t vk) {
    int n = 0;
    const Uint8* state = SDL_GetKeyboardState(&n);
    if (!state || vk == 0) return 0;
    for (int sc = 0; sc < n; sc++)
        if (state[sc] && virtual_key((SDL_Scancode)sc) == vk) return 1;
    return 0;
}

int Host_Poll_Event(Host_Event* event) {
    Sdl_Movie_Update();
    if (Sdl_Take_Hangup()) {
        event->type = HOST_EVENT_END_SESSION;
        event->value = 0;
        event->flags = 0;
        return 1;
    }
    if (activation_pending && window) {
        activation_pending = 0;
        Mixer_Set_Active(1);
        event->type = HOST_EVENT_ACTIVATE;
        event->value = 1;
        event->flags = 0;
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        event->value = 0;
        event->flags = 0;
        switch (e.type) {
        case SDL_QUIT:
            event->type = HOST_EVENT_END_SESSION;
            return 1;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                event->type = HOST_EVENT_ACTIVATE;
                event->value = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                Mixer_Set_Active((int)event->value);
                return 1;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event->type = HOST_EVENT_CLOSE;
                return 1;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint32_t vk = virtual_key(e.key.keysym.scancode);
            if (!vk) break;
            int down = e.type == SDL_KEYDOWN;
            int alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // The window-message flag word: repeat count, scan code, context, previous state,
            // transition.
            uint32_t flags = 1u | (((uint32_t)e.key.keysym.scancode & 0xFF) << 16);
            if (alt) flags |= 1u << 29;
            if (!down || e.key.repeat) flags |= 1u << 30;
            if (!down) flags |= 1u << 31;
            if (alt || vk == 0x12)
                event->type = down ? HOST_EVENT_SYSKEY_DOWN : HOST_EVENT_SYSKEY_UP;
            else
                event->type = down ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP;
            event->value = vk;
            event->flags = (int32_t)flags;
            return 1;
        }
        default:
            if (e.type == Sdl_Movie_Done_Event()) {
                event->type = HOST_EVENT_MOVIE_DONE;
                return 1;
            }
            break;
        }
    }
    return 0;
}

void Host_Wait_Event() {
    // A movie needs the main thread back when its next picture is due.
    int ms = Sdl_Movie_Wait_Ms();
    if (ms >= 0) {
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    // A signal does not wake SDL's wait: the one that ends the game is looked for every tenth
    // of a second.
    while (!Sdl_Hangup_Pending() && !SDL_WaitEventTimeout(nullptr, 100)) {
    }
}

uint32_t Sdl_Movie_Done_Event() {
    static uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// --- time ------------------------------------------------------------------------------------

uint32_t Host_Get_Ticks() {
    // The race loop busy-waits on this count: give the processor away while it does.
    std::this_thread::yield();
    return SDL_GetTicks();
}

uint32_t Host_Timer_Start(uint32_t period_ms, void (*proc)()) {
    uint32_t id = Timer_Thread_Start(period_ms, proc);
    if (!id) {
        std::fprintf(stderr, "arena: cannot start the timer\n");
        start_failed = 1;
    }
    return id;
}

void Host_Timer_Stop(uint32_t id) {
    Timer_Thread_Stop(id);
}
