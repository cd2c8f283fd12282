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
