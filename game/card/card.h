// The file manager page: the card's blocks on the menu slab, loading, saving and deleting.
#pragma once

#include "engine/types.h"

// Page modes.
enum Card_Page_Mode {
    CARD_PAGE_LOAD = 0,
    CARD_PAGE_SAVE_CONFIG = 3,
    CARD_PAGE_SAVE_GAME = 4,
    CARD_PAGE_SAVE_REPLAY = 5,
};

// The page in a mode on buffer: the record to save, or where a loaded block goes; 0.
i32 LoadSave(i32 mode, void* buffer);
