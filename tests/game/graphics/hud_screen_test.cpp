// The head-up display read back from the presented screen of a race on level 5: every digit
// cell of the screen is matched against the digit pictures of the sprite sheets.
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "game/game.h"
#include "game/graphics/overlay.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The digit whose drawn (unkeyed) texels all agree with the screen at design point (x, y), -1
// when no single cell does. A texel agrees when a pixel of its square on the screen shows its
// colour: in the 640x480 build the rasteriser may move a texel's edge by a pixel.
i32 read_cell(const char* sheet, i32 x, i32 y) {
    const Sprite_Info* s = Search_For_Sprite(sheet);
    if (!s) return -1;
    const bool big = std::string(sheet) == "POSNUM";
    const i32 w = big ? BIG_DIGIT_W : SMALL_DIGIT_W, h = big ? BIG_DIGIT_H : SMALL_DIGIT_H;
    const u8* page = _texturespace + (s->ty / 256) * TEXTURE_PAGE_SIZE;
    const u8* clut = _clutspace + (s->cy * 16 + 8) * 256; // shade 128
    const i32 S = SCREEN_SCALE;
    i32 best = -1, matches = 0;
    for (i32 d = 0; d < (big ? 10 : 11); d++) {
        const i32 cu = big ? d * 32 % 160 : d * w, cv = big ? d * 32 / 160 * h : 0;
        i32 texels = 0, agree = 0;
        for (i32 j = 0; j < h; j++)
            for (i32 i = 0; i < w; i++) {
                const u8 t = page[((s->ty + cv + j) & 255) * 256 + ((s->tx + cu + i) & 255)];
                if (!(t & 0x0F)) continue;
                texels++;
                bool seen_here = false;
                for (i32 b = 0; b < S; b++)
                    for (i32 a = 0; a < S; a++)
                        seen_here =
                            seen_here ||
                            _screenbuffer[(S * (y + j) + b) * SCREEN_WIDTH + S * (x + i) + a] ==
                                clut[t];
                agree += seen_here;
            }
        if (texels > 0 && agree == texels) best = d, matches++;
    }
    return matches == 1 ? best : -1;
}

// The digits of small cells at the given x positions of one row; "/" for the slash cell and
// "?" for a cell that matches none.
std::string read_small(std::initializer_list<i32> xs, i32 y) {
    std::string out;
    for (i32 x : xs) {
        const i32 d = read_cell("SMALLNUM", x, y);
        out += d < 0 ? '?' : d == SMALL_SLASH ? '/' : (char)('0' + d);
    }
    return out;
}
std::string read_big(std::initializer_list<i32> xs, i32 y) {
    std::string out;
    for (i32 x : xs) {
        const i32 d = read_cell("POSNUM", x, y);
        out += d < 0 ? '?' : (char)('0' + d);
    }
    return out;
}

// The scripted state, set after every tick so the next drawn frame shows it.
bool time_trial = false;
std::vector<std::string> seen; // what each reading gave, in the order of the checks below

void script_state() {
    Car_Race_Info& info = car_info[0];
    info.display_speed = 187;
    if (time_trial) {
        Last_Lap_Timer = {0, 27, 28181}; // 43 hundredths
        Track_Records[LEVEL_CAPRIO_COUNTY - 1] = {0, 25, 6554};
        Timing_Pulse = 0;
    } else {
        info.lap = 3;
        info.race_position = 2;
        info.points = 40;
        racing_cars = 20;
    }
}

void read_screen() {
    if (Race_Driver_Frames() != 5) return;
    seen = {read_small({71, 80, 89}, 16)};
    if (time_trial) {
        seen.push_back(read_small({71, 80, 93, 102, 115, 124}, 34));
        seen.push_back(read_small({184, 193, 206, 215, 228, 237}, 16));
        seen.push_back(read_big({130, 158}, 16)); // no race position
    } else {
        seen.push_back(read_big({130, 158}, 16));
        seen.push_back(read_small({201, 210, 219, 228, 237}, 34));
        seen.push_back(read_small({71, 80, 89}, 34));
        seen.push_back(read_small({228, 237}, 16));
    }
    quit_flag = 1;
}

TEST(HudScreen, ScriptedRaceAndTimeTrialReadBackFromTheScreen) {
    Race_Driver_Start();
    const Lap_Time record = Track_Records[LEVEL_CAPRIO_COUNTY - 1];
    const struct {
        bool trial;
        std::vector<std::string> expected;
    } cases[] = {
        // speed, position, lap, points, cars still running
        {false, {"187", "02", "03/08", "040", "20"}},
        // speed, last lap, track record, no position
        {true, {"187", "002743", "002510", "??"}},
    };
    for (const auto& c : cases) {
        time_trial = c.trial;
        race_type = c.trial ? RACE_TYPE_TIME_TRIALS : RACE_TYPE_PRACTICE;
        seen.clear();
        Race_Script s;
        s.cars = c.trial ? 1 : 20;
        s.on_tick = script_state;
        s.on_frame = read_screen;
        Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
        EXPECT_EQ(seen, c.expected) << (c.trial ? "time trial" : "race");
    }
    race_type = RACE_TYPE_PRACTICE;
    Track_Records[LEVEL_CAPRIO_COUNTY - 1] = record;
    Race_Driver_Stop();
}

} // namespace
