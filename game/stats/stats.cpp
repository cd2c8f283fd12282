#include "game/stats/stats.h"

// Lap records are still to come.
void Setup_Vorlak_Times() {}
void Update_Vorlak_Times(i32, i32) {}
