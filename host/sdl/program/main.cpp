// The program: hands control to the game's entry. Its result 1 is the game's own ending, status
// 0, unless the program could not start (the reason is already on stderr).
#include "host/host.h"
#include "host/sdl/sdl_host.h"

int main() {
    int result = WinMain(nullptr, nullptr, nullptr, 1);
    return result == 1 && !Sdl_Start_Failed() ? 0 : 1;
}
