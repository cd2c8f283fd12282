// The head-up display's logic inside a loaded race on level 5: which quads each state links,
// the digits they show, the blinks and the timers, and the position pointers.
#include "game/graphics/overlay.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "game/game.h"
#include "game/graphics/damage.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The packets linked into one slot of the current ordering table, in drawing order.
std::vector<const void*> slot_chain(i32 slot) {
    // Follows the tags from the slot's head until either end marker. The limit of 10000 packets
    // ends the walk if a bad link has made the chain a loop, so a test fails instead of hanging.
    std::vector<const void*> out;
    u32 h = cdb->ot[slot];
    while (h != OT_END_OF_SLOT && h != OT_END_OF_TABLE && out.size() < 10000) {
        const Prim_Head* p = (const Prim_Head*)Prim_Pointer(h);
        out.push_back(p);
        h = p->tag;
    }
    return out;
}

// The overlay elements linked into slot 0, by index, and the damage quads among them.
struct Linked {
    std::set<i32> ids;
    i32 damage = 0;
    std::vector<i32> order; // overlay indices in drawing order
};

// Packets are recognised by address, against the quads of the current buffer_num, so this has to
// run before the buffers swap. Packets that are neither damage quads nor overlay quads are passed
// over.
Linked linked_hud() {
    Linked l;
    const i32 b = buffer_num;
    const std::set<const void*> damage = {&damage_car[b],  &damage_topl[b], &damage_topr[b],
                                          &damage_midl[b], &damage_midr[b], &damage_botl[b],
                                          &damage_botr[b]};
    for (const void* p : slot_chain(0)) {
        if (damage.count(p)) {
            l.damage++;
            continue;
        }
        for (i32 i = 0; i < OV_COUNT; i++)
            if (p == &overlay[i].quad[b]) {
                // The check comes before the insert because the set would silently swallow a
                // second link of the same element.
                EXPECT_EQ(l.ids.count(i), 0u) << "element " << i << " linked twice";
                l.ids.insert(i);
                l.order.push_back(i);
            }
    }
    return l;
}

std::set<i32> range(i32 first, i32 count) {
    std::set<i32> s;
    for (i32 i = 0; i < count; i++)
        s.insert(first + i);
    return s;
}

