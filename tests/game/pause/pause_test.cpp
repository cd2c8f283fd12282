#include "game/pause/pause.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/main.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "host/headless/headless.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum : u32 { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27 };
constexpr u32 VK_DOWN = 0x28;

// Keys pressed inside the menu, one every other presented frame (each goes up again at the
// next frame, so every press is newly seen by the menu's next controller read).
std::vector<u32> menu_keys;
i32 menu_flips = -1; // presented frames since the menu was asked for; -1 not asked
i32 open_at_frame = 0;
i32 quit_at_frame = 0;
u32 held_key = 0;
void (*menu_frame_probe)(i32 flip) = nullptr;

void on_flip() {
    if (menu_flips < 0) return;
    const i32 k = menu_flips++;
    if (menu_frame_probe) menu_frame_probe(k);
    if (held_key) {
        Headless_Push_Key(held_key, 0);
        held_key = 0;
    }
    if (k % 2 == 0 && k / 2 < (i32)menu_keys.size()) {
        held_key = menu_keys[k / 2];
        if (held_key) Headless_Push_Key(held_key, 1);
    }
    Handle_Messages();
}

// A menu key still down when the race ended goes up, so the next race starts with none held.
void release_menu_key() {
    if (held_key) Headless_Push_Key(held_key, 0);
    held_key = 0;
    Handle_Messages();
    Read_Controller();
}

void on_frame() {
    if (Race_Driver_Frames() - 1 == open_at_frame) menu_flips = 0;
    if (Race_Driver_Frames() == quit_at_frame) quit_flag = 1;
}

struct Pause : ::testing::Test {
    void SetUp() override {
        current_mode = -1; // the video mode is set again: the menu is seen on the screen
        Race_Driver_Start();
        // The racing keys: RETURN is SELECT, ESCAPE is START.
        std::memcpy(padmap.key, game_padmap.key, sizeof padmap.key);
        Headless_Set_Flip_Hook(on_flip);
        menu_flips = -1;
        held_key = 0;
        menu_frame_probe = nullptr;
        open_at_frame = 5;
        quit_at_frame = 40;
        Z_DISTANCE = 26000;
        sound_volume = 2045;
    }
    void TearDown() override {
        Headless_Set_Flip_Hook(nullptr);
        Race_Driver_Stop();
    }
    // A practice race on level 5, START pressed after drawn frame 5, then the menu keys.
    Race_Log run(const std::vector<u32>& keys) {
        menu_keys = keys;
        Race_Script s;
        s.presses = {{open_at_frame, VK_ESCAPE, 1}};
        s.on_frame = on_frame;
        s.cars = 4;
        menu_flips = -1;
        Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
        release_menu_key();
        return log;
    }
};

TEST(PauseSliders, OpeningShowsTheStepsClampedToTheBar) {
    const struct {
        i32 z, volume, music, sfx;
    } cases[] = {
        {26000, 4090, 51, 72}, {32000, 0, 72, 2},  {12000, 409, 2, 9},
        {40000, 9000, 72, 72}, {8000, -409, 2, 2}, {13999, 817, 2, 9},
    };
    for (const auto& c : cases) {
        Z_DISTANCE = c.z;
        sound_volume = c.volume;
        Initialise_Pause_Mode();
        EXPECT_EQ(adjusted_music, c.music) << c.z;
        EXPECT_EQ(adjusted_sfx, c.sfx) << c.volume;
        EXPECT_EQ(yes_quit, 0);
        EXPECT_EQ(yes_retire, 0);
    }
    Z_DISTANCE = 26000;
    sound_volume = 4090;
}

