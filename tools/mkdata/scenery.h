// The scenery of the race levels (level data slot 0): numbered blocks of up to 32 objects, on
// the circuits LZSS streams loaded and released by the block bytes of the strips, in the bowls
// plain blocks used in place. The circuit layouts are checked by simulating the game's start-up
// load and its streaming along every path.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"
#include "tools/mkdata/tracks.h"

// Texture definition numbers of the scenery's pictures.
struct Mk_Scenery_Textures {
    int asphalt, kerb, line, grass, wall, tree, building, stand, roof, concrete, rail;
    // Loose verge with a kerb along its top rows, and along its bottom rows.
    int verge, verge_low;
};

// A sprite shown on a scenery face: its texture definition and CLUT id.
struct Mk_Face_Picture {
    int texture, clut;
};

// The pictures the scenery's faces use, to be packed with the level's textures.
std::vector<Texture_Image> Mk_Scenery_Images(const Palette& pal);
// The verges' pictures: VERGE with its kerb along the top rows, VERGEB along the bottom rows.
std::vector<Texture_Image> Mk_Verge_Images(const Palette& pal);

constexpr int MK_SCENERY_SLOTS = 14;
constexpr int MK_BLOCK_BYTES = 16384;
constexpr int MK_BLOCK_OBJECTS = 32;
// Reach of the view from the camera car's strip: an object of radius r is drawn while its
// depth is within the farthest draw distance plus r, and the view's side planes reach out at
// 45 degrees; then the eye's distance from the camera car and a margin.
inline double Mk_View_Reach(int r) {
    return 1.4143 * (32768 + r) + 1.5 * r + 2500;
}

struct Mk_Scenery_Stats {
    int blocks = 0, objects = 0, faces = 0, resident_max = 0;
};

// Builds slot 0 of a circuit and sets the strips' block bytes; refuses a layout with which the
// game's start-up or its streaming would leave a needed block out. grid: the strip indices the
// camera car may start on. extra: the animated sprites, shown on faces beside the road.
std::string Mk_Circuit_Scenery(int level, Mk_Track* track, const std::vector<int>& grid,
                               const Mk_Scenery_Textures& t,
                               const std::vector<Mk_Face_Picture>& extra, int texture_defs,
                               int clut_ids, Bytes* slot0, Mk_Scenery_Stats* stats);
// Slot 0 of a bowl: floor, wall segments and stands in blocks used in place.
std::string Mk_Bowl_Scenery(int level, const Mk_Scenery_Textures& t,
                            const std::vector<Mk_Face_Picture>& extra, int texture_defs,
                            int clut_ids, Bytes* slot0, Mk_Scenery_Stats* stats);
