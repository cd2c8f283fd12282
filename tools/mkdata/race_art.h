// The race's own pictures, in slot 3 of every race level: the pause menu's words and its
// slider bar, drawn in our glyphs, and the damage indicator's outline and zone steps.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"

// Appends one picture per sprite, named as the game looks it up.
void Race_Art(const Palette& pal, std::vector<Texture_Image>* images);
