// The menu pictures of level 0: the title menu's icons (each with a pressed form), logo, rings
// and red cross, the quit dialog, the CD player's buttons, the loading page with its track
// pictures, and the menu board's faces.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"

// The sprite files that list a sprite: the menus' (level 0) and the season screens' (level 15)
// share most, and an icon that the two levels' pages ring differently has a picture in each.
enum Sprite_Levels { BOTH_LEVELS, MENU_LEVEL, RESULTS_LEVEL };

struct Menu_Sprite {
    std::string name;  // the sprite name the game looks up
    std::string image; // the texture image it shows
    Sprite_Levels levels = BOTH_LEVELS;
};

// The highlight rings, in texels: the option rings of the pages and the dialogs' answer ring.
struct Icon_Size {
    int w, h;
};
constexpr Icon_Size RING_LARGE = {58, 52}, RING_SMALL = {46, 44}, RING_DIALOG = {24, 20};

// The size of an icon that its ring frames centred when the ring's point stands (dx, dy) page
// units from the icon's: the ring's size and twice the offset, so that the ring stands as far
// past (or inside) the icon on the right and bottom as on the left and top.
constexpr Icon_Size Ringed_Icon(Icon_Size ring, int dx, int dy) {
    return {ring.w + 2 * dx, ring.h + 2 * dy};
}

// Appends the pictures to images and the sprites that show them to sprites; track_views holds
// the view of each race level 1..11 that its track and loading pictures show.
std::string Menu_Art(const Palette& pal, std::vector<Texture_Image>* images,
                     std::vector<Menu_Sprite>* sprites,
                     const std::vector<Texture_Image>& track_views);

// The board of the menu pages: its front picture (BOARD) and the texture of its edges (EDGE).
std::string Menu_Board_Art(const Palette& pal, std::vector<Texture_Image>* images);

struct Shape_Desc;
// The board: a 320 x 256 face at z = -22 (just behind the page plane) and four edges reaching
// 12 deeper, in the menu frame (x right, y down); board and edge are texture definitions.
Shape_Desc Menu_Board_Shape(int board, int edge, int clut);

// An icon and its pressed form of the size, appended to images in that order: a framed tile
// in the colour with its label (and the title icons' pictogram when the name is one of
// theirs). The sprites list them for the levels given; the season screens' own form of an
// icon has a picture of its own.
void Menu_Icon_Pair(const Palette& pal, const char* name, const char* pressed, const char* label,
                    Rgb colour, Icon_Size size, Sprite_Levels levels,
                    std::vector<Texture_Image>* images, std::vector<Menu_Sprite>* sprites);
