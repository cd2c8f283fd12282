/*
 * Runs the statistics menu and supplies the parts its viewers share. The menu is a row of three
 * icons driven by Option_Loop; each option opens a viewer, which hands its tables and a fill
 * callback to Run_Stats_Viewer. Text_List builds the text tables, storing pointers to the strings,
 * so a viewer can change what is shown by rewriting its buffers and setting the screen up again.
 */
#include "game/stats/selstats.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/debug.h"
#include "game/stats/champ.h"
#include "game/stats/driver.h"
#include "game/stats/track.h"

#include <cstdio>

static constexpr CVector GREY = {128, 128, 128, 0};

void Stats_Name_Cell(char* cell, const char* name, i32 size) {
    // The precision stops the read after size bytes, so a name field filled to its last byte needs
    // no terminator. A full 16-byte name fits exactly: 8 prefix characters, 16 of name and the
    // zero.
    std::snprintf(cell, STATS_NAME_CELL, "%s%.*s", "%R%JL%T/", (int)size, name);
}

void Stats_Number_Cell(char* cell, i32 number, bool centred) {
    // The longest number, -2147483648, has 11 characters, which with the prefix and the zero fills
    // the 20 bytes.
    std::snprintf(cell, STATS_NUMBER_CELL, "%s%d", centred ? "%R%JC%T/" : "%R%JL%T/", (int)number);
}

void Text_List::add(i16 slot, i16 font, i16 x, i16 y, const char* text) {
    if (count >= size - 1) return; // the last entry stays the end
    table[count++] = {slot, font, GREY, x, y, PAGE_Z, 0, text};
    // The end entry is rewritten after each addition, so the table is properly ended at every
    // stage of filling. Only the text pointer is stored, so the string must live as long as the
    // table is in use.
    table[count] = {0, 0, GREY, 0, 0, 0, 0, nullptr};
}

void Text_List::title(const char* text) {
    add(3, 0, -104, -96, text);
    add(4, 3, -101, -93, text);
}

void Text_List::columns(const char* const* headers, const i16* header_x, i16 y, const i16* cell_x,
                        i16 row_y, char (*cells)[4][STATS_NAME_CELL]) {
    for (i32 c = 0; c < 4; c++)
        add(2, 2, header_x[c], y, headers[c]);
    // The row count is fixed at five, so cells must have at least five rows. With row_y -8 the
    // rows fall at -8, 4, 16, 28 and 40.
    for (i32 r = 0; r < 5; r++)
        for (i32 c = 0; c < 4; c++)
            add(2, 2, cell_x[c], (i16)(row_y + 12 * r), cells[r][c]);
}

i32 Run_Stats_Viewer(const Stats_Viewer& v) {
    // The buffers are filled before the setup calls, which take the names and texts for the first
    // entry from them.
    v.fill();
    Setup_Screen_Polys(v.polys);
    Setup_Screen_Text(v.texts);
    Setup_Screen_Lines(v.lines);
    Rotate_Slab_On(v.panel);
    const i32 last = v.entries - 1;
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        u16 k = padinfo.dirnew;
        // Left wins if both directions arrive together, and triangle is looked at only in a frame
        // without either.
        if (k & (PAD_LEFT | PAD_RIGHT)) {
            i32 n = *v.index + ((k & PAD_LEFT) ? -1 : 1);
            // With 20 entries, right from 19 gives 20, which becomes 0 with wrap and 19 without.
            // In the second case the index is unchanged, so there is no glow, click or reprint.
            if (n < 0) n = v.wrap ? last : 0;
            if (n > last) n = v.wrap ? 0 : last;
            if (n != *v.index) {
                *v.index = n;
                Bright_Glow();
                Play_Click_FX();
                // Polys are set up again as well as texts, because a fill may change a sprite
                // name; the lines stay the same for all entries.
                v.fill();
                Setup_Screen_Polys(v.polys);
                Setup_Screen_Text(v.texts);
            }
        } else if (k & PAD_TRIANGLE) {
            Rotate_Slab_Off(v.panel);
            return v.result;
        }
        Draw_Viewer_Frame(v.panel);
    }
}

// ---- The page of three icons ----

const i16 icon_row_rings[ROW_ICONS][2] = {{32, 94}, {128, 94}, {225, 94}};

