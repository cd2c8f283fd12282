/*
 * Asks for a key for each of five racing actions in turn and stores the new map if the player
 * accepts it. Select_Keyboard copies game_padmap to key_working_map, and each key found by
 * Read_Key goes through Assign_Key, which either refuses it or lets key_step advance.
 * Show_Key_Prompts then reprints the list with the keys given so far. Leaving with triangle drops
 * the working copy.
 */
#include "game/frontend/pad.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/system/debug.h"
#include "game/frontend/frontend.h"
#include "game/main.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>

PadMap key_working_map;
i32 key_step;
u8 key_was_down[256];

// Map entries by button: select, start, up, right, down, left, l2, r2, l1, r1, triangle,
// circle, cross, square.
enum Map_Entry {
    MAP_RIGHT = 3,
    MAP_LEFT = 5,
    MAP_L1 = 8,
    MAP_R1 = 9,
    MAP_CROSS = 12,
    MAP_SQUARE = 13
};
static const i32 step_entries[KEY_STEPS] = {MAP_LEFT, MAP_RIGHT, MAP_L1, MAP_CROSS, MAP_SQUARE};
// The entries the redefinition leaves alone: a key given to one of them as well would only
// ever press that button, since a key presses the first button that has it.
static const i32 kept_entries[] = {0, 1, 2, 4, 6, 7, 10, 11};

static const char* const step_prompts[KEY_STEPS] = {
    "%JR%T/Left: ", "%JR%T/Right: ", "%JR%T/Fast Steer:", "%JR%T/Accelerate:", "%JR%T/Brake:"};
static const i16 step_rows[KEY_STEPS] = {-25, -5, 15, 35, 55};

// The page: the control method's panel and title.
static Sprite key_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly key_polys[2] = {
    {2, "ICONTROL", POLY_PLAIN, &key_sprites[0]},
    {0, nullptr, 0, nullptr},
};
static Screen_Text key_texts[3] = {
    Page_Title("%R%JL%T/Control Method", false),
    Page_Title("%R%JL%T/Control Method", true),
    PAGE_TEXTS_END,
};
static Screen_Line key_lines[3] = {Page_Underline(188, false), Page_Underline(188, true),
                                   PAGE_LINES_END};

i32 Read_Key() {
    // The characters serve as virtual-key codes: the percent sign is 0x25, the left arrow, and the
    // apostrophe 0x27, the right arrow.
    static const char allowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 %'";
    for (const char* c = allowed; *c; c++) {
        u8 vk = (u8)*c;
        if (!Host_Key_Down(vk)) {
            key_was_down[vk] = 0;
        } else if (!key_was_down[vk]) {
            // The scan stops here and later keys keep their old flags, so of two keys pressed
            // together the second is reported by the next call if still held.
            key_was_down[vk] = 1;
            return vk;
        }
    }
    return 0;
}

// Both searches come before the first write, so a refused key leaves the map untouched. A key
// still held by a later step is accepted, since that step will be given a new one: Left may take
// the old Right key, and Right must then choose another.
i32 Assign_Key(i32 step, i32 key) {
    if (step < 0 || step >= KEY_STEPS || key <= 0 || key > 255) return -1;
    for (i32 s = 0; s < step; s++)
        if (key_working_map.key[step_entries[s]] == key) return -1;
    for (i32 e : kept_entries)
        if (key_working_map.key[e] == key) return -1;
    key_working_map.key[step_entries[step]] = (u8)key;
    // Fast steer is both shoulder buttons.
    if (step_entries[step] == MAP_L1) key_working_map.key[MAP_R1] = (u8)key;
    return step == KEY_STEPS - 1 ? 1 : 0;
}

// The longest result, "%JL%T/Space" or "%JL%T/Right", is 11 characters and the terminator, within
// the 16 bytes.
void Key_Name(char (&buffer)[KEY_NAME_BYTES], i32 key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        std::snprintf(buffer, sizeof buffer, "%%JL%%T/%c", (char)key);
    else if (key == 0x20)
        std::snprintf(buffer, sizeof buffer, "%%JL%%T/Space");
    else if (key == 0x25)
        std::snprintf(buffer, sizeof buffer, "%%JL%%T/Left");
    else if (key == 0x27)
        std::snprintf(buffer, sizeof buffer, "%%JL%%T/Right");
    else
        buffer[0] = 0;
}

void Show_Key_Prompts(i32 step) {
    Setup_Screen_Text(key_texts);
    CVector grey = {128, 128, 128, 0};
    Print_Font(1);
    Print_Ink(&grey);
    Print_Locate(0, -50, 256);
    Print(1, "%JC%T/Press Key For:");
    for (i32 s = 0; s <= step && s < KEY_STEPS; s++) {
        Print_Locate(-5, step_rows[s], 256);
        Print(1, step_prompts[s]);
        // The step being asked for shows its prompt without a key. Step 2 thus prints Left and
        // Right with their keys, then Fast Steer alone.
        if (s >= step) continue;
        char name[KEY_NAME_BYTES];
        Key_Name(name, key_working_map.key[step_entries[s]]);
        Print_Locate(5, step_rows[s], 256);
        Print(1, name);
    }
    if (step >= KEY_STEPS) {
        Print_Locate(0, 80, 256);
        Print(1, "%JC%T/Press RETURN to Accept");
    }
}

i32 Select_Keyboard() {
    Setup_Screen_Polys(key_polys);
    Setup_Screen_Text(key_texts);
    Setup_Screen_Lines(key_lines);
    Rotate_Slab_On(nullptr);
    key_working_map = game_padmap;
    key_step = 0;
    Show_Key_Prompts(key_step);
    // A key held as the page opens is no press.
    Read_Key();
    i32 result = 0;
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        if (padinfo.dirnew & PAD_TRIANGLE) break;
        // After the fifth key no more keys are read; the page waits for cross to accept or
        // triangle to cancel.
        if (key_step == KEY_STEPS) {
            if (padinfo.dirnew & PAD_CROSS) {
                game_padmap = key_working_map;
                pad_option = 0;
                Setup_Pad(0);
                result = 1;
                break;
            }
        } else if (i32 key = Read_Key()) {
            // A refused key leaves key_step as it is, so the same action is asked for again.
            if (Assign_Key(key_step, key) >= 0) Show_Key_Prompts(++key_step);
        }
        Option_Draw_Frame();
    }
    Setup_Screen_Text(key_texts);
    Rotate_Slab_Off(nullptr);
    return result;
}
