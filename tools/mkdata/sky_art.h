// The race picture's own art: a sky box per level (one shape per octant around the camera,
// textured from a vertical gradient) and the sprites of the lens flare and the chequered flag.
#pragma once

#include "tools/mkdata/level_data.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/textures.h"

constexpr int MK_SKY_PIECES = 8;
constexpr int MK_SKY_SIDE = 2500, MK_SKY_FLOOR = -956; // the box: x, z +-2500, y -956..2500
constexpr int MK_SKY_QUADS = 4;                        // quads along each edge of a face

// The gradient image "SKY" of the level, from the zenith down past the horizon.
Texture_Image Mk_Sky_Image(int level, const Palette& pal);
// The texture definitions the sky faces use, cut from the placed image.
std::vector<Texture_Def_Desc> Mk_Sky_Defs(const Texture_Image& sky);
// Sky piece k (0..7): the outer faces of its octant of the box, 4 x 4 textured quads each,
// every face one of the definitions first_def .. first_def + Mk_Sky_Defs().size() - 1.
Shape_Desc Mk_Sky_Piece(int k, int first_def);
// The sprites SUN, FLARE_0 .. FLARE_4, RACE and OVER.
std::vector<Texture_Image> Mk_Presentation_Sprites(const Palette& pal);
