#include "game/handling/barrclsn.h"

i32 Barrier_Collision(i32, i32) {
    return 0;
}
i32 Barrier_Corner_Collision(i32, i32) {
    return 0;
}
