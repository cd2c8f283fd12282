// The file manager's pictures: its load, save and delete icons (each with a pressed form), the
// name entry's letter grid, cursor, backspace and accept icons, and the block icon HELMET.
#pragma once

#include "tools/mkdata/menu_art.h"

// Appends the pictures to images and the sprites that show them to sprites (all but HELMET's,
// which the caller puts first).
void Card_Art(const Palette& pal, std::vector<Texture_Image>* images,
              std::vector<Menu_Sprite>* sprites);
