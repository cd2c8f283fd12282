// The cars' paint in a race level. Every car number owns one CLUT id that holds its eight paint
// kinds side by side, 16 columns each; the textures of the car models, of their damage stages,
// of the doors and of the debris keep each kind's texels in its own columns, so a car is
// repainted by its CLUT id alone. The player's two classes have CLUT ids of their own, and the
// bays under a lost bonnet and boot lid ("ENGINE", "BOOT") one each.
#pragma once

#include "tools/mkdata/car_models.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/textures.h"

constexpr int MK_CARS = 20;
// The racing number of each car.
constexpr int MK_CAR_NUMBERS[MK_CARS] = {1,  0,  7,  13, 17, 35, 37, 40, 42, 47,
                                         50, 52, 53, 64, 66, 69, 77, 82, 88, 99};
constexpr int MK_MODEL_CAR = 18; // number 88: the models' own paint

// CLUT ids: car c has 1 + c; then the player's class sets 3 and 2, the engine and boot bays.
constexpr int MK_CAR_CLUT_FIRST = 1;
constexpr int MK_PLAYER_SET_3_CLUT = 21, MK_PLAYER_SET_2_CLUT = 22;
constexpr int MK_ENGINE_CLUT = 23, MK_BOOT_BAY_CLUT = 24;
constexpr int MK_PAINT_CLUTS_END = 25;

// Paint kinds in the order of the engine's CLUT table: B, A, D, C, E, small B, small A, door.
// B, A, the small ones and the doors are the car's colour, D a dark trim, C its contrast and E
// the glass. Within a kind, entries 1..10 are its shades from dark to bright and 11..15 the
// same details for every car: black, dark grey, white, lamp and tail lamp.
constexpr int MK_PAINT_KINDS = 8;
constexpr int MK_PAINT_COLUMN = 16; // kind k's texels are 16 k .. 16 k + 15
enum Mk_Paint_Entry {
    MK_PAINT_BLACK = 11,
    MK_PAINT_DARK,
    MK_PAINT_WHITE,
    MK_PAINT_LAMP,
    MK_PAINT_TAIL
};

// Appends CLUT ids 1 .. MK_PAINT_CLUTS_END - 1 to cluts, which holds id 0 alone.
void Mk_Car_Cluts(const Palette& pal, std::vector<Clut>* cluts);

// The car textures: panel stages, doors of every number and one swatch per paint kind.
void Mk_Car_Images(std::vector<Texture_Image>* images);

// Once packed: the sprites the car paint, doors, panels and debris look up.
std::string Mk_Car_Sprites(const std::vector<Texture_Image>& images,
                           std::vector<Sprite_Entry>* sprites);

// The three car models and the detached bonnet and boot lid, built on the placed pictures with
// the texture definitions they use appended to defs.
struct Mk_Car_Skins {
    Shape_Desc model[3], bonnet, boot;
    int clut = 0; // the models' own paint: car number 88
};
std::string Mk_Car_Skin_Set(const std::vector<Texture_Image>& images,
                            std::vector<Texture_Def_Desc>* defs, Mk_Car_Skins* skins);

// The detached bonnet (16 triangles and 4 quads, lit text) and boot lid (6 quads) as large as
// the model's, centred on the points they are launched from; each face shows its own part of
// the panel's picture at rect, whose definitions are appended to defs.
Shape_Desc Mk_Bonnet_Part(const Mk_Car_Skin::Rect& rect, int clut,
                          std::vector<Texture_Def_Desc>* defs);
Shape_Desc Mk_Boot_Part(const Mk_Car_Skin::Rect& rect, int clut,
                        std::vector<Texture_Def_Desc>* defs);
