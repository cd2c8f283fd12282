// A screen set up for text as the front end does it: heap, ordering tables, primitive pool,
// font buffers, a published sprite file with the font sprites, and fonts with known metrics.
#pragma once

#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/system/mem.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace text_test {

alignas(8) inline u8 arena[0x60000];

// Font sprites: FONT at (10, 20) of page 0, FONT2 at (0, 100) of page 1; the shadows elsewhere.
inline std::vector<i32> font_sprite_file() {
    struct Rec {
        const char* name;
        i16 tx, ty, tw, th, cy;
    };
    const Rec recs[] = {{"FONT", 10, 20, 100, 50, 1},   {"FONT2", 0, 356, 120, 60, 2},
                        {"FONT3", 0, 200, 50, 20, 3},   {"CFONT", 10, 532, 100, 50, 4},
                        {"CFONT2", 0, 612, 120, 60, 5}, {"CFONT2A", 0, 356, 120, 60, 6}};
    std::vector<i32> words(1 + 6 * 6, 0);
    words[0] = 6;
    Sprite_Info* info = (Sprite_Info*)&words[1];
    for (int i = 0; i < 6; i++) {
        info[i] = {};
        info[i].tx = recs[i].tx, info[i].ty = recs[i].ty;
        info[i].tw = recs[i].tw, info[i].th = recs[i].th, info[i].cy = recs[i].cy;
        std::strncpy(info[i].name, recs[i].name, sizeof info[i].name);
    }
    return words;
}

// Font 0: every character 8 wide except B (6) and '.' (3), 9 high, laid out 2 texels apart
// from column 1 of row 2; font 1: 5 wide, 7 high.
inline void fill_font_tables() {
    for (int c = 0; c < FONT_CHARS; c++) {
        u8 w = 8;
        if (c + 32 == 'B') w = 6;
        if (c + 32 == '.') w = 3;
        font_tables[0][c] = {(u8)(1 + 2 * c), 2, w, 9};
        font_tables[1][c] = {(u8)c, 0, 5, 7};
        font_tables[2][c] = {(u8)c, 0, 4, 6};
    }
}

// The six fonts of the front end from the published sprite file and the character tables.
inline void front_end_fonts() {
    Setup_Font("FONT", 0, 0);
    Setup_Font("FONT2", 1, 0);
    Setup_Font("FONT3", 2, 1);
    Duplicate_Font(0, 3, "CFONT");
    Duplicate_Font(1, 4, "CFONT2");
    Duplicate_Font(1, 5, "CFONT2A");
}

struct Text_Screen {
    std::vector<i32> sprites = font_sprite_file();
    explicit Text_Screen(i32 maxbanks = 64, i32 maxchars = 512) {
        TRX_InitHeap(arena, sizeof arena);
        Allocate_OT(1024);
        Init_Primitive_Buffer(0x18000);
        Allocate_Font_Buffers(maxbanks, maxchars, 6);
        screen_width = SCREEN_WIDTH;
        screen_height = SCREEN_HEIGHT;
        buffer_num = 0;
        Double_Buffer();
        Load_Sprite_Info(sprites.data(), (i32)sprites.size() * 4, "LEV0\\LEVEL.SPR");
        fill_font_tables();
        front_end_fonts();
        std::memset(value, 0, sizeof value);
        Print_Reset();
        Print_Locate(0, 0, 256);
    }
    // The stored characters since the last reset.
    std::string text() const { return std::string(i_text, (size_t)text_offset); }
};

// Prints a copy of text that ends exactly at its terminator, so that a read past it is seen.
inline i32 print_exact(i32 ot, const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    std::unique_ptr<char[]> exact(new char[copy.size()]);
    std::memcpy(exact.get(), copy.data(), copy.size());
    return Print(ot, exact.get());
}

} // namespace text_test
