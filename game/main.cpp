// The program entry: brings the platform up, runs the game and closes everything down.
#include "game/main.h"
#include "engine/system/system.h"
#include "host/host.h"

int WinMain(void* instance, void*, char*, int) {
    if (Init_Application(instance)) {
        // The front end comes here.
    }
    Close_Application(nullptr, nullptr);
    return 1;
}

void Load_Completion_Status(i32) {}

void Init_Front_End() {}
void Loading_Screen_From_Slab(League_Driver*) {}
void Loading_Screen_To_Slab() {}
i32 Setup_Pad(i32) {
    return 0;
}
i32 Run_Selection() {
    return 0;
}
i32 DemoMode() {
    return 0;
}
