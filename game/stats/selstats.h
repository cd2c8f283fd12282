// The statistics selection page (driver, track and championship statistics) and what the
// statistics viewers and the information page share: the page of three icons in a row, the
// text tables built at run time, and the viewers' loop over a translucent panel.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"
#include "game/frontend/frontend.h"

// The selection page; 0. An option of the information and season pages.
i32 View_Statistics();

// Text cells: the print prefix and a name of at most 16 bytes; a number.
constexpr i32 STATS_NAME_CELL = 8 + 16 + 1;
constexpr i32 STATS_NUMBER_CELL = 8 + 12;
// "%R%JL%T/" and at most the name's size bytes, whether or not they end in a zero.
void Stats_Name_Cell(char* cell, const char* name, i32 size);
// "%R%JL%T/" and the number ("%R%JC%T/" centred).
void Stats_Number_Cell(char* cell, i32 number, bool centred = false);

// A page's texts filled in order; the table ends after the last one added.
struct Text_List {
    Screen_Text* table;
    i32 size;
    i32 count;
    void add(i16 slot, i16 font, i16 x, i16 y, const char* text);
    // The page title at (-104, -96) in font 0 and its shadow at (-101, -93) in font 3.
    void title(const char* text);
    // Four column headings at y and, under them, five rows of four cells from row_y in steps
    // of 12 (all in font 2).
    void columns(const char* const* headers, const i16* header_x, i16 y, const i16* cell_x,
                 i16 row_y, char (*cells)[4][STATS_NAME_CELL]);
};

// A viewer: its tables, its panel, the entry shown and how left and right step through them.
struct Stats_Viewer {
    Screen_Poly* polys;
    Screen_Text* texts;
    Screen_Line* lines;
    i16* panel;     // x, y, w, h of the translucent panel, centre-relative
    i32* index;     // the entry shown
    i32 entries;    // left and right keep index inside 0 .. entries - 1
    bool wrap;      // from one end on to the other, or stop there
    void (*fill)(); // fills the page's texts (and sprite names) for the entry shown
    i32 result;     // returned on triangle
};
// Turns the viewer in and runs it until triangle: a step to another entry glows, clicks and
// reprints the page. Returns the viewer's result.
i32 Run_Stats_Viewer(const Stats_Viewer& v);

// A page of three icons in a row (page points (32, 96), (128, 96), (224, 96)) with the panel
// icon, the ring, a keyed marker (or none), a title and a caption line under the icons.
enum Icon_Row_Sprite {
    ROW_ICONS = 3,
    ROW_PANEL = 3,
    ROW_RING = 4,
    ROW_MARKER = 5,
    ROW_SPRITES = 6
};
struct Icon_Row_Page {
    Sprite sprites[ROW_SPRITES];
    Screen_Poly polys[ROW_SPRITES + 1];
    Screen_Text texts[5]; // 0, 1 the title; 2, 3 the caption
    Screen_Line lines[3];
    Option_Page page;
};
// Builds the page: icons and their pressed forms, the panel's and the marker's sprite names,
// the title and the underline's length; the page opens on option 0 with the standard keys.
void Icon_Row_Setup(Icon_Row_Page* p, const char* const* icons, const char* const* pressed,
                    const char* panel, const char* marker, const char* title, i16 underline,
                    const Screen_Option* options, const Screen_Directions* directions);
// An option's caption under the icons, printed with the page's texts.
void Icon_Row_Caption(Icon_Row_Page* p, const char* caption);
// The ring points of the three options.
extern const i16 icon_row_rings[ROW_ICONS][2];

// The selection page, for tests.
extern Icon_Row_Page stats_select_page;
