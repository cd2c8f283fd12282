// Save records: their bytes, the copies back into the globals, the checks of a block read from
// the card, and the configuration applied at start-up.
#include "engine/cardsrc/card.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "game/card/misc.h"
#include "game/frontend/name.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/stats/stats.h"
#include "tests/support/game_up.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Stores the low 16 bits, low byte first, so a negative value lands in two's complement: -2
// becomes FE FF. Both the expected records and the damage done to good ones are written through
// it.
void set16(u8* p, i32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
// Reads back what set16 writes, but unsigned: a stored -1 comes out as 65535. That suits the tags,
// which are what it is used for.
u16 get16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}

// Triangle (byte 10 of the key map in force) down on one flip, up on the next.
void Tap_Triangle() {
    // The state lives on between calls, so a run of flips can end with the key still down. Whoever
    // removes the hook has to send a release afterwards.
    static bool down = false;
    down = !down;
    // The key code is looked up at each call, so the press follows whichever map is in force at
    // that flip. A zero second argument is the press, the top bit set the release.
    Translate_Keypress(padmap.key[10], down ? 0 : (i32)0x80000000);
}

// The globals outlive a test, so whatever a test here changes in the key map, the draw distance,
// the volume and the unlocked tracks and bowls is put back before the base class shuts down.
struct Saves : Game_Up {
    PadMap kept_padmap;
    void SetUp() override {
        Game_Up::SetUp();
        // Copied after the base set-up has run, so the map kept is the one the test itself starts
        // with.
        kept_padmap = game_padmap;
    }
    void TearDown() override {
        game_padmap = kept_padmap;
        Z_DISTANCE = 26000;
        sound_volume = 4090;
        playable_tracks = 4;
        playable_bowls = 1;
        Game_Up::TearDown();
    }
};

// The globals of a game record, offset by offset.
struct Field {
    // Counted in bytes from the start of the block, with the two tag bytes at 0 and 1.
    i32 offset;
    i32* global;
    // Written to a 32-bit global, of which the record keeps 16 bits.
    i32 value;
};

