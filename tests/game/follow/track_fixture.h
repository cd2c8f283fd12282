// Tracks for tests: level data files that hold a track, loaded as the level load and
// Init_Level_Data leave them, then set up by Init_Track_Follow_Data.
#pragma once

#include "game/follow/follow.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/tracks.h"

// A straight track along +z: strip k runs from z = 1000 k to 1000 (k + 1), column c from
// x = 1000 c to 1000 (c + 1), on the plane y = x / 4 + z / 10 (or flat at 0). The last strip
// leads to the first.
Mk_Track Straight_Track(int strips, int width, bool sloped = true);
// The plane of the straight track.
inline i32 Straight_Height(i32 x, i32 z) {
    return x / 4 + z / 10;
}

// A level data file with slots 1 and 2.
Bytes Track_Dat(const Bytes& slot1, const Bytes& slot2);
// A circuit's level data whose vertex table starts where its strip list does: one strip of
// type 0, one cell wide, on vertices 0 to 3, which are the list's own bytes. Vertex 0's y is
// the strip's first four bytes: 256 in the file, -2147483392 once the set-up has written the
// column origin 128, which is 2^31 from vertex 1's y of 256.
inline Bytes Strips_Over_Vertices_Dat() {
    Bytes strips(4 + sizeof(Track_Strip) + sizeof(Strip_Cell), 0);
    strips[4 + offsetof(Track_Strip, width)] = 1;
    strips[4 + offsetof(Track_Strip, unused9) + 4] = 1;
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    slots[1] = strips;
    Bytes dat = Level_Data_File(slots);
    Patch_U32(dat, 2 * 4, Get_U32(dat, 1 * 4));
    return dat;
}
// The generated LEVEL.DAT of a level.
const Bytes& Generated_Dat(int level);

// Puts dat into the level data buffer as the current level's file, as the level load and
// Init_Level_Data leave it; Load_Track_Dat then sets the track up.
void Load_Level_Dat(int level, const Bytes& dat);
void Load_Track_Dat(int level, const Bytes& dat);
void Load_Track(int level, const Mk_Track& track);

// A follow record at the centre of a cell of a circuit, its height mapped.
Follow_Data Follow_At(u32 strip, i32 column);
