// Name entry: the players' names and the lap-record name, typed on a grid of characters; two
// player names are hidden codes.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"

constexpr i32 MAX_PLAYERS = 10;
constexpr i32 PLAYER_NAME_BYTES = 12; // up to 8 characters and the terminator
constexpr i32 NAME_MAX_CHARS = 8;

// Slot k holds the name of player k + 1; saved in the game record.
extern char player_names[MAX_PLAYERS][PLAYER_NAME_BYTES];
// The name typed for a new lap record.
extern char lap_name_entry[16];

// The character grid; a cell holds a character, NAME_CELL_DELETE or NAME_CELL_END.
constexpr i32 NAME_GRID_ROWS = 5, NAME_GRID_COLUMNS = 14;
constexpr i16 NAME_CELL_DELETE = -1, NAME_CELL_END = -2;
extern const i16 name_grid[NAME_GRID_ROWS][NAME_GRID_COLUMNS];

// The cursor's cell, the name typed so far and the held-direction countdown.
extern i32 name_row, name_column;
extern i32 name_length;
extern char name_typed[NAME_MAX_CHARS + 1];
extern i32 name_repeat;
// The cursor sprite, at (48 + 16 x column, 123 + 17 x row).
extern Sprite name_cursor;

// The hidden codes: the first plays the ending and ends the program, the second unlocks every
// circuit and bowl.
extern const char ending_code[];
extern const char unlock_code[];

// Asks for up to count names: minimum 0 the lap-record name, else player names, where an empty
// name ends the entry once minimum - 1 names precede it. 0 when cancelled; else the number of
// names taken (player names), 1 (the lap-record name).
i32 Enter_Driver_Names(i32 minimum, i32 count);
