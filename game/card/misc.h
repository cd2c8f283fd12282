// Save records: the configuration, league and replay saves, their byte layouts, the copies
// between the globals and a record, and what a loaded record does.
#pragma once

#include "engine/cardsrc/card.h"
#include "engine/types.h"

// The first unsigned 16-bit word of every record.
enum Save_Tag : u16 {
    SAVE_TAG_CONFIG = 0x1010,
    SAVE_TAG_START_CONFIG = 0x1020, // the configuration found at start-up, in memory only
    SAVE_TAG_REPLAY = 0x2020,
    SAVE_TAG_LEAGUE = 0x3030,
};

constexpr i32 GAME_RECORD_SIZE = 6526;
constexpr i32 REPLAY_RECORD_SIZE = 7206;

// Byte offsets of a game record (configuration or league game). Every scalar is 16 bits,
// little-endian: the low 16 bits of the global, sign-extended on loading.
enum Game_Record_Offset {
    GR_TAG = 0,
    GR_RACE_MODE = 2,
    GR_RACE_TYPE = 4,
    GR_RACE_CAR = 6,
    GR_RACE_TRACK = 8,
    GR_PLAYABLE_TRACKS = 10,
    GR_PLAYABLE_BOWLS = 12,
    GR_Z_DISTANCE = 14,
    GR_SOUND_VOLUME = 16,
    GR_PAD_TYPE = 18,
    GR_PAD_OPTION = 20,
    GR_QUICK_RACETYPE_OFFSET = 22,
    GR_STATS_RECORDED = 24,
    GR_CURRENT_PLAYER_CAR = 26,
    GR_CURRENT_PLAYER = 28,
    GR_NUM_CURRENT_PLAYERS = 30,
    GR_CURRENT_RACE = 32,
    GR_CURRENT_SEASON = 34,
    GR_NUM_RACES = 36,
    GR_NUM_PLAYERS = 38,
    GR_NUM_CARS = 40,
    GR_NUM_PLAYER_CARS = 42,
    GR_CURRENT_RECORDING_SEASON = 44,
    GR_ACTUAL_SEASON_NUMBER = 46,
    GR_SEASON_STATISTICS = 48,
    GR_CHAMP_INFO = 4748,
    GR_PLAYER_NAMES = 5828,
    GR_FASTEST_LAPS = 5948,
    GR_GAME_PADMAP = 6508,
};

// Byte offsets of a replay record.
enum Replay_Record_Offset {
    RR_TAG = 0,
    RR_RACE_CAR = 2,
    RR_SCRIPT_END = 4, // u32 byte offset from the start of the script
    RR_RACE_MODE = 8,
    RR_RACE_TYPE = 10,
    RR_CURRENT_SEASON = 12,
    RR_LEVEL = 14,
    RR_PAD_TYPE = 16,
    RR_SCRIPT = 18,
    RR_CAR_ORDER = 7186,
};

// The one block buffer through which records reach the card, and the spare one of the
// end-of-season save.
extern u8 card_buffer[CARD_BLOCK_SIZE];
extern u8 results_card_buffer[CARD_BLOCK_SIZE];

// Writes the game's globals into a game record with tag. The block's bytes past the record
// are left as they were.
void Pack_Game_Data(u8* record, u16 tag);
// Restores the globals from a game record (the tag is not looked at).
void Unpack_Game_Data(const u8* record);
// Writes the replay globals of the last race into a replay record.
void Pack_Replay_Data(u8* record);

// Whether a block read from the card holds a record the game can take: a tag of the game's
// records, every field in its range, every name ending inside its field in characters of the
// name grids, a league table holding each division and place once, a replay of a race level
// with a script inside its area and a grid of every car once. The record format has no
// checksum: a record damaged within these ranges passes as it stands.
i32 Check_Card_Record(const u8* block);

i32 Save_Config();
i32 Save_League();
i32 Save_Replay();
// The file manager page opened from the title menu, loading; 0.
int CardManager();
// Acts on the record in card_buffer by its tag. 0 when the record was refused (nothing has
// changed), else 1.
i32 Load_Card_File();
// Applies the first configuration save on the memory card, when there is one.
void Load_First_Config();
// Plays the replay record in card_buffer; 0.
i32 Play_Card_Replay();
void Duplicate_Results();
void Restore_Results();
