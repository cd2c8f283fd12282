/*
 * Lets a player spell a name by moving a cursor over a grid of characters, for a lap record or for
 * a list of players. Enter_Driver_Names resets the entry and the page for each name, take_name
 * runs the frames, and move_cursor and act_on_cell change the shared cursor and name_typed. After
 * a change show_name rebuilds the printed string, which both the name and its shadow point to. The
 * result goes to lap_name_entry or player_names, where an empty entry is replaced by a default.
 */
#include "game/frontend/name.h"
#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/debug.h"
#include "game/frontend/frontend.h"
#include "game/main.h"
#include "game/racetype.h"

#include <cstdio>
#include <cstring>

char player_names[MAX_PLAYERS][PLAYER_NAME_BYTES];
char lap_name_entry[16];

const i16 name_grid[NAME_GRID_ROWS][NAME_GRID_COLUMNS] = {
    {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'},
    {'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b'},
    {'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'},
    {'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '1', '2', '3', '4'},
    {'5', '6', '7', '8', '9', '0', '!', '?', '-', '.', ',', ' ', NAME_CELL_DELETE, NAME_CELL_END},
};

// Both codes fill all eight characters a name can have and use characters found on the grid. The
// match is exact, so the small b in the second one matters.
const char ending_code[] = "BLOMVAQ?";
const char unlock_code[] = "TEWKbUNJ";

i32 name_row, name_column;
i32 name_length;
char name_typed[NAME_MAX_CHARS + 1];
i32 name_repeat;

// The name as printed: the print codes, then the name (ten spaces before the first letter).
static constexpr i32 NAME_CODES = 8;
static char name_text[NAME_CODES + 10 + 1];

Sprite name_cursor = Page_Sprite(48, 123);
static Sprite name_sprites[2] = {Page_Sprite(32, 120), Page_Sprite(16, 24)};
static Screen_Poly name_polys[4] = {
    {1, "CURSOR", POLY_KEYED, &name_cursor},
    {2, "LETTERS", POLY_PLAIN, &name_sprites[0]},
    {2, "ICHAMP", POLY_PLAIN, &name_sprites[1]},
    {0, nullptr, 0, nullptr},
};

static constexpr CVector GREY = {128, 128, 128, 0};
// Entry 6 is the lap-record heading, or the end of the table in player mode.
static constexpr i32 NAME_HEADING = 6;
static Screen_Text name_texts[8] = {
    Page_Title("%R%JL%T/Name Entry", false),
    Page_Title("%R%JL%T/Name Entry", true),
    {1, 0, GREY, 0, -45, PAGE_Z, 0, name_text},
    {2, 3, GREY, 3, -42, PAGE_Z, 0, name_text},
    Page_Caption("%R%JC%T/Enter your name", false),
    Page_Caption("%R%JC%T/Enter your name", true),
    PAGE_TEXTS_END,
    PAGE_TEXTS_END,
};
static constexpr Screen_Text lap_heading = {1, 5, GREY, 0, -60, PAGE_Z, 0, "%R%JC%T/Fastest Lap"};
static Screen_Line name_lines[3] = {Page_Underline(145, false), Page_Underline(145, true),
                                    PAGE_LINES_END};

static void show_name() {
    // The eight print codes are copied without a terminator; the extra byte of the second copy
    // brings the one from name_typed. Three letters thus take 8 + 3 + 1 = 12 bytes.
    std::memcpy(name_text, "%R%JC%T/", NAME_CODES);
    std::memcpy(name_text + NAME_CODES, name_typed, (size_t)name_length + 1);
}

static void place_cursor() {
    name_cursor.x = (i16)(48 + 16 * name_column);
    name_cursor.y = (i16)(123 + 17 * name_row);
}

static void clear_name() {
    name_length = 0;
    name_typed[0] = 0;
    // Each doubled percent sign prints as one, and %10s of an empty string gives ten spaces: 18
    // characters and the terminator fill name_text exactly.
    std::snprintf(name_text, sizeof name_text, "%%R%%JC%%T/%10s", "");
    name_row = name_column = 0;
    name_repeat = 0;
    place_cursor();
}

// One step of the held direction (the first of left, right, up and down), with wrap-around.
// 1 when the cursor moved.
static i32 move_cursor(u16 held) {
    // take_name has already counted this frame down, so 0 means a fresh press and 1 a repeat that
    // is due. From 20 the count falls to 1 after 19 frames; the step then sets 5, which reaches 1
    // four frames later.
    if (name_repeat > 1) return 0;
    if (held & PAD_LEFT)
        name_column = name_column == 0 ? NAME_GRID_COLUMNS - 1 : name_column - 1;
    else if (held & PAD_RIGHT)
        name_column = name_column == NAME_GRID_COLUMNS - 1 ? 0 : name_column + 1;
    else if (held & PAD_UP)
        name_row = name_row == 0 ? NAME_GRID_ROWS - 1 : name_row - 1;
    else
        name_row = name_row == NAME_GRID_ROWS - 1 ? 0 : name_row + 1;
    // The first step waits 19 frames for the next, each repeat 4.
    name_repeat = name_repeat == 0 ? 20 : 5;
    return 1;
}

// Cross on the cell under the cursor: 1 when the name changed, 2 when it was accepted.
static i32 act_on_cell() {
    i16 cell = name_grid[name_row][name_column];
    // Accepting is tested before the length, so a full name and an empty one can both be accepted.
    if (cell == NAME_CELL_END) return 2;
    if (cell == NAME_CELL_DELETE) {
        // Returning 0 tells take_name that nothing changed, so there is no click or reprint.
        if (name_length == 0) return 0;
        name_typed[--name_length] = 0;
        return 1;
    }
    // The limit keeps the terminator inside name_typed, which has nine bytes for eight characters.
    if (name_length >= NAME_MAX_CHARS) return 0;
    name_typed[name_length++] = (char)cell;
    name_typed[name_length] = 0;
    return 1;
}

// Runs the page until a name is accepted (1) or the page is cancelled (0).
static i32 take_name() {
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        if (name_repeat > 0) name_repeat--;
        const u16 directions = PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN;
        i32 changed = 0;
        // Directions are read as held, cross and triangle as new presses. A held direction takes
        // the frame, so a button pressed during it is passed over.
        if (padinfo.direct & directions) {
            changed = move_cursor(padinfo.direct);
        } else if (padinfo.dirnew & PAD_TRIANGLE) {
            // The slab turns away here on a cancel; an accepted name leaves it to the caller,
            // which may go on to another name.
            Rotate_Slab_Off(nullptr);
            return 0;
        } else if (padinfo.dirnew & PAD_CROSS) {
            Play_Beep_FX();
            changed = act_on_cell();
            if (changed == 2) return 1;
        } else {
            // Without a direction or button the countdown is dropped, so the next press moves at
            // once.
            name_repeat = 0;
        }
        if (changed) {
            Bright_Glow();
            Play_Click_FX();
            place_cursor();
            show_name();
            Setup_Screen_Text(name_texts);
        }
        Option_Draw_Frame();
    }
}

i32 Enter_Driver_Names(i32 minimum, i32 count) {
    const bool lap_record = minimum == 0;
    // Slot k of the player names is written for name k.
    if (count > MAX_PLAYERS) count = MAX_PLAYERS;
    name_texts[NAME_HEADING] = lap_record ? lap_heading : PAGE_TEXTS_END;
    for (i32 k = 0; k < count; k++) {
        clear_name();
        Setup_Screen_Polys(name_polys);
        Setup_Screen_Text(name_texts);
        Setup_Screen_Lines(name_lines);
        // Later names reuse the slab already turned in for the first one.
        if (k == 0) Rotate_Slab_On(nullptr);
        if (!take_name()) return 0;
        if (lap_record) {
            std::snprintf(lap_name_entry, sizeof lap_name_entry, "%s",
                          name_length ? name_typed : "Anonymous");
        } else {
            if (name_length)
                std::snprintf(player_names[k], sizeof player_names[k], "%s", name_typed);
            else
                std::snprintf(player_names[k], sizeof player_names[k], "Player %d", (int)k + 1);
            // Only a name just typed as a player's can be a code.
            if (std::strcmp(player_names[k], ending_code) == 0) Play_Xtro();
            if (std::strcmp(player_names[k], unlock_code) == 0) {
                // The counts cover circuits 0 to 6 and the four bowls, tracks 7 to 10.
                playable_tracks = 7;
                playable_bowls = 4;
            }
        }
        // An empty name beyond the first is not counted: with minimum 1 and names in slots 0 and
        // 1, an empty third returns 2, though slot 2 now reads "Player 3". An empty first name
        // still counts as one player.
        if (name_length == 0 && k >= minimum - 1) {
            Rotate_Slab_Off(nullptr);
            return lap_record || k == 0 ? 1 : k;
        }
    }
    Rotate_Slab_Off(nullptr);
    return lap_record ? 1 : count;
}