std::set<i32> join(std::initializer_list<std::set<i32>> parts) {
    std::set<i32> s;
    for (const auto& p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

// The digit cell a quad shows: small cells by column, large ones by column and row.
i32 small_digit(i32 id) {
    // The distance from the sprite's own left edge, in cells: a quad starting 3 * SMALL_DIGIT_W to
    // the right of it shows 3.
    const Overlay_Sprite& o = overlay[id];
    return (o.quad[buffer_num].u0 - o.sprite.u) / SMALL_DIGIT_W;
}
i32 big_digit(i32 id) {
    const Overlay_Sprite& o = overlay[id];
    const PrimFT4& q = o.quad[buffer_num];
    // Large digits lie five to a row in columns 32 texels wide. A quad 64 texels right and one
    // BIG_DIGIT_H down reads as 2 + 1 * 5 = 7.
    return (q.u0 - o.sprite.u) / 32 + (q.v0 - o.sprite.v) / BIG_DIGIT_H * 5;
}
std::string small_digits(i32 first, i32 count) {
    std::string s;
    for (i32 i = 0; i < count; i++) {
        const i32 d = small_digit(first + i);
        s += d == SMALL_SLASH ? '/' : (char)('0' + d);
    }
    return s;
}

// The race-type globals a case changes, restored after it.
struct Saved_State {
    // The member initialisers take the snapshot at construction, so an instance must exist before
    // the test body changes any of these globals.
    i32 type = race_type, mode = race_mode, level = current_level, replay = Replay_Mode,
        demo = demo_mode, race_on = Race_On, cars = num_cars, pit = PIT_STOP, frame = current_frame,
        pulse = Timing_Pulse, fly = Running_Race_Start_Sequence;
    ~Saved_State() {
        race_type = type, race_mode = mode, current_level = level, Replay_Mode = replay;
        demo_mode = demo, Race_On = race_on, num_cars = cars, PIT_STOP = pit;
        current_frame = frame, Timing_Pulse = pulse, Running_Race_Start_Sequence = fly;
        // Cleared, not put back to an earlier value, since the blink test sets it.
        car_handling[current_player_car].wrecked = 0;
        // Comes after the globals are back, because the layout depends on race type and mode: the
        // position digits, for one, move between the top and the bottom of the screen.
        Init_Overlays();
    }
};

void set_race(i32 type, i32 mode, i32 level) {
    race_type = type, race_mode = mode, current_level = level;
    Init_Overlays();
}

Linked draw_hud() {
    // Emptying the table first means the returned set holds the links of this one draw. No timer
    // is advanced here; tests that need time to pass call Update_Overlays themselves.
    ClearOTagR(cdb->ot, otsize);
    Draw_Overlays(camera_car);
    return linked_hud();
}

// Runs the body inside a race on level 5 after its first drawn frame, then ends the race.
void (*body)() = nullptr;
void run_body() {
    if (Race_Driver_Frames() != 1) return;
    {
        // The inner block ends the life of the snapshot, so the race's globals are restored before
        // the race is told to quit.
        Saved_State keep;
        body();
    }
    quit_flag = 1;
}

struct Overlay_Race : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
    void run(void (*b)()) {
        body = b;
        Race_Script s;
        s.on_frame = run_body;
        Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    }
};

TEST_F(Overlay_Race, CountdownLightsByRange) {
    run([] {
        set_race(RACE_TYPE_PRACTICE, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        const std::set<i32> red =
            join({{OV_LIGHTSUR}, range(OV_REDLIGHT, 2), range(OV_GREENDIM, 2)});
        const std::set<i32> go =
            join({{OV_LIGHTSUR}, range(OV_REDLIGHT, 2), range(OV_GRNLIGHT, 2)});
        const std::set<i32> green =
            join({{OV_LIGHTSUR}, range(OV_REDDIM, 2), range(OV_GRNLIGHT, 2)});
        const std::set<i32> none;
        // The values stand at the ends of each range: red alone from 99 to 2, red and green
        // together from 1 to -2, green alone from -3 to -24, and nothing from -25 on. The last
        // case has a Race_On that would light the red lamps, but a start sequence still running
        // hides them.
        const struct {
            i32 race_on, fly_in;
            std::set<i32> lights;
        } cases[] = {{100, 0, none}, {99, 0, red},   {2, 0, red},     {1, 0, go},
                     {-2, 0, go},    {-3, 0, green}, {-24, 0, green}, {-25, 0, none},
                     {-49, 0, none}, {-50, 0, none}, {50, 200, none}};
        // Nine consecutive indices, the surround and four pairs of lamps. Filtering by them leaves
        // out the speed, lap and other elements drawn in the same pass.
        const std::set<i32> lamps = range(OV_LIGHTSUR, 9);
        for (const auto& c : cases) {
            Race_On = c.race_on;
            Running_Race_Start_Sequence = c.fly_in;
            const Linked l = draw_hud();
            std::set<i32> lit;
            for (i32 id : l.ids)
                if (lamps.count(id)) lit.insert(id);
            EXPECT_EQ(lit, c.lights) << "Race_On " << c.race_on;
            // The surround is drawn first and the lamps are added over it.
            if (!lit.empty()) {
                // Finds the earliest lamp element in drawing order, skipping the rest of the
                // display. The iterator can be dereferenced because lit is not empty here.
                const auto first = std::find_if(l.order.begin(), l.order.end(),
                                                [&](i32 id) { return lamps.count(id) != 0; });
                EXPECT_EQ(*first, OV_LIGHTSUR) << c.race_on;
                EXPECT_EQ(overlay[OV_LIGHTSUR].quad[0].code, PRIM_FT4);
                EXPECT_EQ(overlay[OV_REDLIGHT].quad[0].code, PRIM_FT4 | PRIM_SEMI_TRANS);
                // Bits 5 and 6 of the texture page word hold the blend mode.
                EXPECT_EQ((overlay[OV_REDLIGHT].quad[0].tpage >> 5) & 3, SEMI_TRANS_ADD);
            }
        }
    });
}

TEST_F(Overlay_Race, ElementsByRaceTypeModePlaceAndViewing) {
    run([] {
        const std::set<i32> speed = join({{OV_SPEEDIND, OV_KPH}, range(OV_SPEED, 3)});
        const std::set<i32> position = range(OV_POSITION, 2);
        const std::set<i32> running = join({{OV_STILLRUN}, range(OV_RUNNING, 2)});
        const std::set<i32> points = join({{OV_RACEPOIN}, range(OV_POINTS, 3)});
        const std::set<i32> lap = join({{OV_LAPNUM}, range(OV_LAP, 5)});
        const std::set<i32> times =
            join({{OV_LAPTIME, OV_FASTLAP}, range(OV_LAST_LAP, 6), range(OV_RECORD, 6)});
        const std::set<i32> timer = range(OV_TIMER, 6);
        const i32 circuit = LEVEL_CAPRIO_COUNTY, bowl = LEVEL_COLOSSEUM;
        // The flash values test both sides of the marker's blink: 19 and 0 show it, 20 and 80 hide
        // it. The bottom column tells whether the position digits are laid out at the lower left,
        // which holds for time trials and stock car racing even when no position is drawn.
        const struct {
            const char* what;
            i32 type, mode, level, replay, demo, flash;
            std::set<i32> shown;
            bool damage, bottom;
        } cases[] = {
            {"wrecking practice", RACE_TYPE_PRACTICE, RACE_MODE_WRECKING_RACING, circuit, 0, 0, 0,
             join({speed, position, running, points, lap}), true, false},
            {"wrecking championship, bowl", RACE_TYPE_CHAMPIONSHIP, RACE_MODE_WRECKING_RACING, bowl,
             0, 0, 0, join({speed, position, running, points}), true, false},
            {"time trial", RACE_TYPE_TIME_TRIALS, RACE_MODE_WRECKING_RACING, circuit, 0, 0, 0,
             join({speed, times}), true, true},
            {"total vuvovivadoz", RACE_TYPE_TOTAL_VUVOVIVADOZ, RACE_MODE_WRECKING_RACING, circuit,
             0, 0, 0, join({speed, position, running, lap, timer}), true, false},
            {"stock car championship", RACE_TYPE_CHAMPIONSHIP, RACE_MODE_STOCK_CAR, circuit, 0, 0,
             0, join({speed, position, lap, times}), true, true},
            {"stock car time trial", RACE_TYPE_TIME_TRIALS, RACE_MODE_STOCK_CAR, circuit, 0, 0, 0,
             join({speed, times}), true, true},
            {"crunchbowl", RACE_TYPE_CHAMPIONSHIP, RACE_MODE_CRUNCHBOWL, bowl, 0, 0, 0,
             join({speed, running, points}), true, false},
            {"replay, marker on",
             RACE_TYPE_PRACTICE,
             RACE_MODE_WRECKING_RACING,
             circuit,
             1,
             0,
             19,
             {OV_REPLAY},
             false,
             false},
            {"replay, marker off",
             RACE_TYPE_PRACTICE,
             RACE_MODE_WRECKING_RACING,
             bowl,
             1,
             0,
             20,
             {},
             false,
             false},
            {"demo, marker on",
             RACE_TYPE_PRACTICE,
             RACE_MODE_WRECKING_RACING,
             circuit,
             0,
             1,
             0,
             {OV_DEMO},
             false,
             false},
            {"demo, marker off",
             RACE_TYPE_PRACTICE,
             RACE_MODE_WRECKING_RACING,
             circuit,
             0,
             1,
             80,
             {},
             false,
             false},
        };
        // Well past the countdown, which has no lights from -25 on, so no lamp turns up in the
        // sets compared below.
        Race_On = -50;
        for (const auto& c : cases) {
            set_race(c.type, c.mode, c.level);
            Replay_Mode = c.replay, demo_mode = c.demo, demo_flash = c.flash;
            PIT_STOP = 0;
            // A running pulse would hide the record digits in part of its blink and make the
            // expected set depend on its value.
            Timing_Pulse = 0;
            const Linked l = draw_hud();
            EXPECT_EQ(l.ids, c.shown) << c.what;
            // The damage display is the outline and six zones, so it is linked as seven quads or
            // not at all.
            EXPECT_EQ(l.damage, c.damage ? 7 : 0) << c.what;
            const Sprite& p = overlay[OV_POSITION].sprite;
            EXPECT_EQ(p.x, c.bottom ? 8 : 130) << c.what;
            EXPECT_EQ(p.y, c.bottom ? 192 : 16) << c.what;
            // The pit-stop seconds come on top of what the mode shows.
            if (!c.replay && !c.demo) {
                PIT_STOP = 1;
                Pit_Seconds = 3;
                const Linked pit = draw_hud();
                EXPECT_EQ(pit.ids.count(OV_PIT_SECONDS), 1u) << c.what;
                EXPECT_EQ(big_digit(OV_PIT_SECONDS), 3);
                EXPECT_EQ(overlay[OV_PIT_SECONDS].quad[buffer_num].x0, 140 * SCREEN_SCALE);
            }
        }
        Replay_Mode = demo_mode = 0;
        PIT_STOP = 0;
    });
}

TEST_F(Overlay_Race, DigitsAreHeldToWhatTheyCanShow) {
    run([] {
        Race_On = -50;
        Car_Race_Info& info = car_info[camera_car];
        const Car_Race_Info saved = info;
        set_race(RACE_TYPE_PRACTICE, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        // The lap is held between 1 and the race's 8 laps, speed and points to 999. The 16-bit
        // extremes show that large values are not taken as negative: lap 65535 gives 08, not 01.
        // Position 20 splits into tens 2 and units 0.
        const struct {
            u16 lap, speed, points, position;
            const char *laps, *speed_shown, *points_shown;
            i32 tens, units;
        } cases[] = {
            {3, 187, 40, 2, "03/08", "187", "040", 0, 2},
            {0, 0, 0, 20, "01/08", "000", "000", 2, 0},    // no lap 0
            {9, 999, 999, 1, "08/08", "999", "999", 0, 1}, // nor past the race's laps
            {65535, 1500, 60000, 1, "08/08", "999", "999", 0, 1},
        };
        for (const auto& c : cases) {
            info.lap = c.lap, info.display_speed = c.speed, info.points = c.points;
            info.race_position = c.position;
            // The result is not needed: the digit readers below look at the quads in the overlay
            // table, which this call has just filled.
            draw_hud();
            EXPECT_EQ(small_digits(OV_LAP, 5), c.laps) << c.lap;
            EXPECT_EQ(small_digits(OV_SPEED, 3), c.speed_shown) << c.speed;
            EXPECT_EQ(small_digits(OV_POINTS, 3), c.points_shown) << c.points;
            EXPECT_EQ(big_digit(OV_POSITION), c.tens);
            EXPECT_EQ(big_digit(OV_POSITION + 1), c.units);
        }
        // Times: mm ss hh with hh = fraction x 100 >> 16, held to 99:59.99.
        set_race(RACE_TYPE_TIME_TRIALS, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        const Lap_Time saved_last = Last_Lap_Timer, saved_record = Track_Records[4];
        // For 28181 the hundredths are 2818100 >> 16 = 43, and 65535 gives 99. Seconds above 59
        // are held at 59 without a carry, so 0:75 shows 005900, while 100 minutes or more turns
        // the whole time into 995999.
        const struct {
            Lap_Time t;
            const char* shown;
        } times[] = {{{0, 27, 28181}, "002743"},  {{1, 5, 65535}, "010599"},
                     {{99, 59, 65535}, "995999"}, {{100, 3, 0}, "995999"},
                     {{250, 0, 0}, "995999"},     {{0, 75, 0}, "005900"}};
        for (const auto& c : times) {
            Last_Lap_Timer = c.t;
            Track_Records[4] = c.t;
            Timing_Pulse = 0;
            draw_hud();
            EXPECT_EQ(small_digits(OV_LAST_LAP, 6), c.shown) << c.t.minutes << ":" << c.t.seconds;
            EXPECT_EQ(small_digits(OV_RECORD, 6), c.shown) << c.t.minutes << ":" << c.t.seconds;
        }
        Last_Lap_Timer = saved_last, Track_Records[4] = saved_record;
        info = saved;
    });
}

TEST_F(Overlay_Race, BlinksOfTheRecordTheMarkersAndTheWreckedTimer) {
    run([] {
        Race_On = -50;
        // A new record: 128 ticks of 4 on and 4 off, then steady.
        set_race(RACE_TYPE_TIME_TRIALS, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        // Each pass lowers the pulse before drawing, so the first picture belongs to 127. Bit 2 is
        // set from 127 to 124, giving four hidden ticks, and clear from 123 to 120, giving four
        // shown.
        Timing_Pulse = 128;
        std::string pattern;
        for (i32 t = 0; t < 136; t++) {
            Update_Overlays(camera_car);
            pattern += draw_hud().ids.count(OV_RECORD) ? '+' : '-';
        }
        EXPECT_EQ(Timing_Pulse, 0);
        std::string expected;
        // Negative values stand for the ticks after the pulse has stopped at 0, so that both
        // strings have 136 characters.
        for (i32 pulse = 127; pulse >= -8; pulse--)
            expected += (pulse > 0 && (pulse & 4)) ? '-' : '+';
        EXPECT_EQ(pattern, expected);
        EXPECT_EQ(pattern.substr(0, 12), "----++++----");

        // The replay and demo markers: 20 ticks of every 81.
        for (i32 mode : {0, 1}) {
            Replay_Mode = mode == 0, demo_mode = mode == 1;
            // Starts inside the hidden part of the cycle. Over four cycles this gives four
            // unbroken runs of 20 ticks, 80 in all; a start in the shown part could split one run
            // in two and count five.
            demo_flash = 40;
            i32 on = 0, runs = 0;
            bool was = false;
            for (i32 t = 0; t < 81 * 4; t++) {
                Update_Overlays(camera_car);
                const bool shown = draw_hud().ids.count(mode == 0 ? OV_REPLAY : OV_DEMO) != 0;
                on += shown;
                runs += shown && !was;
                was = shown;
            }
            EXPECT_EQ(on, 80) << mode;
            EXPECT_EQ(runs, 4) << mode;
        }
        Replay_Mode = demo_mode = 0;

        // The Total Vuvovivadoz timer: carries, stops at 99:00.00, freezes and blinks once the
        // player's car is wrecked.
        set_race(RACE_TYPE_TOTAL_VUVOVIVADOZ, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        Race_On = 1;
        total_dest_timer = {0, 59, 65000};
        Update_Overlays(camera_car); // Race_On 0: not yet
        EXPECT_EQ(total_dest_timer.fraction, 65000);
        Race_On = -10;
        Update_Overlays(camera_car);
        // One update adds 1310 to the fraction. 65000 + 1310 = 66310 passes 65536, leaving 774 and
        // carrying a second; 59 then becomes 60 and carries on into the minute.
        EXPECT_EQ(total_dest_timer.minutes, 1);
        EXPECT_EQ(total_dest_timer.seconds, 0);
        EXPECT_EQ(total_dest_timer.fraction, 65000 + 1310 - 65536);
        // Three updates bring the fraction to exactly 65536 and the time to 99:00.00. The
        // remaining 197 would add over three seconds if the timer did not hold there.
        total_dest_timer = {98, 59, 65536 - 1310 * 3};
        for (i32 t = 0; t < 200; t++)
            Update_Overlays(camera_car);
        EXPECT_EQ(total_dest_timer.minutes, 99);
        EXPECT_EQ(total_dest_timer.seconds, 0);
        EXPECT_EQ(total_dest_timer.fraction, 0);
        draw_hud();
        EXPECT_EQ(small_digits(OV_TIMER, 6), "990000");

        total_dest_timer = {1, 2, 3000};
        car_handling[current_player_car].wrecked = 1;
        Update_Overlays(camera_car);
        EXPECT_EQ(total_dest_timer.fraction, 3000);
        std::string blink;
        // The global itself is the loop counter because the blink follows current_frame: hidden
        // for eight frames, shown for eight. Saved_State puts the old value back.
        for (current_frame = 0; current_frame < 32; current_frame++)
            blink += draw_hud().ids.count(OV_TIMER) ? '+' : '-';
        EXPECT_EQ(blink, "--------++++++++--------++++++++");
    });
}

// Every packet of the ordering table that is the given quad, as (slot, count).
i32 links_of(const void* quad, i32* slot) {
    // Searches the whole table, since a pointer's slot depends on its car's depth. When the quad
    // is not linked, slot keeps the caller's value; with several links it holds the last slot
    // found.
    i32 n = 0;
    for (i32 s = 0; s < otsize; s++)
        for (const void* p : slot_chain(s))
            if (p == quad) n++, *slot = s;
    return n;
}

// Car i stands ahead of the camera by the given depth, shifted to the right by side.
void place_ahead(i32 i, i32 depth, i32 side) {
    // Row 2 of the matrix is the viewing direction and row 0 the direction to the right, both
    // scaled so that 4096 is one. Added to the camera's position in t, a depth of 2000 with no
    // side moves the car 2000 units straight ahead.
    const Matrix& w = world_matrix;
    i32* p[3] = {&car[i].position.vx, &car[i].position.vy, &car[i].position.vz};
    for (i32 k = 0; k < 3; k++)
        *p[k] = w.t[k] + (w.m[2][k] * depth + w.m[0][k] * side) / 4096;
}

struct Pointer {
    i32 links = 0, slot = -1;
    PrimFT4 quad{};
};
Pointer pointer(i32 place) {
    Pointer p;
    // Places count from 1, so first place uses the element at OV_POINTER itself.
    const PrimFT4* q = &overlay[OV_POINTER + place - 1].quad[buffer_num];
    p.links = links_of(q, &p.slot);
    // Taken as a copy, so that a reading can still be compared after later draws have rewritten
    // the quad.
    p.quad = *q;
    return p;
}
void draw_pointers() {
    ClearOTagR(cdb->ot, otsize);
    Display_Position_Pointers();
}

TEST_F(Overlay_Race, PointersOnlyForLeadingCarsDrawnOnScreen) {
    run([] {
        // Saved_State does not cover the cars, so their poses and race data are kept here and
        // copied back at the end.
        Car_Pose poses[MAX_CARS];
        Car_Race_Info infos[MAX_CARS];
        std::copy(car, car + MAX_CARS, poses);
        std::copy(car_info, car_info + MAX_CARS, infos);
        set_race(RACE_TYPE_PRACTICE, RACE_MODE_WRECKING_RACING, LEVEL_CAPRIO_COUNTY);
        Race_On = -50;
        num_cars = 20;
        // Moves every car to fourth place or lower and off the screen. The cars then set by lead
        // are the sole candidates for a pointer.
        for (i32 i = 0; i < MAX_CARS; i++) {
            car_info[i].race_position = (u16)(4 + i);
            car[i].on_screen = 0;
        }
        auto lead = [](i32 i, i32 place, i32 depth, i32 side, i32 on_screen = 1) {
            car_info[i].race_position = (u16)place;
            car[i].on_screen = on_screen;
            place_ahead(i, depth, side);
        };
        lead(3, 1, 2000, 0);
        lead(4, 1, 3000, 500);     // a second car on first place: its quad is linked once
        lead(5, 2, 2000, -400, 0); // not drawn in the last frame
        // The car being viewed gets no pointer, even in third place and marked as on screen.
        lead(camera_car, 3, 2500, 0);
        draw_pointers();
        const Pointer first = pointer(1);
        EXPECT_EQ(first.links, 1);
        EXPECT_EQ(pointer(2).links, 0);
        EXPECT_EQ(pointer(3).links, 0);
        // 32 x 25 design units in both builds, centred above the car's projected point.
        const PrimFT4& q = first.quad;
        EXPECT_EQ(q.x1 - q.x0, 31);
        EXPECT_EQ(q.y2 - q.y0, 25);
        EXPECT_EQ(q.x3, q.x1);
        EXPECT_EQ(q.y3, q.y2);
        EXPECT_EQ(q.r0, 128);
        // Car 3 stands straight ahead, so the middle of its pointer falls on the screen centre.
        // Car 4, shifted by 500, would miss it, which shows that the lower index supplied the
        // quad.
        EXPECT_NEAR(q.x0 + 16, screen_centre_x, 1);
        // The slot is a quarter of the depth: about 500 for car 3, where car 4 at 3000 would give
        // 750.
        EXPECT_NEAR(first.slot, 2000 / 4, 2);

        // The geometry engine's state left by others does not move the pointer.
        for (i32 k = 0; k < 3; k++)
            _globmat.t[k] = 9000;
        _globmat.m[0][0] = 100;
        draw_pointers();
        EXPECT_EQ(pointer(1).quad.x0, q.x0);
        EXPECT_EQ(pointer(1).quad.y0, q.y0);
        EXPECT_EQ(pointer(1).slot, first.slot);

        // Third place: beyond 16 bits of offset, behind the camera, or past num_cars.
        const struct {
            // A depth of 40000 does not fit a signed 16-bit offset, whose limit is 32767. With
            // num_cars at 6 the last index in the race is 5, so car 6 is left out although its
            // place and depth are those of the first case.
            const char* what;
            i32 depth, cars, links;
        } thirds[] = {{"near", 6000, 20, 1},
                      {"far", 40000, 20, 0},
                      {"behind", -3000, 20, 0},
                      {"at the eye", 100, 20, 0},
                      {"past num_cars", 6000, 6, 0}};
        for (const auto& c : thirds) {
            lead(6, 3, c.depth, 0);
            num_cars = c.cars;
            draw_pointers();
            EXPECT_EQ(pointer(3).links, c.links) << c.what;
            num_cars = 20;
        }

        // Nothing before the start signal, with a single car, or in a bowl.
        Race_On = 1;
        draw_pointers();
        EXPECT_EQ(pointer(1).links, 0);
        // Zero already counts as started for the pointers, whereas the Total Vuvovivadoz timer
        // still stands at that value.
        Race_On = 0;
        draw_pointers();
        EXPECT_EQ(pointer(1).links, 1);
        num_cars = 1;
        draw_pointers();
        EXPECT_EQ(pointer(1).links, 0);
        num_cars = 20;
        current_level = LEVEL_COLOSSEUM;
        draw_pointers();
        EXPECT_EQ(pointer(1).links, 0);
        current_level = LEVEL_CAPRIO_COUNTY;

        std::copy(poses, poses + MAX_CARS, car);
        std::copy(infos, infos + MAX_CARS, car_info);
        // Drops the links made by the body from the table once the cars are back in place.
        ClearOTagR(cdb->ot, otsize);
    });
}

} // namespace
