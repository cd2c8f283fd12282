#include "game/pause/pause.h"

void Initialise_Pause_Mode() {}
i32 Pause_Mode() {
    return PAUSE_CONTINUE;
}