TEST_F(Pause, VolumeSliderThenContinueSetsTheVolumeOnLeaving) {
    // SFXVOL, three steps down from step 5, then CONTINUE.
    Race_Log log = run({VK_DOWN, VK_DOWN, VK_LEFT, VK_LEFT, VK_LEFT, VK_UP, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(sound_volume, 409 * 2);
    EXPECT_EQ(master_volume, 409 * 2);
    EXPECT_EQ(Z_DISTANCE, 26000);
    EXPECT_EQ(log.frames, quit_at_frame);
    // The menu stayed open for its keys: two presented frames a key.
    EXPECT_GE(menu_flips, 16);
}

TEST_F(Pause, VolumeSliderStopsAtItsEnds) {
    const struct {
        i32 volume;
        u32 key;
        i32 presses, expected;
    } cases[] = {{4090, VK_RIGHT, 3, 4090}, {409, VK_LEFT, 4, 0}, {0, VK_RIGHT, 1, 409}};
    for (const auto& c : cases) {
        sound_volume = c.volume;
        std::vector<u32> keys = {VK_DOWN, VK_DOWN};
        for (i32 i = 0; i < c.presses; i++)
            keys.push_back(c.key);
        keys.insert(keys.end(), {VK_UP, VK_UP, VK_RETURN});
        menu_flips = -1;
        Race_Log log = run(keys);
        EXPECT_EQ(log.result, 0);
        EXPECT_EQ(sound_volume, c.expected) << c.volume;
    }
}

TEST_F(Pause, DrawDistanceReachesItsFarthest) {
    Race_Log log = run({VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(Z_DISTANCE, 32000);
    EXPECT_EQ(sound_volume, 2045 / 409 * 409);
}

TEST_F(Pause, SelectOnASliderOnlyPlaysItsSound) {
    Race_Log log = run({VK_DOWN, VK_RETURN, VK_LEFT, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(Z_DISTANCE, 24000);
    EXPECT_EQ(log.frames, quit_at_frame);
}

TEST_F(Pause, RetireWrecksThePlayersCarAndEndsTheRaceWithResults) {
    Race_Log log = run({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 0); // results follow
    EXPECT_EQ(yes_quit, 0);
    EXPECT_EQ(car_handling[0].wrecked, 1);
    EXPECT_EQ(log.frames, open_at_frame + 1); // nothing more is drawn
}

// The race's CD track files, for the music tests.
void open_music() {
    namespace fs = std::filesystem;
    const fs::path link = fs::path(Race_Driver_Folder()) / "music";
    if (!fs::exists(link))
        fs::create_directory_symlink(std::string(ARENA_DATA_DIR) + "/music", link);
    ASSERT_EQ(CD_Open(), 1);
    Headless_Clear_Music_Calls();
}

bool music_played() {
    for (const std::string& call : Headless_Music_Calls())
        if (call.rfind("play", 0) == 0) return true;
    return false;
}

TEST_F(Pause, ContinueBringsTheMusicBack) {
    open_music();
    run({VK_RETURN});
    EXPECT_TRUE(music_played());
    CD_Close();
}

TEST_F(Pause, QuitEndsTheRaceWithoutMusic) {
    open_music();
    Race_Log log = run({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 1); // the results are skipped
    EXPECT_EQ(car_handling[0].wrecked, 0);
    EXPECT_EQ(log.frames, open_at_frame + 1);
    EXPECT_FALSE(music_played());
    CD_Close();
}

TEST_F(Pause, AnsweringNoResumesTheRaceAtOnce) {
    const std::vector<u32> scripts[] = {
        {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN},
        {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_DOWN, VK_RETURN},
    };
    for (const auto& keys : scripts) {
        menu_flips = -1;
        Race_Log log = run(keys);
        EXPECT_EQ(log.result, 0);
        EXPECT_EQ(yes_quit, 0);
        EXPECT_EQ(yes_retire, 0);
        EXPECT_EQ(car_handling[0].wrecked, 0);
        EXPECT_EQ(log.frames, quit_at_frame);
        EXPECT_EQ(menu_flips - (quit_at_frame - open_at_frame - 1), 2 * (i32)keys.size());
    }
}

TEST_F(Pause, RefusedDuringTheFirstTicks) {
    // START after the first drawn frame: its ticks run with current_frame 1.
    open_at_frame = 0;
    Race_Log log = run({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.frames, quit_at_frame);
    // No presented frame but the race's own.
    EXPECT_EQ(menu_flips, quit_at_frame - 1);
}

TEST_F(Pause, AnotherControllerFreezesTheMenuUntilItsOwnIsBack) {
    // The keys come while the set-up controller is missing; it returns at presented frame 15.
    open_at_frame = 1000;
    static i32 own_type;
    menu_frame_probe = [](i32 flip) {
        if (flip == 15) recorded_pad_type = own_type;
    };
    menu_keys = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN, 0, VK_RETURN};
    Race_Script s;
    s.cars = 4;
    s.on_frame = [] {
        if (Race_Driver_Frames() == 6) {
            own_type = recorded_pad_type;
            recorded_pad_type = PAD_JOYSTICK;
            menu_flips = 0;
        }
        if (Race_Driver_Frames() == quit_at_frame) quit_flag = 1;
    };
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    release_menu_key();
    // The quit keys went unseen; the last SELECT, on CONTINUE, resumed the race.
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(yes_quit, 0);
    EXPECT_EQ(log.frames, quit_at_frame);
    EXPECT_EQ(recorded_pad_type, own_type);
}

} // namespace
