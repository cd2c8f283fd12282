// A card block taken as a configuration record: the record checks, Load_Card_File on it, and
// the same block listed first on the card when the title menu starts, through the title's
// first frames (which show the race type, car and track it restored).
#include "fuzz/game_harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_harness::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_harness::Begin_Input();
    static u8 block[CARD_BLOCK_SIZE];
    game_harness::Take_Block(block, data, size);
    block[0] = (u8)SAVE_TAG_CONFIG;
    block[1] = (u8)(SAVE_TAG_CONFIG >> 8);
    game_harness::Run([] {
        std::memcpy(card_buffer, block, sizeof block);
        Check_Card_Record(card_buffer);
        Load_Card_File();
        memory_card_file.dir[0].in_use = 1;
        std::strcpy(memory_card_file.dir[0].filename, "CONFIG");
        std::memcpy(memory_card_file.block[0], block, sizeof block);
        game_harness::Title_Frames();
    });
    return 0;
}
