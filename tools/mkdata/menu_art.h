// The menu pictures of level 0: the title menu's icons (each with a pressed form), logo, rings
// and red cross, the quit dialog, the CD player's buttons, the loading page with its track
// pictures, and the menu board's faces.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"

struct Menu_Sprite {
    std::string name;  // the sprite name the game looks up
    std::string image; // the texture image it shows
};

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

// An icon and its pressed form, w x h, appended to images in that order: a framed tile in the
// colour with its label (and the title icons' pictogram when the name is one of theirs).
void Menu_Icon_Pair(const Palette& pal, const char* name, const char* pressed, const char* label,
                    Rgb colour, int w, int h, std::vector<Texture_Image>* images,
                    std::vector<Menu_Sprite>* sprites);
