// For the save signal smoke test: opens the game window, starts the card system in the working
// folder and saves one file ("HANGUP"), whose flush to disk is slowed: "saving" is printed and the
// flush waits 1.5 s, so that a signal can arrive while the save is under way. "saved" is printed
// once the save has returned; then frames are presented as the game does, so that the message
// pump takes any signal that ends the program. Gives up with 1 after 20 seconds.
#include "engine/cardsrc/card.h"
#include "engine/system/system.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

// The card's flushes come here before the system's; the flush of the card's temporary file waits
// its 1.5 s in full, a signal or not.
extern "C" int fsync(int fd) {
    char link[64], path[512];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    if (n > 0 && std::strstr(path, "SaveGames.tmp")) {
        std::printf("saving\n");
        std::fflush(stdout);
        timespec left = {1, 500000000};
        while (nanosleep(&left, &left) != 0) {
        }
    }
    return (int)syscall(SYS_fsync, fd);
}

int main() {
    if (!Init_Application(nullptr)) {
        Close_Application(nullptr, nullptr);
        return 2;
    }
    SetVideoMode(320, 240, 8);
    InitCardSystem();
    static u8 data[CARD_BLOCK_SIZE];
    std::memset(data, 0x5A, sizeof data);
    if (!SaveCardFile((char*)"HANGUP", 0, data)) {
        std::printf("not saved\n");
        Close_Application(nullptr, nullptr);
        return 3;
    }
    std::printf("saved\n");
    std::fflush(stdout);
    u32 start = Host_Get_Ticks();
    while (Host_Get_Ticks() - start < 20000) {
        PutDrawEnv();
        PutDispEnv();
        usleep(5000);
    }
    Close_Application(nullptr, nullptr);
    return 1;
}
