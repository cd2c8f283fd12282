// A block read from the memory card: the checks, Load_Card_File on it and the start-up
// configuration from a card holding it. The game runs on the sample front end; races quit at
// once and the season screens go on. The first byte picks the block: the input as it is, or
// a league, configuration or replay record the game packed, patched by the rest of the input
// in three-byte steps (offset low, offset high, value), so that damage near a valid record
// is reached.
#include "fuzz/fuzz_game.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

u8 bases[3][CARD_BLOCK_SIZE];
u8 block[CARD_BLOCK_SIZE];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        Fuzz_Start_Game("fuzz_save_record", bases);
        started = true;
    }
    Headless_Set_Exit_Hook(refuse);
    try {
        if (size == 0) return 0;
        u8 pick = data[0] % 4;
        data++, size--;
        if (pick == 0) {
            size_t n = size < sizeof block ? size : sizeof block;
            std::memset(block, 0, sizeof block);
            std::memcpy(block, data, n);
        } else {
            std::memcpy(block, bases[pick - 1], sizeof block);
            for (size_t k = 0; k + 3 <= size; k += 3)
                block[(data[k] | data[k + 1] << 8) % CARD_BLOCK_SIZE] = data[k + 2];
        }
        std::memcpy(card_buffer, block, sizeof block);
        Check_Card_Record(card_buffer);
        Load_Card_File();

        // The same block listed first on the card at start-up.
        std::memset(&memory_card_file, 0, sizeof memory_card_file);
        memory_card_file.dir[0].in_use = 1;
        std::strcpy(memory_card_file.dir[0].filename, "FUZZ");
        std::memcpy(memory_card_file.block[0], block, sizeof block);
        Load_First_Config();
    } catch (const Refused&) {
    }
    return 0;
}
