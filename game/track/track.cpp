/*
 * Goes through the cars on circuit levels and calls, through a table indexed by the strip's
 * trigger byte, the pit function for each car that just changed strip.
 */
#include "game/track/track.h"
#include "game/follow/follow.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"

void Null_Trigger(i32) {}

void (*const Strip_Trigger_Table[STRIP_TRIGGERS])(i32) = {
    Null_Trigger, Null_Trigger, Null_Trigger, PitIn, PitOut, Pit_Stop1, Pit_Stop2,
};

void Strip_Trigger_Handler() {
    if (current_level >= FIRST_BOWL_LEVEL) return;
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const Follow_Data& fd = car_fd[i];
        if (fd.last_move != 1 && fd.last_move != -1) continue;
        const u8 t = Strip_At(fd.strip)->trigger;
        if (t < STRIP_TRIGGERS) Strip_Trigger_Table[t](i);
    }
}
