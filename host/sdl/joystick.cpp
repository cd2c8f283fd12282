// Joysticks through SDL's joystick interface. The subsystem starts on first use; device
// indices 0 and 1 stand for joysticks 0 and 1. The x axis is reported on 0..65535.
#include "host/host.h"

#include <SDL.h>

namespace {

int joystick_init = 0; // 0 not tried, 1 running, -1 failed
SDL_Joystick* joysticks[2] = {nullptr, nullptr};

// The open joystick of this id, opened on demand; null when there is none. One that has been
// unplugged is closed and looked for again.
SDL_Joystick* joystick(int id) {
    if (id < 0 || id > 1) return nullptr;
    if (joystick_init == 0) joystick_init = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 ? 1 : -1;
    if (joystick_init < 0) return nullptr;
    SDL_JoystickUpdate();
    SDL_Joystick*& j = joysticks[id];
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && id < SDL_NumJoysticks()) j = SDL_JoystickOpen(id);
    if (j && SDL_JoystickNumAxes(j) < 1) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    return j;
}

uint32_t axis(SDL_Joystick* j, int n) {
    if (SDL_JoystickNumAxes(j) <= n) return 32768;
    return (uint32_t)(SDL_JoystickGetAxis(j, n) + 32768);
}

} // namespace

int Host_Joystick_Position(int id, Host_Joy_State* state) {
    SDL_Joystick* j = joystick(id);
    if (!j) return 0;
    state->x = axis(j, 0);
    state->y = axis(j, 1);
    state->buttons = 0;
    if (SDL_JoystickGetButton(j, 0)) state->buttons |= 1;
    if (SDL_JoystickGetButton(j, 1)) state->buttons |= 2;
    return 1;
}

int Host_Joystick_Caps(int id, Host_Joy_Caps* caps) {
    if (!joystick(id)) return 0;
    *caps = {0, 65535, 0, 65535};
    return 1;
}
