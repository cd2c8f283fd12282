// The boot set: what the game needs to start and show its title menu (level 0's textures,
// palette, CLUTs, level data, sprites and fonts, and the two full-screen pictures).
#pragma once

#include "tools/mkdata/archive.h"
#include "tools/mkdata/manifest.h"

// CLUT ids of level 0.
// The car page's class colours: the car model is drawn through CLUT_CAR1; each car CLUT maps
// texels 1..15 to shades of its class colour.
enum Boot_Clut {
    CLUT_ART = 0,
    CLUT_FONT = 1,
    CLUT_FONT_SHADOW = 2,
    CLUT_FONT_ALT = 3,
    CLUT_CAR1 = 4, // Rookie
    CLUT_CAR2 = 5, // Pro
    CLUT_CAR3 = 6, // Amateur
    BOOT_CLUTS
};
// The texels of the car model's skin run 1..15.
constexpr int CAR_SKIN_TEXELS = 15;

// Appends the boot set's files to files, in archive order. Returns an empty string, or the
// rule the data would break.
std::string Boot_Set(std::vector<Archive_File>* files, Manifest* manifest);
