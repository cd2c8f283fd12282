// Level data files: 29 offsets from the file start, then the records they point at, each on
// a 4-byte boundary. Slots left empty point at one shared zero word (an empty table).
#pragma once

#include "tools/mkdata/writers.h"

constexpr int MK_LEVEL_SLOTS = 29;
constexpr int MK_SLOT_TEXTURE_DEFS = 4;

struct Texture_Def_Desc {
    int page = 0;  // texture page 0..31
    int blend = 0; // semi-transparency mode, bits 5-6
    int u[4] = {0, 0, 0, 0}, v[4] = {0, 0, 0, 0};
};
// The texture definition table: count and 12-byte records.
Bytes Texture_Defs_File(const std::vector<Texture_Def_Desc>& defs);
// Corners of the rectangle (u, v, w, h) in the vertex order of a quad seen from its front:
// top-left, bottom-left, top-right, bottom-right.
Texture_Def_Desc Texture_Def_Rect(int page, int u, int v, int w, int h);

Bytes Level_Data_File(const std::vector<Bytes>& slots);
