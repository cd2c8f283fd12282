#include "game/handling/carclsn.h"

void Do_Car_Collisions() {}