TEST_F(Saves, AGameRecordHoldsEveryGlobalAtItsOffsetAndGivesItBack) {
    // Apart from the two negative entries, the low byte of a value is its offset less one and the
    // high byte is the offset: offset 20 holds 0x1413, stored as 13 14. A swapped or shifted field
    // therefore shows at once. Offset 18 is not in the table because the pad type comes from
    // padinfo.
    const Field fields[] = {
        {2, &race_mode, 0x0201},
        {4, &race_type, 0x0403},
        {6, &race_car, 0x0605},
        {8, &race_track, 0x0807},
        {10, &playable_tracks, 0x0A09},
        {12, &playable_bowls, 0x0C0B},
        {14, &Z_DISTANCE, 0x12340E0D}, // only the low 16 bits are kept
        {16, &sound_volume, 0x100F},
        {20, &pad_option, 0x1413},
        {22, &quick_racetype_offset, 0x1615},
        {24, &stats_recorded, 0x1817},
        {26, &current_player_car, 0x1A19},
        {28, &current_player, -1},
        {30, &num_current_players, 0x1E1D},
        {32, &current_race, 0x201F},
        {34, &current_season, 0x2221},
        {36, &num_races, 0x2423},
        {38, &num_players, 0x2625},
        {40, &num_cars, 0x2827},
        {42, &num_player_cars, 0x2A29},
        {44, &current_recording_season, -0x7FFF},
        {46, &actual_season_number, 0x2E2D},
    };
    // The arrays follow the fields without a gap: 48 + 4700 = 4748, + 1080 = 5828, + 120 = 5948, +
    // 560 = 6508, + 18 = 6526, where the record ends. A different step for each gives each its own
    // byte pattern, so two exchanged arrays would not match.
    struct Array {
        i32 offset, size;
        void* global;
        u8 step;
    } const arrays[] = {
        {48, 4700, season_statistics, 7}, {4748, 1080, champ_info, 5},
        {5828, 120, player_names, 3},     {5948, 560, fastest_laps, 11},
        {6508, 18, &game_padmap, 13},
    };
    for (const Field& f : fields)
        *f.global = f.value;
    for (const Array& a : arrays)
        for (i32 k = 0; k < a.size; k++)
            ((u8*)a.global)[k] = (u8)(k * a.step + 1);
    // Sets the pad type that the pack stores at offset 18; the expected bytes below count on the
    // keyboard.
    Read_Controller();
    ASSERT_EQ(padinfo.type, PAD_KEYBOARD);

    static u8 record[CARD_BLOCK_SIZE];
    // The same filler goes into the expected block. Since the comparison covers the whole block, a
    // write past byte 6525 would show as a changed 0xEE.
    std::memset(record, 0xEE, sizeof record);
    Pack_Game_Data(record, SAVE_TAG_LEAGUE);

    u8 want[CARD_BLOCK_SIZE];
    std::memset(want, 0xEE, sizeof want);
    // The tag is spelled out as a number, so a change to the constant, which would make existing
    // saves unreadable, fails here.
    set16(want, 0x3030);
    set16(want + 18, PAD_KEYBOARD);
    for (const Field& f : fields)
        set16(want + f.offset, f.value);
    for (const Array& a : arrays)
        for (i32 k = 0; k < a.size; k++)
            want[a.offset + k] = (u8)(k * a.step + 1);
    for (i32 k = 0; k < CARD_BLOCK_SIZE; k++)
        ASSERT_EQ(record[k], want[k]) << "byte " << k;

    // Cleared so that what is found after unpacking can only have come from the record.
    for (const Field& f : fields)
        *f.global = 0;
    for (const Array& a : arrays)
        std::memset(a.global, 0, a.size);
    Unpack_Game_Data(record);
    // Unpacking extends the sign: -1 comes back as -1 and not 65535, while 0x12340E0D comes back
    // as 0x0E0D.
    for (const Field& f : fields)
        EXPECT_EQ(*f.global, (i16)f.value) << "offset " << f.offset;
    for (const Array& a : arrays)
        EXPECT_EQ(std::memcmp(a.global, record + a.offset, a.size), 0) << "offset " << a.offset;
    // The menu key map is back in use.
    EXPECT_EQ(std::memcmp(padmap.key, menu_padmap.key, sizeof padmap.key), 0);
}

// What the race of a replay saw.
struct Replay_Seen {
    i32 car, mode, type, season, end, level, current, padd, cars, replay_mode;
    bool script, grid;
};
Replay_Seen replay_seen;
u16 want_script[REPLAY_SCRIPT_WORDS];
u8 want_grid[MAX_CARS];

// Runs in place of the race and takes its copy there, because Play_Card_Replay puts the player's
// own set-up back before it returns. It has no parameters, so the expected script and grid reach
// it through globals and its findings leave the same way.
i32 Watch_Replay() {
    replay_seen = {race_car,        race_mode,    race_type,     current_season,
                   Replay_Ended_At, Replay_Level, current_level, Replay_Padd,
                   num_cars,        Replay_Mode,  false,         false};
    replay_seen.script = std::memcmp(Replay_Script, want_script, sizeof want_script) == 0;
    replay_seen.grid = std::memcmp(car_order, want_grid, sizeof want_grid) == 0;
    return 0;
}

