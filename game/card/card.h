// The file manager page: the card's blocks on the menu slab, loading, saving and deleting.
#pragma once

#include "engine/cardsrc/card.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"
#include "game/frontend/frontend.h"

// Page modes.
enum Card_Page_Mode {
    CARD_PAGE_LOAD = 0,
    CARD_PAGE_SAVE_CONFIG = 3,
    CARD_PAGE_SAVE_GAME = 4,
    CARD_PAGE_SAVE_REPLAY = 5,
};

// What a block is chosen for.
enum Card_Select_Kind { CARD_SELECT_LOAD = 0, CARD_SELECT_SAVE = 1, CARD_SELECT_DELETE = 2 };

// The page's sprites: the load or save icon, the delete icon, the card panel and the ring.
enum Card_Sprite { CARD_ICON_FILE, CARD_ICON_DELETE, CARD_PANEL, CARD_RING, CARD_SPRITES };
// The page's texts, each but the dialog lines followed by its shadow.
enum Card_Text {
    CARD_TEXT_TITLE = 0,
    CARD_TEXT_ACTION = 2,
    CARD_TEXT_LABEL = 4,
    CARD_TEXT_DIALOG1 = 6,
    CARD_TEXT_DIALOG2 = 7,
    CARD_TEXTS = 8,
};
// The dialogs' sprites, drawn straight into the ordering table.
enum Card_Dialog_Sprite {
    CARD_DIALOG_BOX,     // CARD_ERR
    CARD_DIALOG_LABEL,   // CARD_YN
    CARD_DIALOG_TICK,    // CARDTICK
    CARD_DIALOG_CROSS,   // CARDCROS
    CARD_DIALOG_ACCEPT,  // TICK2
    CARD_DIALOG_BACK,    // BACKSPCE
    CARD_DIALOG_RING,    // SMALRING
    CARD_DIALOG_LETTERS, // CARDTEXT
    CARD_DIALOG_CURSOR,  // CARDCURS
    CARD_DIALOG_SPRITES,
};

constexpr i32 CARD_GRID_COLUMNS = 3;
constexpr i32 CARD_NAME_LETTERS = 8;
// A file name as the page holds it: the listing's game-name field.
constexpr i32 CARD_NAME_SIZE = sizeof(CardSlot::gamename);

extern Sprite card_sprites[CARD_SPRITES];
extern Screen_Poly card_polys[CARD_SPRITES + 1];
extern Screen_Text card_texts[CARD_TEXTS + 1];
extern Screen_Line card_lines[3];
extern Sprite card_dialog_sprites[CARD_DIALOG_SPRITES];
// The block grid's packets by display buffer: backgrounds and icons.
extern PrimF4 card_block_backs[2][CARD_BLOCKS];
extern PrimFT4 card_block_icons[2][CARD_BLOCKS];
// Counts up by 20 a drawn grid and is never reset; the highlighted icon's shade.
extern u32 card_flash_counter;
// The name entry's cursor: row 0 or 1 a letter row, 2 the icons; the icon, 0 backspace, 1 tick.
extern i32 card_name_row, card_name_column, card_name_icon;

// The page in a mode on buffer (card_buffer): the record to save, or where a loaded block goes;
// 0.
i32 LoadSave(i32 mode, void* buffer);

// The page's parts. The port is always 0.
void Setup_Card_Icon();
void Init_Card_Prims();
void Draw_Card_Blocks();
// 0 with the chosen block's slot in card_data.highlighted_slot, -1 cancelled.
i32 Select_Card_Block(i32 kind);
void Set_Card_Titles(i32 mode, i32 column);
void Show_Slot_Label(i32 port, i32 slot);
// 1 loaded and acted on, 0 not.
i32 Load_From_Slot(i32 port, i32 slot, void* buffer);
// 1 saved, 0 not.
i32 Save_To_Slot(i32 port, i32 slot, void* buffer);
// Edits name (CARD_NAME_SIZE bytes) with the letter grid: 1 accepted, 0 cancelled.
i32 Enter_File_Name(char* name, i32 port);
void Card_Error(i32 n);
void Card_Message(i32 n);
// 1 yes, 0 no.
i32 Card_Confirm(i32 n, i32 port);
// What start-up found wrong with the card (card_notice), over the page on screen whose texts
// are given: in the message box, in the dialog lines' fonts, until cross or triangle is pressed
// or for CARD_NOTICE_FRAMES frames. Nothing when start-up found the card sound.
constexpr i32 CARD_NOTICE_FRAMES = 250;
void Card_Notice(Screen_Text* page_texts);
void Card_Button_Pressed(i32 frames);
