// A replay record (the input, as fuzz/replay_input.h lays it out) in a card block: the record
// checks and Load_Card_File on it, which plays the replay back on its level through its
// countdown and the first ticks of its script, and rebuilds the front end.
#include "fuzz/game_harness.h"
#include "fuzz/replay_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_harness::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_harness::Begin_Input();
    Replay_Record(card_buffer, CARD_BLOCK_SIZE, data, size);
    game_harness::Load_Card_Buffer(SAVE_TAG_REPLAY);
    // The run may read no script word that the input does not give.
    if (Replay_Script_Ptr >= REPLAY_INPUT_WORDS) std::abort();
    return 0;
}