TEST_F(Saves, AReplayRecordHoldsTheRaceAndPlaysWithTwentyCars) {
    // These values are picked for their bytes, not as a playable race; several lie outside the
    // ranges that Check_Card_Record accepts. This test is about layout and restoring alone.
    race_car = 0x0201;
    Replay_Ended_At = 0x0C01; // words: the record holds the byte offset
    race_mode = 0x0A09;
    race_type = 0x0C0B;
    current_season = -2;
    Replay_Level = 0x100F;
    Replay_Padd = 0x1211;
    for (i32 k = 0; k < REPLAY_SCRIPT_WORDS; k++)
        Replay_Script[k] = want_script[k] = (u16)(k * 3 + 1);
    for (i32 k = 0; k < MAX_CARS; k++)
        car_order[k] = want_grid[k] = (u8)(19 - k);

    std::memset(card_buffer, 0xEE, sizeof card_buffer);
    Pack_Replay_Data(card_buffer);
    u8 want[CARD_BLOCK_SIZE];
    std::memset(want, 0xEE, sizeof want);
    // The script's end takes four bytes at offset 4: word 0x0C01 doubled is 0x1802, stored as 02
    // 18 00 00. The season at offset 12 is -2, stored as FE FF.
    const u8 head[18] = {0x20, 0x20, 0x01, 0x02, 0x02, 0x18, 0x00, 0x00, 0x09,
                         0x0A, 0x0B, 0x0C, 0xFE, 0xFF, 0x0F, 0x10, 0x11, 0x12};
    std::memcpy(want, head, sizeof head);
    for (i32 k = 0; k < REPLAY_SCRIPT_WORDS; k++)
        set16(want + 18 + 2 * k, k * 3 + 1);
    // The grid follows the script directly: 18 + 2 * 3584 = 7186.
    for (i32 k = 0; k < MAX_CARS; k++)
        want[7186 + k] = (u8)(19 - k);
    for (i32 k = 0; k < CARD_BLOCK_SIZE; k++)
        ASSERT_EQ(card_buffer[k], want[k]) << "byte " << k;

    // Played back from the card after a time trial set-up: the player's set-up comes back,
    // the season stays the replay's.
    race_car = CAR_CLASS_AMATEUR;
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_TIME_TRIALS;
    num_cars = 1;
    current_season = 0;
    // Emptied so that the watcher cannot find leftovers from the packing above and take them for
    // unpacked data.
    Replay_Ended_At = Replay_Level = Replay_Padd = 0;
    std::memset(Replay_Script, 0, sizeof Replay_Script);
    std::memset(car_order, 0, sizeof car_order);
    race_stand_in = Watch_Replay;
    EXPECT_EQ(Play_Card_Replay(), 0);
    EXPECT_EQ(replay_seen.car, 0x0201);
    EXPECT_EQ(replay_seen.mode, 0x0A09);
    EXPECT_EQ(replay_seen.type, 0x0C0B);
    EXPECT_EQ(replay_seen.season, -2);
    EXPECT_EQ(replay_seen.end, 0x0C01);
    EXPECT_EQ(replay_seen.level, 0x100F);
    // The level being raced has to follow the level in the record, not merely be stored beside it.
    EXPECT_EQ(replay_seen.current, 0x100F);
    EXPECT_EQ(replay_seen.padd, 0x1211);
    EXPECT_EQ(replay_seen.cars, 20);
    EXPECT_EQ(replay_seen.replay_mode, 1);
    EXPECT_TRUE(replay_seen.script);
    EXPECT_TRUE(replay_seen.grid);
    EXPECT_EQ(race_car, CAR_CLASS_AMATEUR);
    EXPECT_EQ(race_mode, RACE_MODE_STOCK_CAR);
    EXPECT_EQ(race_type, RACE_TYPE_TIME_TRIALS);
    EXPECT_EQ(num_cars, 1);
    EXPECT_EQ(current_season, -2);
    EXPECT_EQ(current_level, LEVEL_FRONT_END);
}

// A championship between its second and third race.
void Championship_State() {
    race_type = RACE_TYPE_CHAMPIONSHIP;
    race_mode = RACE_MODE_WRECKING_RACING;
    race_car = race_track = quick_racetype_offset = 0;
    playable_tracks = 4;
    playable_bowls = 1;
    Z_DISTANCE = 26000;
    sound_volume = 4090;
    num_players = num_current_players = num_player_cars = 1;
    current_player = current_player_car = 0;
    num_cars = 20;
    std::memset(player_names, 0, sizeof player_names);
    std::strcpy(player_names[0], "Ann");
    Init_League_Info();
    Setup_Driver_Names();
    Start_New_Season_Stats();
    std::memcpy(fastest_laps, initial_fastest_laps, sizeof fastest_laps);
    // Set after the initialising calls, so these three hold whatever those calls leave in them.
    current_season = 0;
    num_races = 5;
    current_race = 2;
}

