// Animated scenery: the rollercoaster's path with its sections and pauses, the texel and
// colour-table animations of the generated levels 1 and 6 frame by frame, and the refusal of
// animation sprites that are missing or do not fit.
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "game/graphics/dynamics.h"
#include "tests/game/graphics/scene_fixture.h"
#include "tests/game/race_driver.h"
#include "tests/support/fatal.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

bool is_marker(const Vector& v) {
    return v.vx == -1 || v.vx == -2;
}

// Car 0 runs each section to its last real point, then waits 256 frames (after the first) or
// 512 (after the circuit) and starts the next section with that section's heading.
TEST(Rollercoaster, SectionsEndAtTheirLastRealPoint) {
    Scene_Init();
    Fixture_Load(LEVEL_BLACK_SAIL_VALLEY, Fixture_Slot0({Fixture_Block({})}, false));
    current_level = LEVEL_ULTIMATE_VUVOVIVADOZ;
    Init_Rollercoaster();
    struct Run {
        i32 drawn = 0, hidden = 0;
    };
    std::vector<Run> runs;
    std::vector<i32> first_drawn(COASTER_CARS, -1);
    std::vector<i16> headings;
    for (i32 f = 0; f < 2 * (79 + 256 + 55 + 512) + 10; f++) {
        std::vector<bool> drawn(COASTER_CARS);
        for (i32 i = 0; i < COASTER_CARS; i++)
            drawn[i] = roller[i].moving;
        const i32 point = roller[0].point;
        Draw_Other_Objects();
        for (i32 i = 0; i < COASTER_CARS; i++)
            if (drawn[i] && first_drawn[i] < 0) first_drawn[i] = f;
        if (drawn[0]) {
            const Vector p = roller[0].position;
            ASSERT_FALSE(is_marker(p)) << "frame " << f;
            // On a segment between two real points of one section.
            const Vector& a = track_position[point];
            ASSERT_FALSE(is_marker(a));
            ASSERT_LT(point, COASTER_PATH - 1);
            if (runs.empty() || runs.back().hidden) {
                runs.push_back({});
                headings.push_back(roller[0].angles.vy);
            }
            runs.back().drawn++;
        } else if (!runs.empty()) {
            runs.back().hidden++;
        }
    }
    for (i32 i = 0; i < COASTER_CARS; i++)
        EXPECT_EQ(first_drawn[i], 2 * i + 1) << "car " << i;
    ASSERT_GE(runs.size(), 4u);
    // 13 segments of 6 frames and the last point; 9 segments and the last point.
    EXPECT_EQ(runs[0].drawn, 79);
    EXPECT_EQ(runs[0].hidden, 256);
    EXPECT_EQ(runs[1].drawn, 55);
    EXPECT_EQ(runs[1].hidden, 512);
    EXPECT_EQ(runs[2].drawn, 79);
    EXPECT_EQ(headings[0], 3546);
    EXPECT_EQ(headings[1], 3928);
    EXPECT_EQ(headings[2], 3546);
}

TEST(Rollercoaster, PitchSetOnEnteringEachSegment) {
    Scene_Init();
    Fixture_Load(LEVEL_BLACK_SAIL_VALLEY, Fixture_Slot0({Fixture_Block({})}, false));
    current_level = LEVEL_ULTIMATE_VUVOVIVADOZ;
    Init_Rollercoaster();
    for (i32 f = 0; f < 79 + 256 + 3; f++)
        Draw_Other_Objects();
    // Car 0 is on the second section's first segment, 15 to 16.
    ASSERT_EQ(roller[0].point, 15);
    const Vector &a = track_position[15], &b = track_position[16];
    const i32 dx = b.vx - a.vx, dz = b.vz - a.vz;
    EXPECT_EQ(roller[0].angles.vx, (i16)Arc_Tan(b.vy - a.vy, SquareRoot0(dx * dx + dz * dz)));
    EXPECT_GT(roller[0].angles.vx, 0) << "climbing";
}

// A sprite table of the given records, loaded as the race's sprites.
std::vector<i32> sprite_table;
void load_sprites(const std::vector<Sprite_Info>& sprites) {
    sprite_table.assign(1 + sprites.size() * sizeof(Sprite_Info) / 4 + 1, 0);
    sprite_table[0] = (i32)sprites.size();
    std::memcpy(&sprite_table[1], sprites.data(), sprites.size() * sizeof(Sprite_Info));
    Load_Sprite_Info(sprite_table.data(), (i32)(sprite_table.size() * 4), "LEVEL.SPR");
}

Sprite_Info sprite(const char* name, i16 tx, i16 tw = 16, i16 cx = 0) {
    Sprite_Info s = {};
    s.tx = tx;
    s.ty = 256;
    s.tw = tw;
    s.th = 16;
    s.cx = cx;
    std::strncpy(s.name, name, sizeof s.name - 1);
    return s;
}

