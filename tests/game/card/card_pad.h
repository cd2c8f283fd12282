// A scripted pad for the file manager and the pages around it: keys tapped one at a time, each
// once the screen has stood still (the slab flat) for a dozen frames, noting the dialogs shown;
// and cards laid out in memory and written to the scratch folder's "SaveGames".
#pragma once

#include "engine/cardsrc/card.h"
#include "game/card/card.h"
#include "game/card/misc.h"
#include "tests/game/frontend/menu_fixture.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace card_pad {

using namespace menu_test;

struct Runaway {};

inline std::string text_of(const char* t) {
    return t ? t : "";
}

// The two dialog lines as one string, "first|second".
inline std::string dialog_now() {
    return text_of(card_texts[CARD_TEXT_DIALOG1].text) + "|" +
           text_of(card_texts[CARD_TEXT_DIALOG2].text);
}

// The loading page shown before and after a race takes no keys.
inline bool loading_page() {
    return screen_poly_list && screen_poly_list[0].sprite && screen_poly_list[1].name &&
           std::strcmp(screen_poly_list[1].name, "ILOAD") == 0;
}

struct Pad {
    std::vector<u32> keys;
    size_t next = 0;
    i32 quiet = 0;
    u32 release = 0;
    std::vector<std::string> dialogs; // every dialog shown, in order, each time it changed
    std::string last = "|";
    std::function<void(size_t)> before_key;
    std::function<void()> every_flip;
    void install() {
        on_flip = [this] {
            if (release) key(release, 0), release = 0;
            std::string d = dialog_now();
            if (d != last && d != "|") dialogs.push_back(d);
            last = d;
            if (every_flip) every_flip();
            if (slab_angles.vx != 0 || loading_page()) quiet = 0;
            if (++quiet >= 12 && next < keys.size()) {
                if (before_key) before_key(next);
                key(keys[next], 1);
                release = keys[next++];
                quiet = 0;
            }
            if (flips > 60000) throw Runaway{};
        };
    }
    bool saw(const std::string& d) const {
        for (const std::string& s : dialogs)
            if (s == d) return true;
        return false;
    }
};

// Appends n taps of one key.
inline void repeat(std::vector<u32>& keys, u32 vk, i32 n) {
    for (i32 k = 0; k < n; k++)
        keys.push_back(vk);
}

// A block that begins with tag and is filled with fill.
inline void fill_block(i32 block, u16 tag, u8 fill) {
    std::memset(memory_card_file.block[block], fill, CARD_BLOCK_SIZE);
    memory_card_file.block[block][0] = (u8)tag;
    memory_card_file.block[block][1] = (u8)(tag >> 8);
}

// Puts a file on the card in memory and writes the card.
inline void put_file(i32 block, const char* name, u16 tag, u8 fill) {
    memory_card_file.dir[block].in_use = 1;
    std::memset(memory_card_file.dir[block].filename, 0, sizeof memory_card_file.dir[0].filename);
    std::strcpy(memory_card_file.dir[block].filename, name);
    fill_block(block, tag, fill);
    Update_Memory_Card_File();
    InitCardBlocks(0);
}

inline void clear_card() {
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    Update_Memory_Card_File();
    InitCardBlocks(0);
}

// The card file on disk.
inline std::vector<u8> card_on_disk() {
    std::ifstream in("SaveGames", std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

inline const CardDirEntry& disk_entry(const std::vector<u8>& card, i32 i) {
    return ((const MemoryCardImage*)card.data())->dir[i];
}

inline const u8* disk_block(const std::vector<u8>& card, i32 i) {
    return ((const MemoryCardImage*)card.data())->block[i];
}

inline u16 tag_of(const u8* block) {
    return (u16)(block[0] | block[1] << 8);
}

} // namespace card_pad