// Leaves race mode, race type and season alone, although a replay record holds them too. They come
// from the state in force, so a valid game state has to be set first.
void Replay_State() {
    race_car = CAR_CLASS_PRO;
    Replay_Ended_At = 100;
    Replay_Level = LEVEL_CAPRIO_COUNTY;
    Replay_Padd = PAD_KEYBOARD;
    for (i32 k = 0; k < MAX_CARS; k++)
        car_order[k] = (u8)(19 - k);
}

using Damage = std::function<void(u8*)>;
// Offset and value are captured by copy, since the returned function is run long after this call
// has ended.
Damage field(i32 offset, i32 value) {
    return [=](u8* r) { set16(r + offset, value); };
}

TEST_F(Saves, DamagedBlocksAreRefusedChangingNothing) {
    // Each case spoils one thing in a record that otherwise passes. Many sit just past a limit:
    // with five races, current race 6 is refused while 5 is a finished season; a script end of
    // 7170 bytes is one word beyond 3584 * 2 = 7168. Setting byte 6 to 1 turns an end of 200 into
    // 65736, which a check of the low 16 bits alone would miss.
    struct Case {
        const char* what;
        // Chooses which of the two good records is damaged, and so how the offsets are to be read.
        bool replay;
        Damage damage;
    } const cases[] = {
        {"race mode", false, field(2, 3)},
        {"race type", false, field(4, 5)},
        {"car class", false, field(6, 3)},
        {"track", false, field(8, 11)},
        {"tracks unlocked", false, field(10, 8)},
        {"too few tracks", false, field(10, 3)},
        {"bowls unlocked", false, field(12, 5)},
        {"no bowl", false, field(12, 0)},
        {"draw distance", false, field(14, 32001)},
        {"short draw distance", false, field(14, 11999)},
        {"volume", false, field(16, 4091)},
        {"pad type", false, field(18, 3)},
        {"control method", false, field(20, 2)},
        {"quick race type", false, field(22, 8)},
        {"statistics flag", false, field(24, 2)},
        {"player car", false, field(26, 1)},
        {"player past the humans", false, field(28, 2)},
        {"humans in a turn", false, field(30, 2)},
        {"no human in a league's turn", false, field(30, 0)},
        {"race past the season", false, field(32, 6)},
        {"season", false, field(34, 4)},
        {"races", false, field(36, 6)},
        {"races of no season", false, field(36, 3)},
        {"humans", false, field(38, 11)},
        {"no humans", false, field(38, 0)},
        {"cars", false, field(40, 21)},
        {"no cars", false, field(40, 0)},
        {"a season of fewer than twenty cars", false, field(40, 19)},
        {"cars of humans", false, field(42, 2)},
        {"statistics entry", false, field(44, 5)},
        {"seasons played", false, field(46, -1)},
        {"league name without NUL", false, [](u8* r) { std::memset(r + 4748 + 3 * 54, 'A', 16); }},
        {"player name without NUL", false, [](u8* r) { std::memset(r + 5828, 'B', 12); }},
        {"lap name with %", false, [](u8* r) { std::memcpy(r + 5948 + 7 * 16, "An%n", 5); }},
        {"final table name with %", false,
         [](u8* r) { std::memcpy(r + 48 + 620 + 2 * 16, "%F9", 4); }},
        {"winner without NUL", false, [](u8* r) { std::memset(r + 48 + 940 + 5 * 20, 'C', 16); }},
        {"repeated division and place", false,
         [](u8* r) { std::memcpy(r + 4748 + 5 * 54 + 18, r + 4748 + 6 * 54 + 18, 4); }},
        {"last rank", false, field(4748 + 9 * 54 + 26, 21)},
        {"last finish", false, field(4748 + 9 * 54 + 24, 22)},
        {"multiplayer type on four divisions", false, field(4, RACE_TYPE_MULTIPLAYER)},
        {"replay level 0", true, field(14, 0)},
        {"replay level 12", true, field(14, 12)},
        {"replay level 15", true, field(14, 15)},
        {"odd script end", true, field(4, 7)},
        {"script end past the script", true, field(4, 7170)},
        {"script end beyond 16 bits", true, [](u8* r) { r[6] = 1; }},
        {"repeated grid slot", true, [](u8* r) { r[7186 + 3] = r[7186 + 4]; }},
        {"replay car class", true, field(2, 3)},
        {"replay pad type", true, field(16, 3)},
        {"replay season", true, field(12, 4)},
        {"replay race type", true, field(10, 5)},
        {"replay race mode", true, field(8, 3)},
        {"league tag with a bit flipped", false, [](u8* r) { r[0] ^= 0x10; }},
        {"replay tag with a bit flipped", true, [](u8* r) { r[1] ^= 0x80; }},
    };
    Championship_State();
    Replay_State();
    static u8 league[CARD_BLOCK_SIZE], replay[CARD_BLOCK_SIZE];
    // Static, so both start as zeros. Bytes that the packs do not write are then equal in both,
    // and the blocks can be compared whole.
    static u8 before[2][CARD_BLOCK_SIZE], after[2][CARD_BLOCK_SIZE];
    Pack_Game_Data(league, SAVE_TAG_LEAGUE);
    Pack_Replay_Data(replay);
    // Without this a refusal below would prove nothing, as the record might have been bad before
    // the damage.
    ASSERT_TRUE(Check_Card_Record(league));
    ASSERT_TRUE(Check_Card_Record(replay));
    // Replay globals and game globals changed, so every global would show.
    race_type = RACE_TYPE_PRACTICE;
    current_race = 0;
    Replay_Level = LEVEL_PINE_HILLS;
    // Packing serves as the snapshot of the globals. It is taken once, so a change let through by
    // one case goes on failing in the cases after it.
    Pack_Game_Data(before[0], SAVE_TAG_LEAGUE);
    Pack_Replay_Data(before[1]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(card_buffer, c.replay ? replay : league, sizeof card_buffer);
        c.damage(card_buffer);
        EXPECT_FALSE(Check_Card_Record(card_buffer));
        // The loader reads card_buffer, so the refusal is tried a second time by the path the game
        // takes, which must answer 0 and leave the globals as they were.
        EXPECT_EQ(Load_Card_File(), 0);
        Pack_Game_Data(after[0], SAVE_TAG_LEAGUE);
        Pack_Replay_Data(after[1]);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    }
}

