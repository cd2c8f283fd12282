// The file manager's load of each of the fifteen blocks of a card read from outside: every
// block in use is chosen in turn and loaded, and the first free one (every free block takes the
// same path); an error box is closed with triangle. A load that starts something (the slab
// turning off for a configuration, a season or a replay) is left at its first frame, as the
// record harnesses follow what it starts; the page's tables are then set up again. The game
// runs on the sample front end. The first byte picks the card: the input laid over an empty
// card (even), or a card of the game's own records (odd: a league, a configuration and a
// replay, each twice, in blocks 0 to 5, one block freed) patched by the rest of the input in
// four-byte steps (the offset in three bytes, then the value).
#include "fuzz/fuzz_game.h"
#include "fuzz/refuse.h"
#include "game/card/card.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

u8 bases[3][CARD_BLOCK_SIZE];
MemoryCardImage image;
bool triangle_down;
bool loading; // inside Load_From_Slot
i32 frames_this_block;

struct Started {};

void Release_Triangle() {
    if (triangle_down) Translate_Keypress(padmap.key[10], (i32)0x80000000);
    triangle_down = false;
}

// Triangle (byte 10 of the key map in force) tapped while a dialog is open. A frame of a load
// with no dialog open is the first of what the loaded record started.
void Close_Dialogs() {
    if (++frames_this_block > 20000) std::abort(); // a page that never lets go
    const char* line = card_texts[CARD_TEXT_DIALOG1].text;
    bool open = line && *line;
    if (!open && loading) throw Started{};
    if (!open && !triangle_down) return;
    triangle_down = !triangle_down;
    Translate_Keypress(padmap.key[10], triangle_down ? 0 : (i32)0x80000000);
}

// The card page set up once, left at once.
void Open_Page() {
    triangle_down = false;
    Headless_Set_Flip_Hook([] {
        triangle_down = !triangle_down;
        Translate_Keypress(padmap.key[10], triangle_down ? 0 : (i32)0x80000000);
    });
    LoadSave(CARD_PAGE_LOAD, card_buffer);
    if (triangle_down) Translate_Keypress(padmap.key[10], (i32)0x80000000);
    triangle_down = false;
    Headless_Set_Flip_Hook(Close_Dialogs);
}

void Own_Card(const uint8_t* data, size_t size) {
    std::memset(&image, 0, sizeof image);
    for (i32 k = 0; k < 6; k++) {
        image.dir[k].in_use = k != 4;
        image.dir[k].filename[0] = (char)('A' + k);
        std::memcpy(image.block[k], bases[k % 3], CARD_BLOCK_SIZE);
    }
    u8* bytes = (u8*)&image;
    for (size_t k = 0; k + 4 <= size; k += 4)
        bytes[(data[k] | data[k + 1] << 8 | data[k + 2] << 16) % sizeof image] = data[k + 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        Fuzz_Start_Game("fuzz_card_page", bases);
        Open_Page();
        started = true;
    }
    Refuse_Quietly();
    try {
        if (size == 0) return 0;
        u8 pick = data[0];
        data++, size--;
        if (pick & 1) {
            Own_Card(data, size);
        } else {
            std::memset(&image, 0, sizeof image);
            std::memcpy(&image, data, size < sizeof image ? size : sizeof image);
        }
        Card_Take_Image((const u8*)&image, sizeof image);
        InitCardBlocks(0);
        bool free_tried = false;
        for (i32 k = 0; k < CARD_BLOCKS; k++) {
            if (card_data.slots[k].filetype != 1) {
                if (free_tried) continue;
                free_tried = true;
            }
            frames_this_block = 0;
            card_data.highlighted_slot = k;
            loading = true;
            bool loaded = true;
            try {
                loaded = Load_From_Slot(0, k, card_buffer);
            } catch (const Started&) {
            }
            loading = false;
            if (loaded) {
                // What was loaded took over the screen: the page's tables again.
                Release_Triangle();
                Setup_Screen_Polys(card_polys);
                Setup_Screen_Text(card_texts);
                Setup_Screen_Lines(card_lines);
                InitCardBlocks(0);
            }
        }
    } catch (const Refused&) {
    }
    loading = false;
    Release_Triangle();
    return 0;
}
