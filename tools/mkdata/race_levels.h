// The race levels (circuits 1..7, bowls 8..11) and the results level 15: the smallest data
// with which a race is set up on every level, level 5 first as the short test circuit.
#pragma once

#include "tools/mkdata/archive.h"
#include "tools/mkdata/manifest.h"

// Strips of the closed main line of each circuit (index = level; 0 for the other levels).
extern const int MK_CIRCUIT_STRIPS[8];
constexpr int MK_BOWL_SIDE = 32;

// The race levels in the order the archive holds them.
extern const int MK_RACE_LEVELS[11];

// Appends the files of levels 1..11 and 15 to files. Returns an empty string, or the rule the
// data would break.
std::string Race_Levels(std::vector<Archive_File>* files, Manifest* manifest);

struct Texture_Image;
// The view of each race level 1..11 (index level - 1) that the menus show as its picture,
// drawn from the level's own data; made once, with the levels.
const std::vector<Texture_Image>& Race_Level_Views();
