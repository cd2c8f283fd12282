// The boot set: what the game needs to start and show its title menu (level 0's textures,
// palette, CLUTs, level data, sprites and fonts, and the two full-screen pictures).
#pragma once

#include "tools/mkdata/archive.h"
#include "tools/mkdata/manifest.h"

// CLUT ids of level 0.
enum Boot_Clut { CLUT_ART = 0, CLUT_FONT = 1, CLUT_FONT_SHADOW = 2, CLUT_FONT_ALT = 3, BOOT_CLUTS };

// Appends the boot set's files to files, in archive order. Returns an empty string, or the
// rule the data would break.
std::string Boot_Set(std::vector<Archive_File>* files, Manifest* manifest);
