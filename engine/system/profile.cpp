/*
 * Empty bodies that keep no state, so calls may come in any order and a stop always yields 0.
 */
#include "engine/system/profile.h"

void Profile_Init() {}
void Profile_Start(i32) {}
i32 Profile_Stop(i32) {
    return 0;
}
