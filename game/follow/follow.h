// Track following: the record that follows one point across the track's cells.
#pragma once

#include "engine/types.h"

struct Strip_Cell;

// Follows one point (a car, a wheel, a body corner, a camera, a flying part) over the track.
struct Follow_Data {
    Vector position;
    Strip_Cell* cell; // current cell, set by Map_Height
    u32 strip;        // offset of the current strip
    u32 last_strip;   // offset of the strip before the last Track_Follow
    i32 lap_position; // of the current strip
    i16 last_y;       // y before the last Map_Height (low 16 bits)
    u16 strip_number;
    u16 row0, row1; // vertex indices of the current cell's two rows
    u8 strip_type;
    i8 column;    // column in the current strip (a computer driver's lane)
    i8 last_move; // last strip move: +1 forward, -1 back, 0 none
};

void Init_Track_Follow_Data();
