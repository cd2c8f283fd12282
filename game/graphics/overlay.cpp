/*
 * Builds and draws the two-dimensional race display from a table of sprites, each with its own
 * quad per display buffer. Init_Overlays loads the level's sprite table and prepares the quads;
 * Update_Overlays then advances the countdown, blink and timers once per tick. Draw_Overlays reads
 * that state together with the car's race data, picks the elements for the race mode and type, and
 * links them at depth 0. Display_Position_Pointers works apart from this: it projects cars into
 * the scene and moves its quads to them.
 */
#include "game/graphics/overlay.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/sound/sound.h"
#include "game/game.h"
#include "game/graphics/damage.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"

#include <cstdio>

Overlay_Sprite overlay[OV_COUNT];
Lap_Time total_dest_timer = {};
// Starts above 20, so the marker stays hidden for the first 20 updates. After that each round has
// 81 ticks, with the marker visible in the last 20 (19 down to 0).
i32 demo_flash = 40;

namespace {

// Selects the setup path in set_up: KEYED sprites go through Setup_Sprite_T, the other two through
// Setup_Sprite with transparency on only for ADDITIVE.
enum Overlay_Kind { KEYED, OPAQUE, ADDITIVE };

// One row of the setup table. For a group, id is the first index plus the offset of the member, so
// each digit or lamp has its own row.
struct Overlay_Def {
    i32 id;
    const char* name;
    i16 x, y;
    Overlay_Kind kind;
};

// Everything but the race position, whose place depends on the mode. Positions are those in
// effect during races, in 320x240 design units.
const Overlay_Def defs[] = {
    {OV_LIGHTSUR, "LIGHTSUR", 128, 50, OPAQUE},
    {OV_REDLIGHT, "REDLIGHT", 129, 52, ADDITIVE},
    {OV_REDLIGHT + 1, "REDLIGHT", 161, 52, ADDITIVE},
    {OV_REDDIM, "REDDIM", 129, 52, ADDITIVE},
    {OV_REDDIM + 1, "REDDIM", 161, 52, ADDITIVE},
    {OV_GRNLIGHT, "GRNLIGHT", 129, 84, ADDITIVE},
    {OV_GRNLIGHT + 1, "GRNLIGHT", 161, 84, ADDITIVE},
    {OV_GREENDIM, "GREENDIM", 129, 84, ADDITIVE},
    {OV_GREENDIM + 1, "GREENDIM", 161, 84, ADDITIVE},
    {OV_DEMO, "DEMO", 220, 202, KEYED},
    {OV_REPLAY, "R", 260, 30, KEYED},
    {OV_POINTER, "1ST", 0, 0, KEYED},
    {OV_POINTER + 1, "2ND", 0, 0, KEYED},
    {OV_POINTER + 2, "3RD", 0, 0, KEYED},
    {OV_SPEEDIND, "SPEEDIND", 0, 16, KEYED},
    {OV_KPH, "KPH", 101, 18, KEYED},
    {OV_STILLRUN, "STILLRUN", 250, 16, KEYED},
    {OV_RACEPOIN, "RACEPOIN", 0, 34, KEYED},
    {OV_LAPNUM, "LAPNUM", 250, 34, KEYED},
    {OV_LAPTIME, "LAPTIME", 0, 34, KEYED},
    {OV_FASTLAP, "FASTLAP", 250, 16, KEYED},
    {OV_PIT_SECONDS, "POSNUM", 140, 60, KEYED},
    {OV_SPEED, "SMALLNUM", 71, 16, KEYED},
    {OV_SPEED + 1, "SMALLNUM", 80, 16, KEYED},
    {OV_SPEED + 2, "SMALLNUM", 89, 16, KEYED},
    {OV_RUNNING, "SMALLNUM", 228, 16, KEYED},
    {OV_RUNNING + 1, "SMALLNUM", 237, 16, KEYED},
    {OV_POINTS, "SMALLNUM", 71, 34, KEYED},
    {OV_POINTS + 1, "SMALLNUM", 80, 34, KEYED},
    {OV_POINTS + 2, "SMALLNUM", 89, 34, KEYED},
    {OV_LAP, "SMALLNUM", 201, 34, KEYED},
    {OV_LAP + 1, "SMALLNUM", 210, 34, KEYED},
    {OV_LAP + 2, "SMALLNUM", 219, 34, KEYED},
    {OV_LAP + 3, "SMALLNUM", 228, 34, KEYED},
    {OV_LAP + 4, "SMALLNUM", 237, 34, KEYED},
    {OV_LAST_LAP, "SMALLNUM", 71, 34, KEYED},
    {OV_LAST_LAP + 1, "SMALLNUM", 80, 34, KEYED},
    {OV_LAST_LAP + 2, "SMALLNUM", 93, 34, KEYED},
    {OV_LAST_LAP + 3, "SMALLNUM", 102, 34, KEYED},
    {OV_LAST_LAP + 4, "SMALLNUM", 115, 34, KEYED},
    {OV_LAST_LAP + 5, "SMALLNUM", 124, 34, KEYED},
    {OV_RECORD, "SMALLNUM", 184, 16, KEYED},
    {OV_RECORD + 1, "SMALLNUM", 193, 16, KEYED},
    {OV_RECORD + 2, "SMALLNUM", 206, 16, KEYED},
    {OV_RECORD + 3, "SMALLNUM", 215, 16, KEYED},
    {OV_RECORD + 4, "SMALLNUM", 228, 16, KEYED},
    {OV_RECORD + 5, "SMALLNUM", 237, 16, KEYED},
    {OV_TIMER, "SMALLNUM", 41, 208, KEYED},
    {OV_TIMER + 1, "SMALLNUM", 50, 208, KEYED},
    {OV_TIMER + 2, "SMALLNUM", 63, 208, KEYED},
    {OV_TIMER + 3, "SMALLNUM", 72, 208, KEYED},
    {OV_TIMER + 4, "SMALLNUM", 85, 208, KEYED},
    {OV_TIMER + 5, "SMALLNUM", 94, 208, KEYED},
};

// Prepares both buffers' quads from the same starting values; the sprite is reset on each pass so
// that nothing from the first setup carries into the second. The sprite left by the last pass is
// what set_digit later uses for either buffer.
void set_up(i32 id, const char* name, i16 x, i16 y, Overlay_Kind kind) {
    Overlay_Sprite& o = overlay[id];
    for (PrimFT4& q : o.quad) {
        o.sprite = Sprite{};
        o.sprite.x = x;
        o.sprite.y = y;
        o.sprite.colour = {128, 128, 128, 0};
        if (kind == KEYED) {
            Setup_Sprite_T(&q, name, &o.sprite);
        } else {
            o.sprite.transparency_on = kind == ADDITIVE;
            o.sprite.transparency_type = kind == ADDITIVE ? SEMI_TRANS_ADD : 0;
            Setup_Sprite(&q, name, &o.sprite);
        }
    }
}

i32 clamp(i32 v, i32 lo, i32 hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Shows digit cell d (0..10) on the element's quad of one buffer.
void set_digit(i32 id, i32 buffer, i32 d, bool big) {
    // Only selects the texels; the caller still has to link the quad. Large digits wrap after five
    // cells: d = 7 gives 224, so column 224 % 160 = 64 and row 1, at v = 29. Small digits lie in
    // one row, so 7 starts at 77.
    Overlay_Sprite& o = overlay[id];
    if (big)
        Modify_Sprite(&o.quad[buffer], &o.sprite, d * 32 % 160, d * 32 / 160 * BIG_DIGIT_H,
                      BIG_DIGIT_W, BIG_DIGIT_H);
    else
        Modify_Sprite(&o.quad[buffer], &o.sprite, d * SMALL_DIGIT_W, 0, SMALL_DIGIT_W,
                      SMALL_DIGIT_H);
}

// Depth 0 puts the element in front of the scene. Among elements at this depth, the one linked
// first ends up on top.
void link(i32 id) {
    Link_Prim(cdb->ot, otsize, 0, &overlay[id].quad[buffer_num]);
}

// The value in count decimal digits, held to what they can show.
void show_number(i32 first, i32 count, i32 value, bool big) {
    // top becomes 10 to the power of count, so three digits hold 1234 to 999 and a negative value
    // to 0.
    i32 top = 1;
    for (i32 i = 0; i < count; i++)
        top *= 10;
    value = clamp(value, 0, top - 1);
    // Digits are peeled off from the right, so the last index gets the units. Leading zeros are
    // shown: 47 in three digits reads 047.
    for (i32 i = count - 1; i >= 0; i--, value /= 10) {
        set_digit(first + i, buffer_num, value % 10, big);
        link(first + i);
    }
}

// mm ss hh in six small digits, held to 99:59.99.
void show_time(i32 first, const Lap_Time& t) {
    i32 mm = t.minutes, ss = t.seconds;
    // The fraction counts 65536ths of a second: 32768 gives 50 hundredths and 65535 gives 99. It
    // is widened to 64 bits before the multiplication.
    i32 hh = (i32)(((i64)t.fraction * 100) >> 16);
    // All three fields are set together, because holding the minutes alone would show 99 with the
    // seconds of a later minute.
    if (mm > 99) mm = 99, ss = 59, hh = 99;
    show_number(first, 2, mm, false);
    show_number(first + 2, 2, clamp(ss, 0, 59), false);
    show_number(first + 4, 2, clamp(hh, 0, 99), false);
}

bool circuit() {
    return current_level < FIRST_BOWL_LEVEL;
}

} // namespace

// The level's sprite table (slot 3) is published first: every race lookup by name uses it.
void Init_Overlays() {
    total_dest_timer = {};
    char name[20];
    // The level number is written in hexadecimal, so level 10 uses the directory LEVA.
    std::snprintf(name, sizeof name, "LEV%X\\LEVEL.DAT", (unsigned)current_level);
    Load_Sprite_Info((i32*)Level_Slot(3), Level_Slot_Room(3), name);
    for (const Overlay_Def& d : defs)
        set_up(d.id, d.name, d.x, d.y, d.kind);
    // The race position sits at the bottom left where the top carries the lap times.
    const bool bottom = race_mode == RACE_MODE_STOCK_CAR || race_type == RACE_TYPE_TIME_TRIALS;
    set_up(OV_POSITION, "POSNUM", bottom ? 8 : 130, bottom ? 192 : 16, KEYED);
    set_up(OV_POSITION + 1, "POSNUM", bottom ? 36 : 158, bottom ? 192 : 16, KEYED);
    // The "/" and the race's laps never change during a race.
    const i32 laps = clamp(Level_Lap_Info("Init_Overlays").laps, 0, 99);
    // These digits are written once into both buffers; Draw_Overlays only links them. A race of 25
    // laps stores 2 and 5 after the slash.
    for (i32 b = 0; b < 2; b++) {
        set_digit(OV_LAP + 2, b, SMALL_SLASH, false);
        set_digit(OV_LAP + 3, b, laps / 10, false);
        set_digit(OV_LAP + 4, b, laps % 10, false);
    }
}

void Update_Race_CountDown() {
    // -50 is the resting value after the countdown. The counter also stands still while the start
    // sequence runs, so no voice is played early.
    if (Race_On == -50 || Running_Race_Start_Sequence != 0) return;
    Race_On--;
    i32 voice = -1;
    if (Race_On == 91)
        voice = VOICE_THREE;
    else if (Race_On == 61)
        voice = VOICE_TWO;
    else if (Race_On == 31)
        voice = VOICE_ONE;
    // Each voice is tied to one exact value of Race_On, so it plays once. The three numbers and
    // the go at 1 are 30 ticks apart.
    if (voice >= 0) Play_Sound(CHANNEL_VOICE, sample_bank, voice, 4095, 4095, 0);
    if (Race_On == 1) {
        Play_Sound(CHANNEL_VOICE, sample_bank, VOICE_GO, 4095, 4095, 0);
        Start_CD_Audio();
        // The race clock starts at the word go.
        game_frame = 0;
        current_frame = 0;
        Restart_Race_Positions();
    }
}

// The countdown runs first, so the tests below already see this tick's Race_On. In replays and
// demo races the early return leaves the record pulse and the total timer untouched.
void Update_Overlays(i32) {
    Update_Race_CountDown();
    if (PIT_STOP == 1) Update_Pit_Timer();
    if (Replay_Mode || demo_mode) {
        if (--demo_flash < 0) demo_flash = 80;
        return;
    }
    if ((race_type == RACE_TYPE_TIME_TRIALS || race_mode == RACE_MODE_STOCK_CAR) &&
        Timing_Pulse != 0)
        Timing_Pulse--;
    // Go falls at Race_On 1, so the first time is added two ticks later, at -1. The timer stands
    // still while the player's car is wrecked.
    if (race_type == RACE_TYPE_TOTAL_VUVOVIVADOZ && Race_On < 0 &&
        !car_handling[current_player_car].wrecked)
        Advance_Lap_Time(&total_dest_timer); // the Total Vuvovivadoz timer
}

// The lights are linked before the surround: a quad linked later is drawn earlier, so the
// lights are added over the surround.
void Draw_Race_CountDown() {
    if (Race_On == -50 || Running_Race_Start_Sequence != 0) return;
    // From 99 down to 2 the red lamps are bright and the green ones dim.
    if (Race_On > 1 && Race_On < 100) {
        for (i32 i = 0; i < 2; i++) {
            link(OV_REDLIGHT + i);
            link(OV_GREENDIM + i);
        }
    } else if (Race_On > -25 && Race_On < 2) {
        for (i32 i = 0; i < 2; i++) {
            link(OV_GRNLIGHT + i);
            // Green is bright from 1 to -24. Red stays bright with it for the four ticks 1 to -2
            // and then dims.
            link((Race_On > -3 ? OV_REDLIGHT : OV_REDDIM) + i);
        }
    } else {
        // At 100, and from -25 down, no lamp is linked, so the surround is left out too.
        return;
    }
    link(OV_LIGHTSUR);
}

// The countdown lights come before the replay and demo returns, so they appear there as well. The
// position, lap, speed and points are those of the given car, while the total timer follows the
// current player's car.
void Draw_Overlays(i32 car) {
    Draw_Race_CountDown();
    // A replay or a demo race shows only its marker.
    if (Replay_Mode) {
        if (demo_flash < 20) link(OV_REPLAY);
        return;
    }
    if (demo_mode) {
        if (demo_flash < 20) link(OV_DEMO);
        return;
    }
    const Car_Race_Info& info = car_info[car];
    const bool trial = race_type == RACE_TYPE_TIME_TRIALS;
    link(OV_SPEEDIND);
    Link_Damage_Indicator();
    if (PIT_STOP == 1) {
        // There is one digit only, so 12 seconds are shown as 9. The cell has to be chosen for
        // this buffer before the quad is linked.
        set_digit(OV_PIT_SECONDS, buffer_num, clamp(Pit_Seconds, 0, 9), true);
        link(OV_PIT_SECONDS);
    }
    // Modes in which the number of cars still racing matters. The crunchbowl shows no race
    // position, and the Total Vuvovivadoz shows its timer in place of points.
    if ((race_mode == RACE_MODE_WRECKING_RACING && !trial) || race_mode == RACE_MODE_CRUNCHBOWL) {
        if (race_mode != RACE_MODE_CRUNCHBOWL)
            show_number(OV_POSITION, 2, info.race_position, true);
        show_number(OV_RUNNING, 2, racing_cars, false);
        link(OV_STILLRUN);
        if (race_type != RACE_TYPE_TOTAL_VUVOVIVADOZ) {
            show_number(OV_POINTS, 3, info.points, false);
            link(OV_RACEPOIN);
        }
    }
    // Uses the same two digits as the branch above. The modes exclude each other, so these quads
    // are linked once per frame.
    if (race_mode == RACE_MODE_STOCK_CAR && !trial)
        show_number(OV_POSITION, 2, info.race_position, true);
    show_number(OV_SPEED, 3, info.display_speed, false);
    link(OV_KPH);
    if (circuit() && !trial) {
        link(OV_LAPNUM);
        const i32 laps = Level_Lap_Info("Draw_Overlays").laps;
        // A lap count of 0 shows as lap 1, and a car past the last lap keeps showing the last one.
        // The upper bound is raised to at least 1 so that the range stays valid when the level
        // gives no laps.
        show_number(OV_LAP, 2, clamp(info.lap, 1, laps < 1 ? 1 : laps), false);
        for (i32 i = 2; i < 5; i++)
            link(OV_LAP + i);
    }
    if (trial || race_mode == RACE_MODE_STOCK_CAR) {
        // LAPTIME and FASTLAP occupy the same places as RACEPOIN and STILLRUN, so a mode that
        // shows both pairs would draw them over each other.
        link(OV_LAPTIME);
        link(OV_FASTLAP);
        show_time(OV_LAST_LAP, Last_Lap_Timer);
        // A new record blinks, 4 ticks on and 4 off, while the pulse runs down.
        if (!(Timing_Pulse & 4) && current_level >= 1 && current_level <= CIRCUITS)
            show_time(OV_RECORD, Track_Records[current_level - 1]);
    }
    // Once the player's car is wrecked the stopped time blinks: hidden in frames 0 to 7, shown in
    // 8 to 15, and so on.
    if (race_type == RACE_TYPE_TOTAL_VUVOVIVADOZ &&
        (!car_handling[current_player_car].wrecked || (current_frame / 8) % 2 == 1))
        show_time(OV_TIMER, total_dest_timer);
}

// "1ST", "2ND" and "3RD" above the three leading cars drawn in the last frame, sorted among
// the scene by depth. The pointers' offsets and size are the same in both builds.
void Display_Position_Pointers() {
    if (Race_On > 0 || num_cars <= 1 || !circuit()) return;
    // The geometry engine is loaded here: the camera's rotation and no translation.
    Matrix m = world_matrix;
    m.t[0] = m.t[1] = m.t[2] = 0;
    gte_SetRotMatrix(&m);
    for (i32 k = 0; k < 3; k++)
        _globmat.t[k] = 0;
    // One bit per place already marked, so places 1 to 3 use the values 2, 4 and 8. The bit is set
    // only after a quad is linked, so a car rejected further down does not use up its place.
    i32 linked = 0;
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const i32 place = car_info[i].race_position;
        if (i == camera_car || place < 1 || place > 3 || car[i].on_screen != 1) continue;
        // Two cars on one place would link its quad twice.
        if (linked & (1 << place)) continue;
        // The offset from the camera is taken in 64 bits, so distant positions cannot overflow
        // before the range test.
        const i64 d[3] = {(i64)car[i].position.vx - world_matrix.t[0],
                          (i64)car[i].position.vy - world_matrix.t[1],
                          (i64)car[i].position.vz - world_matrix.t[2]};
        bool near = true;
        // The offset must fit the signed 16-bit vector components of the geometry engine; a car
        // further away on any axis gets no pointer.
        for (i64 k : d)
            near = near && k >= -32767 && k <= 32767;
        if (!near) continue;
        _vr0 = {(i32)d[0], (i32)d[1], (i32)d[2], 0};
        GTERPS();
        const i32 sx = _sxyz0.vx, sy = _sxyz0.vy, sz = _sxyz0.vz;
        // Rejects cars behind the camera or too close to it, and depths beyond the 16-bit signed
        // range.
        if (sz < 257 || sz >= 32768) continue;
        PrimFT4& q = overlay[OV_POINTER + place - 1].quad[buffer_num];
        // The quad is 31 pixels wide and 25 high, and its lower edge is 10 pixels above the
        // projected car position.
        q.x0 = q.x2 = (i16)(sx - 16);
        q.x1 = q.x3 = (i16)(sx + 15);
        q.y0 = q.y1 = (i16)(sy - 35);
        q.y2 = q.y3 = (i16)(sy - 10);
        q.r0 = q.g0 = q.b0 = 128;
        // A quarter of the depth picks the table entry, for example 250 for sz = 1000, so nearer
        // scenery can cover the pointer.
        Link_Prim(cdb->ot, otsize, sz / 4, &q);
        linked |= 1 << place;
    }
}
