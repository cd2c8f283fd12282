// Name entry: the players' names and the lap-record name.
#pragma once

#include "engine/types.h"

constexpr i32 MAX_PLAYERS = 10;
constexpr i32 PLAYER_NAME_BYTES = 12; // up to 8 characters and the terminator

// Slot k holds the name of player k + 1; saved in the game record.
extern char player_names[MAX_PLAYERS][PLAYER_NAME_BYTES];
// The name typed for a new lap record.
extern char lap_name_entry[16];

// Asks for up to count names (minimum 0: the lap-record name); 0 when cancelled, else the
// number of names taken.
i32 Enter_Driver_Names(i32 minimum, i32 count);