TEST_F(Saves, BlocksOfEveryStateTheGameSavesPass) {
    // The counterpart of the refusals above, with values at the edge that must pass:
    // current_player may equal the number of humans (3 of 3), and current_race the number of races
    // (5 of 5).
    struct Case {
        const char* what;
        std::function<void()> state;
        // The tag matters to the outcome: no current players is refused in a league above but
        // passes here in a configuration saved before any season.
        u16 tag;
    } const cases[] = {
        {"configuration before any season",
         [] {
             Championship_State();
             race_type = RACE_TYPE_CHAMPIONSHIP; // the title menu's quick toggle
             std::memset(champ_info, 0, sizeof champ_info);
             std::memset(season_statistics, 0, sizeof season_statistics);
             stats_recorded = 0;
             num_races = 1;
             current_race = 0;
             num_current_players = 0;
             num_player_cars = 0;
         },
         SAVE_TAG_CONFIG},
        {"multiplayer league between two turns",
         [] {
             Championship_State();
             race_type = RACE_TYPE_MULTIPLAYER;
             num_players = 3;
             std::strcpy(player_names[1], "Bob");
             std::strcpy(player_names[2], "Player 3");
             Init_MultiLeague_Info();
             Setup_Driver_Names();
             current_player = 3;
         },
         SAVE_TAG_LEAGUE},
        {"championship at the end of its season",
         [] {
             Championship_State();
             current_race = 5;
         },
         SAVE_TAG_LEAGUE},
        {"a multiplayer table kept in a configuration of another type",
         [] {
             Championship_State();
             Init_MultiLeague_Info();
             race_type = RACE_TYPE_TOTAL_VUVOVIVADOZ;
             race_mode = RACE_MODE_CRUNCHBOWL;
             race_track = 10;
         },
         SAVE_TAG_CONFIG},
    };
    static u8 block[CARD_BLOCK_SIZE];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.state();
        Pack_Game_Data(block, c.tag);
        EXPECT_TRUE(Check_Card_Record(block));
    }
    Replay_State();
    // Stored as 0, 2 and 7168 bytes, so both ends of the allowed range are covered.
    for (i32 end : {0, 1, 3584}) {
        Replay_Ended_At = end;
        Pack_Replay_Data(block);
        EXPECT_TRUE(Check_Card_Record(block)) << end;
    }
}

