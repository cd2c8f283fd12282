// The file manager in the whole front end, headless from the title menu with a scripted pad, on
// the scratch folder's real "SaveGames": a league saved between two races and resumed, a replay
// saved after a practice and watched, an overwrite, a save in a read-only folder and a damaged
// block. Races are played by stand-ins.
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/results/season.h"
#include "tests/game/card/card_pad.h"
#include "tests/support/season_pad.h"

#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace card_pad;

// The name entry's keys for the name "A": the letter, then down to the icons and right to the
// tick.
const std::vector<u32> NAME_A = {VK_CROSS, VK_DOWN, VK_DOWN, VK_RIGHT, VK_CROSS};
// From the ring on "GO" of the title menu to the file manager's icon.
const std::vector<u32> GO_TO_CARD = {VK_UP, VK_UP, VK_RIGHT};
const std::vector<u32> QUIT_GAME = {VK_TRIANGLE, VK_LEFT, VK_CROSS};

void add(std::vector<u32>& keys, const std::vector<u32>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}

struct Card_Flow : Menu {
    Pad pad;
    void SetUp() override {
        Menu::SetUp();
        clear_card();
        season_pad::Reset();
    }
    void TearDown() override {
        race_stand_in = nullptr;
        Menu::TearDown();
    }
    // The title menu until the quit dialog's yes, which ends it before the key is let go.
    void run() {
        pad.install();
        Front_End();
        key(VK_CROSS, 0);
        EXPECT_EQ(pad.next, pad.keys.size());
    }
};

// ---- A league ----

struct League_State {
    i32 race, season, level;
    League_Driver table[MAX_CARS];
};
League_State saved_league, resumed_league;
i32 league_races;

i32 League_Race() {
    if (league_races++ == 0) {
        season_pad::Finish_In_Car_Order();
        return 0;
    }
    resumed_league = {current_race, current_season, current_level, {}};
    std::memcpy(resumed_league.table, champ_info, sizeof champ_info);
    return 1; // the resumed race is quit: back to the title menu
}

TEST_F(Card_Flow, ALeagueSavedFromTheFileOptionsResumesItsSeasonFromTheTitlesFileManager) {
    league_races = 0;
    race_stand_in = League_Race;
    // A wrecking championship by the quick toggle, started from "GO"; after its first race
    // the season page's file icon, "Save Game", the card page: block 0, the name "A".
    pad.keys = {VK_CIRCLE, VK_DOWN,  VK_DOWN,  VK_CROSS, VK_DOWN,
                VK_CROSS,  VK_CROSS, VK_CROSS, VK_CROSS};
    add(pad.keys, NAME_A);
    // Back from the card page and the file options; the season quit.
    const size_t after_save = pad.keys.size();
    add(pad.keys, {VK_TRIANGLE, VK_TRIANGLE, VK_TRIANGLE, VK_LEFT, VK_CROSS});
    // On the title menu: the file manager, block 0 loaded.
    const size_t on_title = pad.keys.size();
    add(pad.keys, GO_TO_CARD);
    add(pad.keys, {VK_CROSS, VK_CROSS, VK_CROSS});
    add(pad.keys, QUIT_GAME);
    pad.before_key = [&](size_t k) {
        if (k == after_save) {
            saved_league = {current_race, current_season, current_level, {}};
            std::memcpy(saved_league.table, champ_info, sizeof champ_info);
        }
        if (k == on_title) {
            // The season as it goes on in memory is not what is loaded.
            current_race = 3;
            current_season = 2;
            for (League_Driver& d : champ_info)
                d.league_points = 999;
        }
    };
    run();

    ASSERT_EQ(league_races, 2);
    EXPECT_EQ(saved_league.race, 1);
    EXPECT_EQ(resumed_league.race, 1);
    EXPECT_EQ(resumed_league.season, 0);
    EXPECT_EQ(resumed_league.level, seasons[0][1]);
    EXPECT_EQ(std::memcmp(resumed_league.table, saved_league.table, sizeof champ_info), 0);
    EXPECT_TRUE(pad.saw("%R%JC%T/Saving|%R%JC%T/Please Wait.."));
    EXPECT_TRUE(pad.saw("%R%JC%T/Loading|%R%JC%T/Please Wait.."));
    std::vector<u8> disk = card_on_disk();
    EXPECT_STREQ(disk_entry(disk, 0).filename, "A");
    EXPECT_EQ(tag_of(disk_block(disk, 0)), SAVE_TAG_LEAGUE);
    EXPECT_EQ(disk_entry(disk, 1).in_use, 0);
}

