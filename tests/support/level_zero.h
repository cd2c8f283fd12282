// Queues level 0's front-end files from the directory already read, as the front end's
// set-up does: the texture files TX0 and TX1.. while present, the level data, the sprite-info
// file and the font bank.
#pragma once

#include "engine/system/file.h"

#include <cstdio>

inline void Queue_Level_Zero(FileInfo (&tex)[16], FileInfo* dat, FileInfo* spr, FileInfo* bank) {
    Add_Buffer_Load("LEV0\\LEVEL.TX0", &tex[0], FILE_TYPE_TEXTURE1);
    for (int n = 1; n < 16; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "LEV0\\LEVEL.TX%d", n);
        if (!File_Exists(name)) break;
        Add_Buffer_Load(name, &tex[n], FILE_TYPE_TEXTURE2);
    }
    Add_Buffer_Load("LEV0\\LEVEL.DAT", dat, FILE_TYPE_RAW);
    Add_Buffer_Load("LEV0\\LEVEL.SPR", spr, FILE_TYPE_RAW);
    Add_Buffer_Load("LEV0\\FONT.BNK", bank, FILE_TYPE_FONT_BANK);
}