TEST_F(Saves, AKeyboardConfigurationUnderAJoystickKeepsTheJoystickAndItsKeys) {
    Read_Controller();
    Championship_State();
    // These differ from the defaults but stay within the checked limits: 12000 to 32000 for the
    // distance, at most 4090 for the volume.
    Z_DISTANCE = 15000;
    sound_volume = 2000;
    playable_tracks = 6;
    game_padmap.key[12] = 'Q';
    // A replay's record in the buffer before: its tail stays in the saved block.
    Replay_State();
    Pack_Replay_Data(card_buffer);
    // A replay record is longer than a game record, so packing a game over it leaves these last
    // bytes untouched.
    static u8 tail[REPLAY_RECORD_SIZE - GAME_RECORD_SIZE];
    std::memcpy(tail, card_buffer + GAME_RECORD_SIZE, sizeof tail);
    // The save opens the card page, left at once with the triangle key.
    Headless_Set_Flip_Hook(Tap_Triangle);
    Save_Config();
    Headless_Set_Flip_Hook(nullptr);
    // The number of flips is not known here, so the key may still be down; this release keeps it
    // from being held into what follows.
    Translate_Keypress(padmap.key[10], (i32)0x80000000);
    EXPECT_EQ(get16(card_buffer), SAVE_TAG_CONFIG);
    EXPECT_EQ(std::memcmp(card_buffer + GAME_RECORD_SIZE, tail, sizeof tail), 0);

    // Back to other values, so that the load has something to bring back.
    Z_DISTANCE = 26000;
    sound_volume = 4090;
    playable_tracks = 4;
    game_padmap.key[12] = 'A';
    Headless_Joystick_Attach(0, {0, 65535, 0, 65535});
    // The option is set before Setup_Pad, so the joystick is in use when the keyboard's record is
    // loaded.
    pad_option = 1;
    Setup_Pad(0);
    EXPECT_EQ(Load_Card_File(), 1);
    EXPECT_EQ(Z_DISTANCE, 15000);
    EXPECT_EQ(sound_volume, 2000);
    EXPECT_EQ(playable_tracks, 6);
    EXPECT_EQ(pad_option, 1);
    // The record holds 'Q' for this key. A map saved for the keyboard must not replace the one in
    // use with the joystick, though the other settings are taken.
    EXPECT_EQ(game_padmap.key[12], 'A');
    EXPECT_EQ(padinfo.type, PAD_JOYSTICK);
}

TEST_F(Saves, TheFirstListedConfigurationIsAppliedAtStartUp) {
    static u8 block[CARD_BLOCK_SIZE];
    // Packs into one shared block, which is free for reuse once SaveCardFile has copied it to the
    // card. A failed ASSERT in here leaves the lambda only, not the test.
    auto save = [](const char* name, i32 tracks, bool replay) {
        Championship_State();
        playable_tracks = tracks;
        if (replay) {
            Replay_State();
            Pack_Replay_Data(block);
        } else {
            Pack_Game_Data(block, SAVE_TAG_CONFIG);
        }
        char n[16];
        std::strcpy(n, name);
        ASSERT_EQ(SaveCardFile(n, 0, block), 1);
    };
    save("RACE", 5, true);
    save("FIRST", 6, false);
    save("SECOND", 7, false);
    char race[] = "RACE";
    // Frees block 0, so the first file listed is FIRST in block 1. A search that stopped at an
    // empty first block would find nothing.
    ASSERT_EQ(DeleteFileMC(race, 0), 1);
    // The last save left 7 here; from 4, a result of 6 can only come from FIRST.
    playable_tracks = 4;
    Load_First_Config();
    EXPECT_EQ(playable_tracks, 6);
    // The tag is changed in the buffer once the configuration is accepted, which sets a start-up
    // load apart from one the player asked for.
    EXPECT_EQ(get16(card_buffer), SAVE_TAG_START_CONFIG);
    EXPECT_EQ(get16(memory_card_file.block[1]), SAVE_TAG_CONFIG); // the card is not changed

    // A damaged configuration listed first: the defaults stay.
    set16(memory_card_file.block[1] + 10, 9);
    playable_tracks = 4;
    Load_First_Config();
    // SECOND is intact and holds 7, so 4 also shows that the search does not go on to the next
    // configuration.
    EXPECT_EQ(playable_tracks, 4);

    // The name of the configuration also names an earlier replay: the replay comes back and
    // is not taken for a configuration.
    char first[] = "FIRST";
    ASSERT_EQ(DeleteFileMC(first, 0), 1);
    save("SECOND", 5, true); // block 0, listed before block 2's configuration
    playable_tracks = 4;
    Load_First_Config();
    EXPECT_EQ(playable_tracks, 4);
    // The tag is still the replay's own, so the buffer was not marked as a start-up configuration
    // either.
    EXPECT_EQ(get16(card_buffer), SAVE_TAG_REPLAY);
}

