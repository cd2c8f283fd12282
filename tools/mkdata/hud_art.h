// The head-up display's pictures, in slot 3 of every race level: start lights, labels, markers,
// the position pointers and the two digit sheets, drawn in our glyphs.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"

// Appends one picture per sprite, named as the game looks it up. "SMALLNUM" is one texel
// wider than its sprite (121 texels), for the upload.
void Hud_Art(const Palette& pal, std::vector<Texture_Image>* images);
