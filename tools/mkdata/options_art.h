// The pictures of level 0's option pages: the configuration, control-method and volume pages'
// icons, panels, notches, speaker and arrows, and the name page's letter grid, cursor and panel.
#pragma once

#include "tools/mkdata/menu_art.h"

// The letter grid: cell (column c, row r) is 16 x 17 texels at (16 + 16c, 3 + 17r) of the
// picture, the character drawn LETTER_INSET texels in from the cell's corner.
constexpr int LETTERS_W = 256, LETTERS_H = 92;
constexpr int LETTER_CELL_W = 16, LETTER_CELL_H = 17;
constexpr int LETTER_CELL_X = 16, LETTER_CELL_Y = 3;
constexpr int LETTER_INSET_X = 5, LETTER_INSET_Y = 5;
constexpr int LETTER_ROWS = 5, LETTER_COLUMNS = 14;

// The characters of the grid, row by row; '\x7F' marks delete and '\x01' end.
extern const char* const letter_rows[LETTER_ROWS];

// Appends the pictures to images and the sprites that show them to sprites.
std::string Options_Art(const Palette& pal, std::vector<Texture_Image>* images,
                        std::vector<Menu_Sprite>* sprites);
