#include "game/frontend/name.h"

#include <cstdio>
#include <cstring>

char player_names[MAX_PLAYERS][PLAYER_NAME_BYTES];
char lap_name_entry[16];

// The name page is still to come: it takes one empty name, as a player who accepts at once.
i32 Enter_Driver_Names(i32 minimum, i32) {
    if (minimum == 0)
        std::strcpy(lap_name_entry, "Anonymous");
    else
        std::snprintf(player_names[0], sizeof player_names[0], "Player %d", 1);
    return 1;
}
