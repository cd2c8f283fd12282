#include "game/card/misc.h"

// Saves are still to come: the defaults stay.
void Load_First_Config() {}

// The file manager is still to come: it returns at once.
int CardManager() {
    return 0;
}