TEST_F(Saves, AConfigurationSavedWithTheJoystickSetsItUpAtStartUp) {
    for (bool joystick_there : {true, false}) {
        SCOPED_TRACE(joystick_there);
        // Attached anew in both passes, as the save needs a joystick even when the start after it
        // has none.
        Headless_Joystick_Attach(0, {0, 65535, 0, 65535});
        pad_option = 1;
        Setup_Pad(0);
        // Refreshes padinfo.type, which the pack writes into the record; setting pad_option alone
        // would not show that the joystick is being read.
        Read_Controller();
        ASSERT_EQ(padinfo.type, PAD_JOYSTICK);
        Championship_State();
        playable_tracks = 5;
        game_padmap.key[12] = 'J';
        static u8 block[CARD_BLOCK_SIZE];
        Pack_Game_Data(block, SAVE_TAG_CONFIG);
        char name[] = "JOY";
        // Has nothing to delete in the first pass, so its answer is not checked. In the second it
        // removes the earlier file of the same name.
        DeleteFileMC(name, 0);
        ASSERT_EQ(SaveCardFile(name, 0, block), 1);

        // The next start: keyboard alone, the default keys.
        if (!joystick_there) Headless_Joystick_Detach(0);
        pad_option = 0;
        Setup_Pad(0);
        game_padmap.key[12] = 'A';
        playable_tracks = 4;
        Load_First_Config();
        // Restored in both passes: a missing joystick holds back only the pad option and the key
        // map, not the rest of the configuration.
        EXPECT_EQ(playable_tracks, 5);
        EXPECT_EQ(pad_option, joystick_there ? 1 : 0);
        EXPECT_EQ(game_padmap.key[12], joystick_there ? 'J' : 'A');
    }
}

TEST_F(Saves, ALeagueOfNoSeasonOnlyUnpacksAndTheSpareBufferGivesTheGameBack) {
    Championship_State();
    race_type = RACE_TYPE_PRACTICE;
    playable_bowls = 3;
    Pack_Game_Data(card_buffer, SAVE_TAG_LEAGUE);
    playable_bowls = 1;
    // Practice belongs to no season, so loading must not start a race. Should one start, the comma
    // expression records a failure and still returns a value.
    race_stand_in = [] { return ADD_FAILURE(), 1; };
    EXPECT_EQ(Load_Card_File(), 1);
    EXPECT_EQ(playable_bowls, 3);

    // The end-of-season save: the next season's state saved, then the earlier one back.
    Championship_State();
    champ_info[0].place = 0; // promoted
    // The copy has to be made before the season is closed, because Do_End_Of_Season_Stuff moves
    // the globals on to season 1 and Restore_Results can only give back what was copied.
    Duplicate_Results();
    EXPECT_EQ(Do_End_Of_Season_Stuff(), 0);
    EXPECT_EQ(current_season, 1);
    Restore_Results();
    EXPECT_EQ(current_season, 0);
    EXPECT_EQ(current_race, 2);
    EXPECT_EQ(champ_info[0].division, 3);
    EXPECT_EQ(playable_tracks, 4);
}

} // namespace
