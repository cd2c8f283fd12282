// The statistics and information pictures of level 0 (level 15 shares them, with a small
// statistics icon of its own): the icons of the statistics selection and information pages
// with their pressed forms, the page panels and the twenty drivers' portraits.
#pragma once

#include "tools/mkdata/menu_art.h"

// Appends the pictures to images and the sprites that show them to sprites.
std::string Stats_Art(const Palette& pal, std::vector<Texture_Image>* images,
                      std::vector<Menu_Sprite>* sprites);

// A made-up face, w x h, different for every seed: shoulders in a team colour, a head with
// hair and eyes. With keyed set everything around the figure is texel 0 (left out when the
// sprite is drawn keyed); otherwise it stands on a plain backdrop.
Texture_Image Face_Picture(const Palette& pal, const std::string& name, int w, int h, int seed,
                           bool keyed);