// The polys and the option page point into the structure itself, so a page must stay at its
// address after this call.
void Icon_Row_Setup(Icon_Row_Page* p, const char* const* icons, const char* const* pressed,
                    const char* panel, const char* marker, const char* title, i16 underline,
                    const Screen_Option* options, const Screen_Directions* directions) {
    static const i16 icon_x[ROW_ICONS] = {32, 128, 224};
    for (i32 k = 0; k < ROW_ICONS; k++) {
        p->sprites[k] = Page_Sprite(icon_x[k], 96);
        p->polys[k] = {2, icons[k], POLY_PLAIN, &p->sprites[k]};
    }
    p->sprites[ROW_PANEL] = Page_Sprite(16, 24);
    p->polys[ROW_PANEL] = {2, panel, POLY_PLAIN, &p->sprites[ROW_PANEL]};
    p->sprites[ROW_RING] = Page_Sprite(icon_row_rings[0][0], icon_row_rings[0][1], 1);
    p->polys[ROW_RING] = {1, "RING", POLY_HIGHLIGHT, &p->sprites[ROW_RING]};
    // The marker starts far off the screen until it is given a position. Without a marker name its
    // entry stays in the table with a null sprite.
    p->sprites[ROW_MARKER] = Page_Sprite(-1000, -1000);
    p->polys[ROW_MARKER] = {1, marker, POLY_KEYED, marker ? &p->sprites[ROW_MARKER] : nullptr};
    p->polys[ROW_SPRITES] = {0, nullptr, 0, nullptr};

    // Five entries hold the title and its shadow, the caption and its shadow, and the end.
    // Icon_Row_Caption relies on the caption pair being 2 and 3, so the order of these additions
    // matters.
    Text_List t{p->texts, 5, 0};
    t.title(title);
    t.add(3, 1, 0, 91, "");
    t.add(4, 4, 3, 94, "");

    p->lines[0] = {3, 54, 52, underline, 255, 255, 255, 0};
    p->lines[1] = {4, 57, 55, underline, 0, 0, 0, 1};
    p->lines[2] = {-1, 0, 0, 0, 0, 0, 0, 0};

    Option_Page& page = p->page;
    page = Option_Page_Of(p->polys, p->texts, p->lines, options, directions, icons, pressed,
                          &p->sprites[ROW_RING], PAD_LEFT | PAD_RIGHT);
}

void Icon_Row_Caption(Icon_Row_Page* p, const char* caption) {
    p->texts[2].text = p->texts[3].text = caption;
    Setup_Screen_Text(p->texts);
}

// ---- The selection page ----

Icon_Row_Page stats_select_page;

static void Show_Driver_Caption() {
    Icon_Row_Caption(&stats_select_page, "%R%JC%T/View Driver Stats");
}
static void Show_Track_Caption() {
    Icon_Row_Caption(&stats_select_page, "%R%JC%T/View Track Stats");
}
static void Show_Champ_Caption() {
    Icon_Row_Caption(&stats_select_page, "%R%JC%T/View Championship Stats");
}

// The page comes back after every viewer, whatever the viewer returned.
static i32 Driver_Option() {
    View_Driver_Stats();
    return 0;
}
static i32 Track_Option() {
    View_Track_Stats();
    return 0;
}
static i32 Champ_Option() {
    View_Champ_Stats();
    return 0;
}

i32 View_Statistics() {
    static const char* const icons[ROW_ICONS] = {"VIEWDRIV", "VIEWTRAK", "VIEWCHAM"};
    static const char* const pressed[ROW_ICONS] = {"VIEWDRIP", "VIEWTRAP", "VIEWCHAP"};
    static const Screen_Option options[ROW_ICONS] = {
        {0, icon_row_rings[0][0], icon_row_rings[0][1], Show_Driver_Caption, Driver_Option,
         Null_Routine},
        {0, icon_row_rings[1][0], icon_row_rings[1][1], Show_Track_Caption, Track_Option,
         Null_Routine},
        {0, icon_row_rings[2][0], icon_row_rings[2][1], Show_Champ_Caption, Champ_Option,
         Null_Routine},
    };
    // In each row the first and third values are the neighbouring options and the others the
    // option itself. The outer icons name themselves at the ends, so the selection does not wrap.
    static const Screen_Directions directions[ROW_ICONS] = {
        {0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 2, 2}};
    Icon_Row_Setup(&stats_select_page, icons, pressed, "IVIEWSTA", nullptr, "%R%JL%T/Statistics",
                   122, options, directions);
    Option_Loop(&stats_select_page.page);
    return 0;
}
