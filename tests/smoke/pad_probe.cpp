// For the pad and signal smoke tests: opens the game window and reads the pad once a frame, as the
// game's screens do, until the cross button (Z in the initial key map) is held; then exits with 0.
// The joystick is set up as well: without one (or with one that stops answering) the keyboard
// must still work. Gives up with 1 after 20 seconds.
#include "engine/padstuff/p_remap.h"
#include "engine/system/system.h"
#include "host/host.h"

#include <cstdio>
#include <unistd.h>

int main() {
    if (!Init_Application(nullptr)) {
        Close_Application(nullptr, nullptr);
        return 2;
    }
    SetVideoMode(320, 240, 8);
    Init_Controller();
    Setup_Joystick();
    use_joystick = 1;
    std::printf("joystick %d\n", joystickID);
    int result = 1;
    u32 start = Host_Get_Ticks();
    while (Host_Get_Ticks() - start < 20000) {
        PutDrawEnv();
        PutDispEnv();
        Read_Controller();
        if (padinfo.direct & PAD_CROSS) {
            result = 0;
            break;
        }
        usleep(5000);
    }
    std::printf("pad %04x\n", padinfo.direct);
    Close_Application(nullptr, nullptr);
    return result;
}
