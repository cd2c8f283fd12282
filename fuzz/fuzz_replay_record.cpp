// A card block taken as a replay record: the record checks and Load_Card_File on it, which
// plays the replay back on its level for its first 200 ticks and rebuilds the front end.
#include "fuzz/game_harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_harness::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_harness::Load_Tagged_Block(data, size, SAVE_TAG_REPLAY);
    return 0;
}
