// Every modal loop of the page draws one frame per pass in the same order: the keys, its own
// dialog sprites straight into the ordering table, the block grid, then the slab page.
#include "game/card/card.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/debug.h"
#include "game/card/misc.h"
#include "game/main.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs the file manager page as nested modal loops over one set of file-scope tables. LoadSave
// sets up the sprites, texts and listing, then picks between the file icon and the delete icon;
// Select_Card_Block moves over the grid and leaves its choice in card_data.highlighted_slot, which
// the load, save and delete steps take as their slot. Those steps open dialogs that loop until
// answered and return a plain result. A changed text takes effect through Setup_Screen_Text, a
// moved dialog sprite through setup_dialog, so changing a table entry alone is not enough.
static constexpr CVector GREY = {128, 128, 128, 0};
static constexpr CVector BLACK = {0, 0, 0, 0};

// These y values suit the screen without the PAL shift. LoadSave rewrites them through page_y on
// entry, so a change here to the icons, panel or ring needs the same change there.
Sprite card_sprites[CARD_SPRITES] = {Page_Sprite(214, 192), Page_Sprite(262, 192),
                                     Page_Sprite(16, 24), Page_Sprite(214, 190, 1)};
// The first two rows must stay the file icon and the delete icon in that order, because LoadSave
// indexes this table with its column, 0 or 1, to swap in the pressed picture. The row of zeros
// ends the table.
Screen_Poly card_polys[CARD_SPRITES + 1] = {
    {4, "MEMLOAD", POLY_PLAIN, &card_sprites[CARD_ICON_FILE]},
    {4, "MEMDEL", POLY_PLAIN, &card_sprites[CARD_ICON_DELETE]},
    {4, "IMEMCARD", POLY_PLAIN, &card_sprites[CARD_PANEL]},
    {3, "RINGS", POLY_HIGHLIGHT, &card_sprites[CARD_RING]},
    {0, nullptr, 0, nullptr},
};
// A text and its shadow sit side by side, the shadow 3 to the right and 3 down, so text_pair can
// set both from the first index. The two dialog lines have no shadow and must stay last:
// Card_Notice prints from the first of them to the end of the table.
Screen_Text card_texts[CARD_TEXTS + 1] = {
    {3, 0, GREY, -104, -96, PAGE_Z, 0, ""}, {4, 3, GREY, -101, -93, PAGE_Z, 0, ""},
    {3, 1, GREY, -120, 91, PAGE_Z, 0, ""},  {4, 4, GREY, -117, 94, PAGE_Z, 0, ""},
    {3, 1, GREY, -120, 70, PAGE_Z, 0, ""},  {4, 4, GREY, -117, 73, PAGE_Z, 0, ""},
    {1, 2, BLACK, 0, -13, PAGE_Z, 0, ""},   {1, 2, BLACK, 0, 7, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
// Set_Card_Titles overwrites the length of the first two lines: 54 under the Load title, 60 under
// Save.
Screen_Line card_lines[3] = {
    {1, 54, 52, 54, 255, 255, 255, 0},
    {2, 57, 55, 54, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

Sprite card_dialog_sprites[CARD_DIALOG_SPRITES];
static const char* const dialog_names[CARD_DIALOG_SPRITES] = {"CARD_ERR", "CARD_YN",  "CARDTICK",
                                                              "CARDCROS", "TICK2",    "BACKSPCE",
                                                              "SMALRING", "CARDTEXT", "CARDCURS"};
// One set of quads for each display buffer, so building a frame does not touch the packets of the
// other one. link_dialog picks the set by buffer_num.
static PrimFT4 dialog_quads[2][CARD_DIALOG_SPRITES];

PrimF4 card_block_backs[2][CARD_BLOCKS];
PrimFT4 card_block_icons[2][CARD_BLOCKS];
u32 card_flash_counter = 0;
i32 card_name_row, card_name_column, card_name_icon;

// The icon's texels, from HELMET; without it the blocks have no icons.
static bool icon_found;
static u16 icon_tpage, icon_clut;
static u8 icon_u, icon_v;

static i32 page_mode;
// Static because card_texts keeps a pointer to the characters, not a copy: the label must outlive
// Show_Slot_Label. The same holds for name_line and show_name.
static char slot_label[64];
static char name_line[40];

static const char* const MEMSAVE_NAMES[2] = {"MEMSAVE", "MEMSAVEP"};
static const char* const MEMLOAD_NAMES[2] = {"MEMLOAD", "MEMLOADP"};
static const char* const MEMDEL_NAMES[2] = {"MEMDEL", "MEMDELP"};

// PAL moves the page down 8 lines. Callers pass the unshifted y, and passing an already shifted
// one would move it twice: 62 becomes 70 on PAL, and 78 if applied again.
static i32 page_y(i32 y) {
    return pal_flag ? y + 8 : y;
}

// Takes the index of the main text, not of its shadow. The pointer is stored as it is, so the
// string must stay alive while the page shows it, and the caller still has to run
// Setup_Screen_Text.
static void text_pair(i32 first, const char* text) {
    card_texts[first].text = card_texts[first + 1].text = text;
}

// ---- The block grid ----

void Setup_Card_Icon() {
    const Sprite_Info* info = Search_For_Sprite("HELMET");
    icon_found = info != nullptr;
    if (!info) return;
    // The sprite's sheet row is split into a texture page and a row within it: ty 300 gives page 1
    // and v 44.
    icon_tpage = (u16)(info->ty / 256);
    icon_clut = (u16)info->cy;
    icon_u = (u8)info->tx;
    icon_v = (u8)(info->ty & 255);
}

// Sets just the primitive codes, once for both buffers. Draw_Card_Blocks fills in corners, colours
// and texture but never the code, so this has to run before the first frame is drawn.
void Init_Card_Prims() {
    for (i32 b = 0; b < 2; b++)
        for (i32 i = 0; i < CARD_BLOCKS; i++) {
            card_block_backs[b][i].code = PRIM_F4;
            card_block_icons[b][i].code = PRIM_FT4;
        }
}

void Draw_Card_Blocks() {
    const i32 S = SCREEN_SCALE;
    // The shade climbs by 20 a frame and wraps below 255: a counter of 240 gives 240, the next,
    // 260, gives 5. The highlighted icon therefore brightens in steps and drops back to dark.
    u8 shade = (u8)(card_flash_counter % 255);
    card_flash_counter += 20;
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        i32 column = i % CARD_GRID_COLUMNS, row = i / CARD_GRID_COLUMNS;
        // Blocks are 16 wide on a pitch of 20, placed before scaling. Block 7 is column 1, row 2,
        // so its corner is at x 152, y 102, or y 110 on PAL, times SCREEN_SCALE.
        i16 x0 = (i16)(S * (132 + 20 * column)), y0 = (i16)(S * page_y(62 + 20 * row));
        i16 x1 = (i16)(x0 + 16 * S), y1 = (i16)(y0 + 16 * S);
        bool lit = card_data.highlighted_slot == i;
        PrimF4* back = &card_block_backs[buffer_num][i];
        back->x0 = x0, back->y0 = y0, back->x1 = x1, back->y1 = y0;
        back->x2 = x0, back->y2 = y1, back->x3 = x1, back->y3 = y1;
        back->r0 = rgb_lookup[lit ? 0x800 : 0x2CD];
        Link_Prim(cdb->ot, otsize, 5, back);
        // An empty slot keeps its background square but gets no icon, and without the HELMET
        // sprite no slot does, so the grid still works as a chooser.
        if (card_data.slots[i].filetype == 0 || !icon_found) continue;
        PrimFT4* icon = &card_block_icons[buffer_num][i];
        icon->x0 = x0, icon->y0 = y0, icon->x1 = x1, icon->y1 = y0;
        icon->x2 = x0, icon->y2 = y1, icon->x3 = x1, icon->y3 = y1;
        icon->u0 = icon_u, icon->v0 = icon_v;
        icon->u1 = (u8)(icon_u + 16), icon->v1 = icon_v;
        icon->u2 = icon_u, icon->v2 = (u8)(icon_v + 16);
        icon->u3 = (u8)(icon_u + 16), icon->v3 = (u8)(icon_v + 16);
        icon->tpage = icon_tpage;
        icon->clut = icon_clut;
        // The shade goes into both buffers' packets, not just the one being linked. 128 is the
        // neutral level at which a texture shows its own colours.
        for (PrimFT4* q : {&card_block_icons[0][i], &card_block_icons[1][i]})
            q->r0 = q->g0 = q->b0 = lit ? shade : 128;
        Link_Prim(cdb->ot, otsize, 4, icon);
    }
}

// ---- Frames ----

static u16 frame_keys() {
    Debug_Stub();
    Double_Buffer();
    Read_Controller();
    return padinfo.dirnew;
}

// Lower slots lie in front. The grid uses 5 for squares and 4 for icons, and the dialogs use 2 for
// the box, 1 for what is on it and 0 for the ring or cursor, so a dialog covers the grid.
static void link_dialog(i32 slot, i32 sprite) {
    Link_Prim(cdb->ot, otsize, slot, &dialog_quads[buffer_num][sprite]);
}

// The grid and the page under whatever the loop linked.
static void draw_frame() {
    Draw_Card_Blocks();
    Option_Draw_Frame();
}

// Rebuilds the sprite's quad for both buffers from card_dialog_sprites. If just one were done, a
// moved ring would jump between its old and new places on alternate frames.
static void setup_dialog(i32 sprite) {
    for (i32 b = 0; b < 2; b++) {
        if (sprite == CARD_DIALOG_LETTERS || sprite == CARD_DIALOG_CURSOR)
            Setup_Sprite_T(&dialog_quads[b][sprite], dialog_names[sprite],
                           &card_dialog_sprites[sprite]);
        else
            Setup_Sprite(&dialog_quads[b][sprite], dialog_names[sprite],
                         &card_dialog_sprites[sprite]);
    }
}

static void place_dialog(i32 sprite, i32 x, i32 y) {
    card_dialog_sprites[sprite].x = (i16)x;
    card_dialog_sprites[sprite].y = (i16)page_y(y);
    setup_dialog(sprite);
}

static void place_dialogs() {
    // Rows follow the order of Card_Dialog_Sprite. Several share a spot because two dialogs reuse
    // the same places: tick and cross for a question, backspace and accept for the name entry, at
    // x 134 and 163.
    static const i16 at[CARD_DIALOG_SPRITES][2] = {{96, 88},   {102, 93},  {134, 122},
                                                   {163, 122}, {163, 122}, {134, 122},
                                                   {163, 122}, {108, 103}, {108, 102}};
    for (i32 k = 0; k < CARD_DIALOG_SPRITES; k++) {
        card_dialog_sprites[k] = Page_Sprite(0, 0, k == CARD_DIALOG_RING);
        place_dialog(k, at[k][0], at[k][1]);
    }
}

// Shows the page for at least the given number of frames and then until cross is released, so the
// press that opened a step is over before the next one starts. A count of 2 also means no beep;
// LoadSave uses it for the second half of its button press.
void Card_Button_Pressed(i32 frames) {
    if (frames != 2) Play_Beep_FX();
    for (i32 shown = 0;; shown++) {
        frame_keys();
        if (!(padinfo.direct & PAD_CROSS) && shown >= frames) return;
        draw_frame();
    }
}

// ---- Titles and labels ----

void Set_Card_Titles(i32 mode, i32 column) {
    const char* action = "%R%JL%T/Load File";
    switch (mode) {
    case CARD_PAGE_SAVE_CONFIG:
        action = "%R%JL%T/Save Configuration";
        break;
    case CARD_PAGE_SAVE_GAME:
        action = "%R%JL%T/Save Game";
        break;
    case CARD_PAGE_SAVE_REPLAY:
        action = "%R%JL%T/Save Replay";
        break;
    default:
        break;
    }
    bool load = mode == CARD_PAGE_LOAD;
    text_pair(CARD_TEXT_TITLE, load ? "%R%JL%T/Load" : "%R%JL%T/Save");
    text_pair(CARD_TEXT_ACTION, column ? "%R%JL%T/Delete File" : action);
    text_pair(CARD_TEXT_LABEL, "");
    // The underline is set to the width of the title word, for the line and its shadow alike.
    card_lines[0].length = card_lines[1].length = load ? 54 : 60;
    Setup_Screen_Text(card_texts);
}

// The slot's name as Print shows it: its percent signs doubled.
static void printable_name(char* out, i32 size, const CardSlot& slot) {
    // The field may fill all its bytes with no terminator, so it is copied into a zeroed array one
    // byte longer. Escaping can double each character, hence the callers' buffers of twice the
    // size plus one.
    char name[CARD_NAME_SIZE + 1] = {};
    std::memcpy(name, slot.gamename, CARD_NAME_SIZE);
    Escape_Print_Text(out, size, name);
}

void Show_Slot_Label(i32, i32 slot) {
    const CardSlot& s = card_data.slots[slot];
    // Type 1 is one of the game's own files and shows its name, type 2 is a block in use by
    // something else, and other values read as empty.
    if (s.filetype == 1) {
        char name[2 * CARD_NAME_SIZE + 1];
        printable_name(name, sizeof name, s);
        std::snprintf(slot_label, sizeof slot_label, "%%R%%JL%%T/File: KX2 - %s", name);
    } else if (s.filetype == 2) {
        std::snprintf(slot_label, sizeof slot_label, "%%R%%JL%%T/File: USED");
    } else {
        std::snprintf(slot_label, sizeof slot_label, "%%R%%JL%%T/File: EMPTY");
    }
    text_pair(CARD_TEXT_LABEL, slot_label);
    Setup_Screen_Text(card_texts);
}

// ---- Dialogs ----

static void dialog_lines(const char* first, const char* second) {
    card_texts[CARD_TEXT_DIALOG1].text = first;
    card_texts[CARD_TEXT_DIALOG2].text = second;
    Setup_Screen_Text(card_texts);
}

// Puts the first line back at x 0, undoing the shift to -23 made by Card_Error and Card_Confirm.
// Otherwise the next centred message, such as one from Card_Message, would appear off centre.
static void close_dialog() {
    card_texts[CARD_TEXT_DIALOG1].x = 0;
    dialog_lines("", "");
}

void Card_Error(i32 n) {
    static const char* const messages[9] = {"%R%JC%T/Cannot format",
                                            "%R%JC%T/Cannot delete",
                                            "%R%JC%T/Cannot load",
                                            "%R%JC%T/Cannot save",
                                            "%R%JC%T/Memory card full",
                                            "%R%JC%T/No Memory card",
                                            "%R%JC%T/File already exists",
                                            "%R%JC%T/Not a KX2 file",
                                            "%R%JC%T/Memory card unformatted"};
    card_texts[CARD_TEXT_DIALOG1].x = -23;
    // The heading goes in the first line and the message in the second. A number outside 0 to 8
    // shows the heading alone.
    dialog_lines("%R%JL%T/ERROR", n >= 0 && n < 9 ? messages[n] : "");
    Play_Buzz_FX();
    for (;;) {
        if (frame_keys() & (PAD_CROSS | PAD_TRIANGLE)) break;
        link_dialog(2, CARD_DIALOG_BOX);
        link_dialog(1, CARD_DIALOG_LABEL);
        draw_frame();
    }
    close_dialog();
}

void Card_Message(i32 n) {
    static const char* const messages[4] = {"%R%JC%T/Formatting", "%R%JC%T/Saving",
                                            "%R%JC%T/Loading", "%R%JC%T/Reading Memory cards"};
    dialog_lines(n >= 0 && n < 4 ? messages[n] : "", "%R%JC%T/Please Wait..");
    // Two passes, one for each display buffer, so the message stays on screen whichever is showing
    // while the caller's card operation blocks the page. Nothing here waits for a key, and the
    // lines are cleared afterwards without drawing another frame.
    for (i32 k = 0; k < 2; k++) {
        frame_keys();
        link_dialog(2, CARD_DIALOG_BOX);
        draw_frame();
    }
    dialog_lines("", "");
}

i32 Card_Confirm(i32 n, i32) {
    static const char* const questions[3] = {"%R%JL%T/Delete File?", "%R%JL%T/Overwrite File?",
                                             "%R%JL%T/Format?"};
    card_texts[CARD_TEXT_DIALOG1].x = -23;
    dialog_lines(n >= 0 && n < 3 ? questions[n] : "", "");
    Play_Buzz_FX();
    i32 yes = 0;
    // The question starts on no, with the ring over the cross at 163, so pressing the button
    // straight away deletes or overwrites nothing. Moving to yes puts the ring at 134, over the
    // tick.
    place_dialog(CARD_DIALOG_RING, 163, 122);
    for (;;) {
        i32 key = Yes_No_Key(frame_keys(), &yes);
        if (key == YES_NO_ANSWERED) break;
        if (key == YES_NO_MOVED) place_dialog(CARD_DIALOG_RING, yes ? 134 : 163, 122);
        link_dialog(2, CARD_DIALOG_BOX);
        link_dialog(1, CARD_DIALOG_LABEL);
        link_dialog(1, CARD_DIALOG_TICK);
        link_dialog(1, CARD_DIALOG_CROSS);
        link_dialog(0, CARD_DIALOG_RING);
        draw_frame();
    }
    close_dialog();
    return yes;
}

void Card_Notice(Screen_Text* page_texts) {
    if (!card_notice[0][0] && !card_notice[1][0]) return;
    // Static because card_texts points at these lines while the notice is up. The 16 spare bytes
    // leave room for the layout codes in front of the escaped text.
    static char lines[2][2 * CARD_NOTICE_SIZE + 16];
    for (i32 k = 0; k < 2; k++) {
        char escaped[2 * CARD_NOTICE_SIZE + 1];
        Escape_Print_Text(escaped, sizeof escaped, card_notice[k]);
        std::snprintf(lines[k], sizeof lines[k], "%%R%%JC%%T/%s", escaped);
    }
    card_texts[CARD_TEXT_DIALOG1].x = 0;
    card_texts[CARD_TEXT_DIALOG1].y = -13;
    card_texts[CARD_TEXT_DIALOG1].text = lines[0];
    card_texts[CARD_TEXT_DIALOG2].text = lines[1];
    // Over the title the file manager has not set its dialogs up yet.
    place_dialogs();
    // The dialog lines end the file manager's texts; over another page they follow its own.
    bool own_page = page_texts == card_texts;
    Setup_Screen_Text(page_texts);
    if (!own_page) Print_Screen_Text(&card_texts[CARD_TEXT_DIALOG1]);
    for (i32 k = 0; k < CARD_NOTICE_FRAMES; k++) {
        if (frame_keys() & (PAD_CROSS | PAD_TRIANGLE)) break;
        link_dialog(2, CARD_DIALOG_BOX);
        if (own_page)
            draw_frame();
        else
            Option_Draw_Frame();
    }
    // The lines are emptied in the table before the page's texts are set up again, which takes the
    // notice off the screen for either kind of page.
    card_texts[CARD_TEXT_DIALOG1].text = card_texts[CARD_TEXT_DIALOG2].text = "";
    Setup_Screen_Text(page_texts);
}

// ---- The name entry ----

static void show_name(const char* name) {
    char escaped[2 * CARD_NAME_SIZE + 1];
    Escape_Print_Text(escaped, sizeof escaped, name);
    std::snprintf(name_line, sizeof name_line, "%%R%%JC%%T/%s", escaped);
    dialog_lines(name_line, "");
}

static void place_name_cursor() {
    // Rows 0 and 1 move the cursor over the letters: column 2 of row 1 is at x 124, y 111 before
    // the PAL shift. On row 2 the ring marks backspace or accept instead, and the letter cursor
    // keeps its last place.
    if (card_name_row < 2)
        place_dialog(CARD_DIALOG_CURSOR, 108 + 8 * card_name_column, 102 + 9 * card_name_row);
    else
        place_dialog(CARD_DIALOG_RING, card_name_icon ? 163 : 134, 122);
}

// Edits the caller's buffer in place, starting from the name already in it. Cancelling does not
// restore the old text, so the caller must ignore or reset the name when 0 comes back. The name is
// terminated first because strlen runs on it.
i32 Enter_File_Name(char* name, i32) {
    name[CARD_NAME_SIZE - 1] = 0;
    card_name_row = card_name_column = card_name_icon = 0;
    card_texts[CARD_TEXT_DIALOG1].y = -26;
    show_name(name);
    place_name_cursor();
    i32 accepted = 0;
    for (;;) {
        u16 k = frame_keys();
        // Assumed true and cleared when no direction was pressed. A direction takes precedence
        // over cross and triangle pressed in the same frame, and one that runs into an edge still
        // clicks.
        bool moved = true;
        if (k & PAD_LEFT) {
            if (card_name_row == 2)
                card_name_icon = 0;
            else if (card_name_column > 0)
                card_name_column--;
        } else if (k & PAD_RIGHT) {
            if (card_name_row == 2)
                card_name_icon = 1;
            else if (card_name_column < 12)
                card_name_column++;
        } else if (k & PAD_UP) {
            if (card_name_row > 0) card_name_row--;
        } else if (k & PAD_DOWN) {
            if (card_name_row < 2) {
                card_name_row++;
                // Going down onto the icons picks the nearer one: columns 0 to 6 lead to
                // backspace, 7 to 12 to accept. The column is left alone, so going up again
                // returns to the same letter.
                if (card_name_row == 2) card_name_icon = card_name_column >= 7 ? 1 : 0;
            }
        } else {
            moved = false;
        }
        if (moved) {
            Bright_Glow();
            Play_Click_FX();
            place_name_cursor();
        } else if (k & PAD_CROSS) {
            Play_Beep_FX();
            size_t length = std::strlen(name);
            if (card_name_row < 2) {
                if (length < CARD_NAME_LETTERS) {
                    // Two rows of 13 letters: row 1, column 2 is 13 + 2 = 15 past A, which is P.
                    // With eight letters already typed, a further one is ignored.
                    name[length] = (char)('A' + 13 * card_name_row + card_name_column);
                    name[length + 1] = 0;
                }
            } else if (card_name_icon == 0) {
                // Backspace on an empty name does nothing, while accept does not test the length,
                // so an empty name can be returned as accepted.
                if (length > 0) name[length - 1] = 0;
            } else {
                accepted = 1;
                break;
            }
            show_name(name);
        } else if (k & PAD_TRIANGLE) {
            break;
        }
        link_dialog(2, CARD_DIALOG_BOX);
        link_dialog(1, CARD_DIALOG_LETTERS);
        link_dialog(1, CARD_DIALOG_BACK);
        link_dialog(1, CARD_DIALOG_ACCEPT);
        link_dialog(0, card_name_row < 2 ? CARD_DIALOG_CURSOR : CARD_DIALOG_RING);
        draw_frame();
    }
    card_texts[CARD_TEXT_DIALOG1].y = -13;
    dialog_lines("", "");
    return accepted;
}

// ---- Choosing, loading, saving ----

i32 Select_Card_Block(i32 kind) {
    static const char* const prompts[3] = {"%R%JL%T/Select File To Load",
                                           "%R%JL%T/Select Block To Save To",
                                           "%R%JL%T/Select File To Delete"};
    i32 block = 0;
    card_data.highlighted_slot = 0;
    // The ring is parked off the screen while the grid's highlight acts as the cursor. LoadSave
    // brings it back with place_ring once the step is over.
    card_sprites[CARD_RING].x = card_sprites[CARD_RING].y = -1000;
    text_pair(CARD_TEXT_ACTION, prompts[kind >= 0 && kind < 3 ? kind : 0]);
    Show_Slot_Label(0, 0);
    for (;;) {
        u16 k = frame_keys();
        // -1 means no direction was pressed. At an edge the target is the current block, so the
        // cursor stays put: up from block 2 stays at 2, down from block 11 goes to 14, and down
        // from 12 stays.
        i32 to = -1;
        if (k & PAD_LEFT)
            to = block > 0 ? block - 1 : block;
        else if (k & PAD_RIGHT)
            to = block < CARD_BLOCKS - 1 ? block + 1 : block;
        else if (k & PAD_UP)
            to = block > 2 ? block - 3 : block;
        else if (k & PAD_DOWN)
            to = block < 12 ? block + 3 : block;
        if (to >= 0) {
            Bright_Glow();
            Play_Click_FX();
            block = to;
            card_data.highlighted_slot = block;
            Show_Slot_Label(0, block);
        } else if (k & PAD_TRIANGLE) {
            return -1;
        } else if (k & PAD_CROSS) {
            Play_Beep_FX();
            // A file may cover several blocks, so the choice is moved to the one where it starts:
            // with a file starting in slot 4, pressing cross on its slot 5 gives 4. Callers must
            // read this value and not the cursor's last place.
            card_data.highlighted_slot = card_data.slots[block].start_slot;
            return 0;
        }
        draw_frame();
    }
}

// Gives the raw name for the card calls, with the last byte forced to zero. The doubled percent
// signs of printable_name are for display and would not match the file's name.
static void slot_name(char* name, const CardSlot& slot) {
    std::memcpy(name, slot.gamename, CARD_NAME_SIZE);
    name[CARD_NAME_SIZE - 1] = 0;
}

i32 Load_From_Slot(i32 port, i32 slot, void* buffer) {
    const CardSlot& s = card_data.slots[slot];
    if (s.filetype != 1) {
        Card_Error(7);
        return 0;
    }
    Card_Message(2);
    char name[CARD_NAME_SIZE];
    slot_name(name, s);
    // A block that is not a whole record the game can take is refused as unreadable.
    if (!LoadCardFile(name, port, (u8*)buffer) || !Load_Card_File()) {
        Card_Error(2);
        return 0;
    }
    return 1;
}

// The name typed for a save: again and again until it is cancelled (0) or names no other file
// (1). A name refused as another file's starts the next attempt from start, when given, else
// from what was typed.
static i32 free_name(char* name, i32 port, const char* start, i32 own_block) {
    for (;;) {
        if (start) std::snprintf(name, CARD_NAME_SIZE, "%s", start);
        if (!Enter_File_Name(name, port)) return 0;
        if (!DupFileCheck(port, name, own_block)) return 1;
        Card_Error(6);
    }
}

i32 Save_To_Slot(i32 port, i32 slot, void* buffer) {
    const CardSlot& s = card_data.slots[slot];
    char name[CARD_NAME_SIZE] = {};
    // Any used block takes this path, another program's file included, and needs a yes before the
    // name is asked for. The entry starts from the old name, and its block goes to the duplicate
    // check so that it can be told apart from other files.
    if (s.filetype != 0) {
        if (!Card_Confirm(1, port)) return 0;
        // The old file's own entry, which need not be its place in the listing.
        i32 block = Listed_Block(slot);
        char old_name[CARD_NAME_SIZE];
        slot_name(old_name, s);
        if (!free_name(name, port, old_name, block)) return 0;
        // The new file takes the old one's place in one write: a failed write keeps the old.
        Card_Message(1);
        if (!ReplaceCardFile(block, name, (u8*)buffer)) {
            Card_Error(3);
            return 0;
        }
        return 1;
    }
    // An empty block has no old name and no block of its own, hence the null and the -1. The name
    // starts empty, and after a refusal the typed one is kept for editing.
    if (!free_name(name, port, nullptr, -1)) return 0;
    Card_Message(1);
    if (!SaveCardFile(name, port, (u8*)buffer)) {
        Card_Error(3);
        return 0;
    }
    return 1;
}

// ---- The page ----

static void place_ring(i32 column) {
    // The columns are 48 apart, so the ring lands on the icons' own x values, 214 and 262.
    card_sprites[CARD_RING].x = (i16)(214 + 48 * column);
    card_sprites[CARD_RING].y = (i16)page_y(190);
}

static void delete_from(i32 slot) {
    const CardSlot& s = card_data.slots[slot];
    // Choosing an empty block returns quietly, with no question and no error.
    if (s.filetype == 0 || !Card_Confirm(0, 0)) return;
    char name[CARD_NAME_SIZE];
    slot_name(name, s);
    if (DeleteFileMC(name, 0))
        InitCardBlocks(0);
    else
        Card_Error(1);
}

// Sprites, primitives, titles and polys are set up before InitCardBlocks and the notice, since
// both the notice and the loop draw the whole page. It returns 0 whether the user left or a load
// succeeded, so the result does not tell them apart.
i32 LoadSave(i32 mode, void* buffer) {
    Setup_Card_Icon();
    place_dialogs();
    Init_Card_Prims();
    page_mode = mode;
    const char* const* file_names = mode == CARD_PAGE_LOAD ? MEMLOAD_NAMES : MEMSAVE_NAMES;
    card_polys[CARD_ICON_FILE].name = file_names[0];
    card_polys[CARD_ICON_DELETE].name = MEMDEL_NAMES[0];
    card_sprites[CARD_ICON_FILE].y = card_sprites[CARD_ICON_DELETE].y = (i16)page_y(192);
    card_sprites[CARD_PANEL].y = (i16)page_y(24);
    i32 column = 0;
    place_ring(column);
    // -1 matches no block, so nothing in the grid is lit while the icons have the focus. It is set
    // again after a step that returns to this loop.
    card_data.highlighted_slot = -1;
    Set_Card_Titles(mode, column);
    Setup_Screen_Polys(card_polys);
    Setup_Screen_Lines(card_lines);
    Rotate_Slab_On(nullptr);
    InitCardBlocks(0);
    // Saves cannot be written: the page says why before anything is chosen.
    if (!Card_Saving_On()) Card_Notice(card_texts);
    for (;;) {
        u16 k = frame_keys();
        if (k & (PAD_LEFT | PAD_RIGHT)) {
            column = (k & PAD_LEFT) ? 0 : 1;
            Play_Click_FX();
            Set_Card_Titles(mode, column);
            place_ring(column);
            Bright_Glow();
        } else if (k & PAD_TRIANGLE) {
            Rotate_Slab_Off(nullptr);
            return 0;
        } else if (k & PAD_CROSS) {
            Play_Beep_FX();
            Screen_Poly& icon = card_polys[column];
            const char* const* names = column ? MEMDEL_NAMES : file_names;
            // The pressed picture is shown for at least 7 frames and while cross is held, then the
            // normal one returns for 2 more. Setup_Screen_Polys has to follow each name change for
            // the new picture to be used.
            icon.name = names[1];
            Setup_Screen_Polys(card_polys);
            Card_Button_Pressed(7);
            icon.name = names[0];
            Setup_Screen_Polys(card_polys);
            Card_Button_Pressed(2);
            if (column == 0 && page_mode == CARD_PAGE_LOAD) {
                if (Select_Card_Block(CARD_SELECT_LOAD) == 0 &&
                    Load_From_Slot(0, card_data.highlighted_slot, buffer))
                    return 0; // what was loaded has taken over the screen
            } else if (column == 0) {
                if (Select_Card_Block(CARD_SELECT_SAVE) == 0) {
                    Save_To_Slot(0, card_data.highlighted_slot, buffer);
                    // Read again whether or not the save worked, so the grid shows what is on the
                    // card now.
                    InitCardBlocks(0);
                }
            } else if (Select_Card_Block(CARD_SELECT_DELETE) == 0) {
                delete_from(card_data.highlighted_slot);
            }
            card_data.highlighted_slot = -1;
            Set_Card_Titles(mode, column);
            place_ring(column);
            // The dialogs drew this frame's buffer: the next frame comes from a fresh one.
            continue;
        }
        draw_frame();
    }
}
