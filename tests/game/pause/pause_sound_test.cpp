// The pause menu in a headless race with its sound mixed every tick: the effects volume set in
// the menu is heard in the engine once the race goes on, and the retire question as it shows
// over the race.
#include "game/pause/pause.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/handling/handling.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "host/headless/headless.h"
#include "tests/game/race_driver.h"
#include "tests/game/sound/mix_measure.h"
#include "tests/support/golden_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

enum : u32 { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27 };
constexpr u32 VK_DOWN = 0x28;
constexpr i32 OPEN_TICK = 600; // the countdown's voices are over, the car stands on the grid
constexpr i32 LAST_TICK = 700;

std::vector<double> engine_level; // per tick
std::vector<u32> keys;            // menu keys, one every other presented frame
i32 menu_flip = -1;               // presented frames of the menu so far; -1 not open
u32 key_down = 0;
bool start_pressed = false;
void (*flip_probe)() = nullptr;
bool (*open_now)() = nullptr; // when the menu opens; null: at OPEN_TICK
bool voice_only = false;      // the engine turned down, the menu's sounds off
i32 opened_at = -1;           // ticks run when START went down

void on_tick() {
    if (voice_only) {
        fx_pages[CHANNEL_ENGINE].volume = 0;
        Kill_Sound(2);
        Kill_Sound(3);
    }
    engine_level.push_back(Level_Of(Mix_Frames(MIX_TICK_FRAMES)).both());
    if (Race_Driver_Ticks() >= LAST_TICK) quit_flag = 1;
}

// START goes down after the first drawn frame past the opening tick, up in the menu.
void on_frame() {
    if (start_pressed || (open_now ? !open_now() : Race_Driver_Ticks() < OPEN_TICK)) return;
    start_pressed = true;
    opened_at = Race_Driver_Ticks();
    Headless_Push_Key(VK_ESCAPE, 1);
    key_down = VK_ESCAPE;
    menu_flip = 0;
    Handle_Messages();
}

void on_flip() {
    if (menu_flip < 0) return;
    const i32 k = menu_flip++;
    if (flip_probe) flip_probe();
    if (key_down) Headless_Push_Key(key_down, 0);
    key_down = 0;
    if (k % 2 == 1 && k / 2 < (i32)keys.size()) {
        key_down = keys[(size_t)k / 2];
        Headless_Push_Key(key_down, 1);
    }
    Handle_Messages();
}

struct PauseSound : ::testing::Test {
    void SetUp() override {
        current_mode = -1; // the video mode is set again: the menu is seen on the screen
        Race_Driver_Start();
        std::memcpy(padmap.key, game_padmap.key, sizeof padmap.key);
        Headless_Set_Flip_Hook(on_flip);
        flip_probe = nullptr;
        open_now = nullptr;
        voice_only = false;
        sound_volume = 2045;
        Master_Sound_Volume(sound_volume);
        Z_DISTANCE = 26000;
    }
    void TearDown() override {
        Headless_Set_Flip_Hook(nullptr);
        Race_Driver_Stop();
        sound_volume = 4090;
        Master_Sound_Volume(sound_volume);
    }
    // A one-car race on level 5, the player's car left standing; the menu opens at OPEN_TICK.
    Race_Log run(const std::vector<u32>& menu_keys) {
        keys = menu_keys;
        engine_level.clear();
        menu_flip = -1;
        key_down = 0;
        start_pressed = false;
        Srand(1);
        camera_mode.view_mode = VIEW_CHASE;
        Race_Script s;
        s.cars = 1;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
        if (key_down) Headless_Push_Key(key_down, 0);
        Handle_Messages();
        Read_Controller();
        return log;
    }
};

double mean(const std::vector<double>& v, size_t from, size_t to) {
    double s = 0;
    for (size_t k = from; k < to; k++)
        s += v[k];
    return s / (double)(to - from);
}

// The engine's level relative to a volume of 2045 for a master volume, as the channel is set.
double expected_ratio(i32 master) {
    const i32 a = Amplitude(&fx_pages[CHANNEL_ENGINE]);
    const i32 keep = master_volume;
    Master_Sound_Volume(2045);
    const double before = Calc_Volume(a);
    Master_Sound_Volume(master);
    const double after = Calc_Volume(a);
    Master_Sound_Volume(keep);
    return after <= -10000 ? 0 : std::pow(10.0, (after - before) / 2000);
}

TEST_F(PauseSound, TheVolumeSetInTheMenuIsHeardInTheEngine) {
    const struct {
        u32 key;
        i32 presses, step;
    } cases[] = {{VK_LEFT, 3, 2}, {VK_LEFT, 7, 0}, {VK_RIGHT, 9, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        sound_volume = 2045;
        Master_Sound_Volume(sound_volume);
        std::vector<u32> k = {VK_DOWN, VK_DOWN};
        k.insert(k.end(), (size_t)c.presses, c.key);
        k.insert(k.end(), {VK_UP, VK_UP, VK_RETURN});
        Race_Log log = run(k);
        EXPECT_EQ(log.result, 0);
        EXPECT_EQ(sound_volume, 409 * c.step);
        EXPECT_EQ(master_volume, 409 * c.step);
        ASSERT_GE(engine_level.size(), (size_t)LAST_TICK - 10);
        const double before = mean(engine_level, OPEN_TICK - 40, OPEN_TICK - 10);
        const double after = mean(engine_level, OPEN_TICK + 20, LAST_TICK - 10);
        ASSERT_GT(before, 100) << "the engine is heard before the menu";
        EXPECT_NEAR(after / before, expected_ratio(409 * c.step), 0.03);
    }
}

TEST_F(PauseSound, SlidersOutOfRangeAreWrittenBackInRange) {
    Z_DISTANCE = 40000;
    sound_volume = 9000;
    Race_Log log = run({VK_RETURN});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(Z_DISTANCE, 32000);
    EXPECT_EQ(sound_volume, 4090);
    Z_DISTANCE = 10000;
    sound_volume = -5;
    run({VK_RETURN});
    EXPECT_EQ(Z_DISTANCE, 12000);
    EXPECT_EQ(sound_volume, 0);
    Z_DISTANCE = 26000;
}

TEST_F(PauseSound, AVoiceUnderWayIsHeardAgainAfterTheMenu) {
    voice_only = true;
    // Three ticks into the countdown's first voice.
    open_now = [] { return Race_On > 0 && Race_On <= 88; };
    run({VK_RETURN});
    ASSERT_GT(opened_at, 0);
    ASSERT_LT((size_t)opened_at + 3, engine_level.size());
    EXPECT_GT(engine_level[(size_t)opened_at - 1], 1000) << "the voice before the menu";
    // The ticks after the menu (the first ran it): the voice goes on where it was paused.
    for (size_t k = (size_t)opened_at; k < (size_t)opened_at + 3; k++)
        EXPECT_GT(engine_level[k], 1000) << k;
}

bool retire_seen = false;

TEST_F(PauseSound, TheRetireQuestionOverTheRace) {
    retire_seen = false;
    flip_probe = [] {
        if (retire_seen || !yes_retire) return;
        retire_seen = true;
        Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path().string(),
                                     "pause_retire");
    };
    Race_Log log = run({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN});
    EXPECT_TRUE(retire_seen);
    EXPECT_EQ(log.result, 0); // retired: the results follow
    EXPECT_EQ(car_handling[0].wrecked, 1);
    EXPECT_LT(engine_level.size(), (size_t)LAST_TICK);
}

} // namespace