TEST(AnimationSprites, MissingOrMisfitSpritesAreRefused) {
    const struct {
        i32 level;
        std::vector<Sprite_Info> sprites;
        const char* caption;
        const char* message;
    } cases[] = {
        {LEVEL_CAPRIO_COUNTY,
         {sprite("DUMBB", 0), sprite("FLAG1", 16), sprite("FLAG2", 32), sprite("FLAG4", 64),
          sprite("DUMBA", 80)},
         "Init_Texture_Animation",
         "LEV5: animation sprite FLAG3 is missing"},
        {LEVEL_CAPRIO_COUNTY,
         {sprite("DUMBB", 0), sprite("FLAG1", 16), sprite("FLAG2", 32, 8), sprite("FLAG3", 48),
          sprite("FLAG4", 64), sprite("DUMBA", 80)},
         "Init_Texture_Animation",
         "LEV5: animation sprite FLAG2 is not the size of its base"},
        {LEVEL_DEATH_BOWL,
         {sprite("FLAME1", 16)},
         "Init_Texture_Animation",
         "LEVB: animation sprite FLAMDUMB is missing"},
        {LEVEL_LIBERTY_CITY,
         {sprite("DOLLAR", 0), sprite("DOLCLUT1", 16, 16, 248), sprite("DOLCLUT2", 32)},
         "Init_CLUT_Animation",
         "LEV6: animation sprite DOLCLUT1 lies outside the CLUT space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        current_level = c.level;
        load_sprites(c.sprites);
        EXPECT_FATAL(c.level == LEVEL_LIBERTY_CITY ? Init_CLUT_Animation()
                                                   : Init_Texture_Animation(),
                     c.caption, c.message);
    }
}

// --- the generated levels, frame by frame -------------------------------------------------

struct Seen {
    i32 frames = 0, mismatches = 0;
    std::vector<std::vector<i32>> counters; // per animation: the counters seen, in order
    std::vector<std::set<u64>> looks;       // per animation: the base's pictures seen
};
Seen seen;
Drive_Pad pad;

// After a drawn frame every base shows its current frame: texels shifted by the colour-table
// columns, or the frame's colour table.
void check_frame() {
    Drive_Pad_Frame(&pad);
    i32 count;
    const Animation* a = Level_Animations(current_level, &count);
    seen.counters.resize(count);
    seen.looks.resize(count);
    for (i32 k = 0; k < count; k++) {
        Sprite_Info** list = animation_lists[k];
        const i32 c = animation_counters[current_level][k];
        const Sprite_Info *f = list[c], *b = list[0];
        u64 look = 1469598103934665603ull;
        auto mix = [&](u8 v) { look = (look ^ v) * 1099511628211ull; };
        if (a[k].clut) {
            for (i32 r = 0; r < 16; r++)
                for (i32 e = 0; e < 16; e++)
                    mix(_clutspace[(b->cy * 16 + r) * 256 + b->cx + e]);
            for (i32 r = 0; r < 16; r++)
                if (std::memcmp(_clutspace + (b->cy * 16 + r) * 256 + b->cx,
                                _clutspace + (f->cy * 16 + r) * 256 + f->cx, 16) != 0)
                    seen.mismatches++;
        } else {
            const u8 d = (u8)((u8)b->cx - (u8)f->cx);
            for (i32 r = 0; r < b->th; r++)
                for (i32 j = 0; j < b->tw; j++)
                    mix(_texturespace[(b->ty + r) * 256 + b->tx + j]);
            for (i32 r = 0; r < f->th; r++)
                for (i32 j = 0; j < f->tw; j++)
                    if (_texturespace[(b->ty + r) * 256 + b->tx + j] !=
                        (u8)(_texturespace[(f->ty + r) * 256 + f->tx + j] + d))
                        seen.mismatches++;
        }
        seen.looks[k].insert(look);
        if (seen.counters[k].empty() || seen.counters[k].back() != c) seen.counters[k].push_back(c);
    }
    if (++seen.frames >= 400) quit_flag = 1;
}

TEST(AnimatedLevels, EveryFrameCopiedOverItsBase) {
    Race_Driver_Start();
    for (i32 level : {LEVEL_PINE_HILLS, LEVEL_LIBERTY_CITY}) {
        SCOPED_TRACE(level);
        std::memset(animation_counters[level], 0, sizeof animation_counters[level]);
        seen = Seen{};
        pad = Drive_Pad{};
        Race_Script s;
        s.on_frame = check_frame;
        Race_Driver_Run(level, 0, s);
        Drive_Pad_Release(&pad);
        EXPECT_EQ(seen.mismatches, 0);
        i32 count;
        const Animation* a = Level_Animations(level, &count);
        ASSERT_EQ((i32)seen.counters.size(), count);
        for (i32 k = 0; k < count; k++) {
            SCOPED_TRACE(a[k].base);
            i32 frames = 0;
            while (frames < MAX_ANIMATION_FRAMES && a[k].frames[frames])
                frames++;
            // The frames in their order from 1, round again after the last.
            const std::vector<i32>& c = seen.counters[k];
            ASSERT_GE(c.size(), 2u);
            for (size_t i = 1; i < c.size(); i++)
                EXPECT_EQ(c[i], c[i - 1] % frames + 1) << i;
            // The frames differ: the base shows more than one picture.
            EXPECT_GT(seen.looks[k].size(), 1u);
            if (400 / a[k].period > frames) {
                EXPECT_GT((i32)c.size(), frames);
            }
        }
    }
    Race_Driver_Stop();
}

} // namespace
