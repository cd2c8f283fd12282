// A card block taken as a league record: the record checks and Load_Card_File on it, which
// resumes the saved season: its next race runs for real for its first 200 ticks and is then
// quit, which ends the season and rebuilds the front end.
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
    card_buffer[0] = (u8)SAVE_TAG_LEAGUE;
    card_buffer[1] = (u8)(SAVE_TAG_LEAGUE >> 8);
    try {
        Check_Card_Record(card_buffer);
        Load_Card_File();
    } catch (const Refused&) {
    } catch (const game_harness::Enough&) {
    }
    return 0;
}