// ---- A replay ----

struct Replay_Seen {
    i32 level, car, type, cars, replay_mode;
    u16 first_words[4];
    u8 grid[MAX_CARS];
};
Replay_Seen recorded, watched;
i32 practice_races, replays_watched;

// A practice race records a short script; a replay notes what it plays.
i32 Practice_Race() {
    if (Replay_Mode) {
        replays_watched++;
        watched = {current_level, race_car, race_type, num_cars, Replay_Mode, {}, {}};
        std::memcpy(watched.first_words, Replay_Script, sizeof watched.first_words);
        std::memcpy(watched.grid, car_order, sizeof watched.grid);
        return 0;
    }
    practice_races++;
    Replay_Level = current_level;
    for (i32 k = 0; k < REPLAY_SCRIPT_WORDS; k++)
        Replay_Script[k] = (u16)(k * 7 + practice_races);
    Replay_Ended_At = 40;
    recorded = {current_level, race_car, race_type, num_cars, 0, {}, {}};
    std::memcpy(recorded.first_words, Replay_Script, sizeof recorded.first_words);
    std::memcpy(recorded.grid, car_order, sizeof recorded.grid);
    return 0;
}

// A practice from "GO", then on the practice-over page "Save Replay" and block 0.
std::vector<u32> practice_and_save() {
    return {VK_DOWN, VK_DOWN, VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS, VK_CROSS};
}
// Back from the card page; "Quit" on the practice-over page.
const std::vector<u32> LEAVE_PRACTICE = {VK_TRIANGLE, VK_DOWN, VK_CROSS};

TEST_F(Card_Flow, AReplaySavedAfterAPracticeIsWatchedAndLeavesTheSetUpAsItWas) {
    practice_races = replays_watched = 0;
    race_stand_in = Practice_Race;
    pad.keys = practice_and_save();
    add(pad.keys, NAME_A);
    add(pad.keys, LEAVE_PRACTICE);
    // Another set-up on the title menu: the next car, a championship; then the file manager.
    add(pad.keys, {VK_UP, VK_UP, VK_LEFT, VK_CIRCLE, VK_LEFT, VK_CIRCLE, VK_RIGHT, VK_RIGHT});
    const size_t open_card = pad.keys.size();
    add(pad.keys, {VK_CROSS, VK_CROSS, VK_CROSS});
    add(pad.keys, QUIT_GAME);
    pad.before_key = [&](size_t k) {
        if (k == open_card) num_cars = 12, current_season = 3;
    };
    run();

    ASSERT_EQ(practice_races, 1);
    ASSERT_EQ(replays_watched, 1);
    // Played back as recorded, with twenty cars.
    EXPECT_EQ(watched.replay_mode, 1);
    EXPECT_EQ(watched.level, recorded.level);
    EXPECT_EQ(watched.car, recorded.car);
    EXPECT_EQ(watched.type, RACE_TYPE_PRACTICE);
    EXPECT_EQ(watched.cars, MAX_CARS);
    EXPECT_EQ(std::memcmp(watched.first_words, recorded.first_words, sizeof recorded.first_words),
              0);
    EXPECT_EQ(std::memcmp(watched.grid, recorded.grid, sizeof recorded.grid), 0);
    EXPECT_EQ(Replay_Ended_At, 40);
    // The set-up is the one chosen after the practice; the season is the replay's.
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(race_mode, RACE_MODE_WRECKING_RACING);
    EXPECT_EQ(race_car, recorded.car + 1);
    EXPECT_EQ(num_cars, 12);
    EXPECT_EQ(current_season, 0);
    EXPECT_EQ(tag_of(disk_block(card_on_disk(), 0)), SAVE_TAG_REPLAY);
}

// ---- Overwriting ----

// A practice and its replay saved over "OLD" in block 0: yes to the question, the name kept.
std::vector<u32> overwrite_keys(bool fails) {
    std::vector<u32> keys = practice_and_save();
    add(keys, {VK_LEFT, VK_CROSS, VK_DOWN, VK_DOWN, VK_RIGHT, VK_CROSS});
    if (fails) keys.push_back(VK_CROSS); // the error closed
    add(keys, LEAVE_PRACTICE);
    add(keys, QUIT_GAME);
    return keys;
}

