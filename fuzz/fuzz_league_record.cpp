// A card block taken as a league record: the record checks and Load_Card_File on it, which
// resumes the saved season: its next race is set up and runs for real for its first ticks, and
// is then quit, which ends the season and rebuilds the front end.
#include "fuzz/game_harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_harness::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_harness::Begin_Input();
    game_harness::Take_Block(card_buffer, data, size);
    game_harness::Load_Card_Buffer(SAVE_TAG_LEAGUE);
    return 0;
}
