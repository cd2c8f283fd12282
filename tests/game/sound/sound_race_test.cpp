// Race sound heard through the headless mixer in whole races on the sample data: every tick's
// sound is mixed as the tick ends.
#include "engine/sound/sound.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "tests/game/race_driver.h"
#include "tests/game/sound/mix_measure.h"
#include "engine/system/mem.h"
#include "tools/melee_pad.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What each tick left behind.
struct Tick_Sound {
    i32 race_on;
    i32 effect_started; // sample of an effect page started in the tick, -1 none
    i32 voice_started;  // sample started on the voice channel in the tick, -1 none
    i32 pitch;          // the engine page's
    bool effects;       // an effect page or the voice is sounding
    std::vector<int16_t> mix;
};
std::vector<Tick_Sound> heard;
u32 voice_starts = 0, effect_starts[2] = {};
// What a test leaves out of the mix: the engine (its page turned down), the voice channel, the
// effect channels.
bool engine_muted = false, voice_muted = false, effects_muted = false;
i32 last_tick = 0;

void on_tick() {
    if (engine_muted) fx_pages[CHANNEL_ENGINE].volume = 0;
    if (voice_muted) Kill_Sound(CHANNEL_VOICE);
    if (effects_muted) {
        Kill_Sound(2);
        Kill_Sound(3);
    }
    Tick_Sound t;
    t.effect_started = -1;
    for (i32 c : {2, 3}) {
        if (sound_channel_starts[c] != effect_starts[c - 2] && fx_pages[c].bank)
            t.effect_started = sound_channels[c].sample_id;
        effect_starts[c - 2] = sound_channel_starts[c];
    }
    t.race_on = Race_On;
    t.voice_started = sound_channel_starts[CHANNEL_VOICE] != voice_starts
                          ? sound_channels[CHANNEL_VOICE].sample_id
                          : -1;
    voice_starts = sound_channel_starts[CHANNEL_VOICE];
    t.pitch = fx_pages[CHANNEL_ENGINE].pitch;
    t.effects = fx_pages[2].bank || fx_pages[3].bank || sound_channels[CHANNEL_VOICE].sample;
    t.mix = Mix_Frames(MIX_TICK_FRAMES);
    heard.push_back(std::move(t));
    if ((i32)heard.size() >= last_tick) quit_flag = 1;
}

struct RaceSound : ::testing::Test {
    void SetUp() override {
        sound_volume = 4090; // full effects volume, whatever a test before left
        Race_Driver_Start();
        heard.clear();
        voice_starts = sound_channel_starts[CHANNEL_VOICE];
        effect_starts[0] = sound_channel_starts[2];
        effect_starts[1] = sound_channel_starts[3];
        engine_muted = voice_muted = effects_muted = false;
    }
    void TearDown() override {
        ai_drives_all_cars = 0;
        Race_Driver_Stop();
    }
    void run(i32 cars, i32 ticks) {
        last_tick = ticks;
        Race_Script s;
        s.cars = cars;
        s.on_tick = on_tick;
        Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    }
};

TEST_F(RaceSound, TheCountdownVoicesSoundAtTheirTicks) {
    engine_muted = effects_muted = true; // the fly-in's whoosh is off
    run(4, 420);
    const struct {
        i32 race_on, voice;
    } countdown[] = {{91, VOICE_THREE}, {61, VOICE_TWO}, {31, VOICE_ONE}, {1, VOICE_GO}};
    for (const auto& c : countdown) {
        SCOPED_TRACE(c.voice);
        size_t at = 0;
        while (at < heard.size() && heard[at].race_on != c.race_on)
            at++;
        ASSERT_LT(at + 1, heard.size());
        EXPECT_EQ(heard[at].voice_started, c.voice);
        // It is heard in the tick that starts it, over the tail of the voice before.
        const double before = Level_Of(heard[at - 1].mix).both();
        const double now = Level_Of(heard[at].mix).both();
        EXPECT_GT(now, 5000);
        EXPECT_GT(now, 1.3 * before);
        if (c.voice == VOICE_THREE) {
            EXPECT_LT(before, 1) << "quiet before the countdown";
        }
        for (size_t k = at - 29; k < at; k++)
            EXPECT_EQ(heard[k].voice_started, -1) << "race_on " << heard[k].race_on;
    }
}

TEST_F(RaceSound, TheEnginesFundamentalFollowsThePlayersSpeed) {
    ai_drives_all_cars = 1;
    run(1, 900);
    const i32 rate = sample_bank[SFX_ENGINE].rate;
    i32 measured = 0, lowest = 1 << 30, highest = 0;
    // Three-tick windows once the car drives, with nothing but the engine sounding.
    for (size_t at = 0; at + 3 <= heard.size(); at += 6) {
        bool clean = heard[at].race_on <= 0;
        for (size_t k = at; k < at + 3; k++)
            clean = clean && !heard[k].effects;
        if (!clean) continue;
        std::vector<int16_t> window;
        double pitch = 0;
        for (size_t k = at; k < at + 3; k++) {
            window.insert(window.end(), heard[k].mix.begin(), heard[k].mix.end());
            pitch += heard[k].pitch / 3.0;
        }
        const double expected = rate * pitch / 4096 / MKDATA_ENGINE_PERIOD;
        EXPECT_NEAR(Fundamental_Of(window) / expected, 1.0, 0.03) << "tick " << at;
        measured++;
        lowest = std::min(lowest, heard[at].pitch);
        highest = std::max(highest, heard[at].pitch);
    }
    EXPECT_GE(measured, 50);
    EXPECT_LT(lowest, 6000);
    EXPECT_GT(highest, 10000) << "the car got going";
}

// The melee on bowl 8 (every car steered at the centre at full throttle): the player's car
// strikes the ground or a wall, then other cars. Only the effect channels are heard.
Drive_Pad melee_pad_keys;
void melee_controls() {
    Melee_Controls();
}
void melee_frame() {
    Melee_Pad_Frame(&melee_pad_keys);
}

TEST_F(RaceSound, ImpactsRaiseTheEffectLevelWithinTwoTicks) {
    engine_muted = voice_muted = true;
    melee_pad_keys = Drive_Pad{};
    last_tick = 1200;
    Race_Script s;
    s.cars = 20;
    s.on_tick = on_tick;
    s.on_frame = melee_frame;
    Srand(1);
    race_controls_probe = melee_controls;
    Race_Driver_Run(LEVEL_COLOSSEUM, 0, s);
    race_controls_probe = nullptr;
    Drive_Pad_Release(&melee_pad_keys);

    size_t first[2] = {0, 0};
    for (size_t k = 1; k + 1 < heard.size(); k++) {
        const i32 e = heard[k].effect_started;
        if (e == SFX_BODY_CRASH && !first[0]) first[0] = k;
        if (e == SFX_CAR_CRASH && !first[1]) first[1] = k;
    }
    ASSERT_GT(first[0], 0u) << "a body or barrier crash";
    ASSERT_GT(first[1], first[0]) << "then a car crash";
    for (size_t k : first) {
        SCOPED_TRACE(heard[k].effect_started);
        std::vector<int16_t> after = heard[k].mix;
        after.insert(after.end(), heard[k + 1].mix.begin(), heard[k + 1].mix.end());
        const double before = Level_Of(heard[k - 1].mix).both();
        EXPECT_GT(Level_Of(after).both(), 1000);
        EXPECT_GT(Level_Of(after).both(), 1.5 * before + 100);
    }
}

} // namespace