TEST_F(Card_Flow, OverwriteYesReplacesTheOldFileInItsBlock) {
    put_file(0, "OLD", SAVE_TAG_REPLAY, 0x11);
    practice_races = replays_watched = 0;
    race_stand_in = Practice_Race;
    pad.keys = overwrite_keys(false);
    // The card on disk holds the file "OLD" at every frame: the new file replaces it in the one
    // write that stores the new file.
    i32 frames_without = 0;
    pad.every_flip = [&] {
        std::ifstream in("SaveGames", std::ios::binary);
        CardDirEntry entry{};
        in.read((char*)&entry, sizeof entry);
        if (!entry.in_use || std::strcmp(entry.filename, "OLD") != 0) frames_without++;
    };
    run();
    EXPECT_EQ(frames_without, 0);

    EXPECT_TRUE(pad.saw("%R%JL%T/Overwrite File?|"));
    EXPECT_TRUE(pad.saw("%R%JC%T/OLD|"));
    for (const std::string& d : pad.dialogs)
        EXPECT_EQ(d.find("ERROR"), std::string::npos) << d;
    std::vector<u8> disk = card_on_disk();
    EXPECT_STREQ(disk_entry(disk, 0).filename, "OLD");
    EXPECT_EQ(std::memcmp(disk_block(disk, 0), card_buffer, CARD_BLOCK_SIZE), 0);
    EXPECT_EQ(disk_block(disk, 0)[RR_SCRIPT + 2], 8); // word 1 of the new script: 7 + 1
    EXPECT_EQ(disk_entry(disk, 1).in_use, 0);
}

// The flow in a child process whose folder is read-only; root gives up root first, since
// folder permissions do not bind it. The child's status: 0 when "Cannot save" was shown and
// the old file stayed in memory, 77 when the folder stayed writable.
TEST_F(Card_Flow, InAReadOnlyFolderCannotSaveKeepsTheOldFile) {
    put_file(0, "OLD", SAVE_TAG_REPLAY, 0x11);
    const std::vector<u8> before = card_on_disk();
    practice_races = replays_watched = 0;
    race_stand_in = Practice_Race;
    pad.keys = overwrite_keys(true);
    chmod(place.folder.c_str(), 0555);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        if (access(".", W_OK) == 0) _exit(77);
        i32 status = 0;
        try {
            pad.install();
            Front_End();
        } catch (...) {
            _exit(3);
        }
        if (pad.next != pad.keys.size()) status |= 1;
        if (!pad.saw("%R%JL%T/ERROR|%R%JC%T/Cannot save")) status |= 2;
        if (memory_card_file.block[0][5] != 0x11 || !memory_card_file.dir[0].in_use) status |= 4;
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(place.folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(card_on_disk(), before);
}

// ---- A damaged block ----

// Each is refused with "Cannot load"; the page stays open (triangle leaves it) and nothing
// changes.
TEST_F(Card_Flow, ADamagedBlockCannotLoadAndChangesNothing) {
    struct Case {
        const char* what;
        void (*make)(u8* block);
    };
    const Case cases[] = {
        {"every field out of range",
         [](u8* b) { std::memset(b + 2, 0x05, CARD_BLOCK_SIZE - 2); }}, // each field 0x0505
        {"a league's tag with a bit flipped",
         [](u8* b) {
             Pack_Game_Data(b, SAVE_TAG_LEAGUE);
             b[1] ^= 0x01;
         }},
        {"a replay's tag with a bit flipped",
         [](u8* b) {
             Pack_Replay_Data(b);
             b[0] ^= 0x40;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file(0, "BAD", SAVE_TAG_LEAGUE, 0);
        c.make(memory_card_file.block[0]);
        Update_Memory_Card_File();
        const std::vector<u8> before = card_on_disk();
        practice_races = replays_watched = 0;
        race_stand_in = Practice_Race;
        pad = Pad{};
        pad.keys = {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS,
                    VK_CROSS, VK_CROSS, VK_CROSS, VK_TRIANGLE};
        add(pad.keys, QUIT_GAME);
        run();

        const std::vector<std::string> expected = {"%R%JC%T/Loading|%R%JC%T/Please Wait..",
                                                   "%R%JL%T/ERROR|%R%JC%T/Cannot load"};
        EXPECT_EQ(pad.dialogs, expected);
        EXPECT_EQ(practice_races + replays_watched, 0); // no replay played, no season resumed
        EXPECT_EQ(race_mode, RACE_MODE_WRECKING_RACING);
        EXPECT_EQ(race_type, RACE_TYPE_PRACTICE);
        EXPECT_EQ(card_on_disk(), before);
    }
}

} // namespace
