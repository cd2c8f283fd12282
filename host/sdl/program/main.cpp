// The program: hands control to the game's entry and returns its status as the exit status.
#include "host/host.h"

int main() {
    return WinMain(nullptr, nullptr, nullptr, 1) == 1 ? 0 : 1;
}
