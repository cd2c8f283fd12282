#include "game/pits/pit.h"
#include "engine/sound/sound.h"
#include "game/denting/denting.h"
#include "game/follow/follow.h"
#include "game/graphics/camera.h"
#include "game/graphics/drawcar.h"
#include "game/handling/ai.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"

i32 PIT_IN = 0;
i32 PIT_STOP = 0;
i32 PIT_DONE = 0;
i32 Pit_Timer = 0;
i32 Pit_Seconds = 0;
i32 Pit_Timing_Delay = 0;
i32 Collision_Counter = 0;
i32 counter_thing = 255;

const Pit_Zone pit_zones[PIT_ZONES] = {
    {{7, 8}, 1, {0, 8, 9}}, {{9, -1}, 2, {1, -1, -1}}, {{0, 1}, 0, {2, 3, 4}},
    {{2, 3}, 0, {3, 4, 5}}, {{4, -1}, 3, {6, -1, -1}}, {{5, 6}, 1, {7, 8, 9}},
};

namespace {

constexpr i32 PLAYER = 0;
constexpr i32 EIGHTH_TURN = 512;
constexpr i32 BARRIER_TICKS = 30;
constexpr i32 REPAIR = 400;
constexpr i32 WRECK_LINE = 3684;
constexpr i32 SECOND = 65536, TIMER_STEP = 1310, SECOND_DELAY = 8;

// Where the car points with its steering, in the strips' measure of direction (the reversed
// heading).
i32 steered_direction(i32 c) {
    return (4096 - (car[c].angles.vy & 4095) + car_handling[c].steering) & 4095;
}

// A strip heading byte turned by offset bytes, in the same measure.
i32 strip_direction(const Track_Strip* s, i32 offset) {
    return ((s->heading + offset) * 16 + 1024) & 4095;
}

void highlight_zone(i32 zone, i32 shade) {
    for (i8 area : pit_zones[zone].areas)
        if (area >= 0) Highlight_Area(PLAYER, area, shade);
}

} // namespace

void Init_Pits() {
    PIT_IN = PIT_STOP = PIT_DONE = 0;
    Pit_Timer = Pit_Seconds = Pit_Timing_Delay = Collision_Counter = 0;
    PitCamSetup = PIT_CAMERA_SETUP;
    // A race left during a stop leaves no zone, orbit or saved view to the next race.
    camera_section = flag = Stored_Data = 0;
}

void PitIn(i32 c) {
    if (c != PLAYER) return;
    const i32 e = strip_direction(Strip_At(car_fd[c].strip), 0);
    const i32 off = (steered_direction(c) - e) & 4095;
    if (off < EIGHTH_TURN || off > 4096 - EIGHTH_TURN) PIT_IN = 1;
}

void PitOut(i32 c) {
    if (c != PLAYER || !PIT_IN) return;
    PIT_IN = 0;
    // Stock Car races allow another stop; the other modes one a race.
    if (race_mode == RACE_MODE_STOCK_CAR) PIT_DONE = 0;
}

void Pit_Stop1(i32 c) {
    if (c != PLAYER || !PIT_IN || PIT_DONE) return;
    Pit_Timer = 0;
    Pit_Seconds = 5;
    PIT_STOP = 1;
}

void Pit_Stop2(i32) {}

void Pit_Control_Car(i32 c) {
    Handling_Data& h = car_handling[c];
    if (h.barrier_hit && ++Collision_Counter > BARRIER_TICKS) {
        // Stuck against the pit-lane barrier: the player drives again from the next tick.
        Collision_Counter = 0;
        PIT_IN = 0;
    }
    // Keep to the lane's second column.
    const Track_Strip* s = Strip_At(car_fd[c].strip);
    const i32 lane = s->column_origin + 1;
    const i32 offset = h.lane < lane ? -16 : h.lane > lane ? 16 : 0;
    i32 diff = steered_direction(c) - strip_direction(s, offset), cosine;
    Get_Direction_Cosines(&diff, &cosine);
    if (diff >= 3072)
        Interpolate_Direction_Vectors_Right(&h, cosine, 0);
    else if (diff <= 1024)
        Interpolate_Direction_Vectors_Left(&h, diff, 0);

    if (PIT_STOP) {
        // The car stands for the stop: no speed along the ground either way.
        h.fwd_speed = 0;
        h.vel.vx = 0;
        h.vel.vz = 0;
        h.throttle = 0;
    } else if (PIT_DONE) {
        h.throttle = 12288;
    } else {
        h.throttle = h.fwd_speed > 100 && offset == 0 ? -8192 : 4096;
    }
}

void Update_Pit_Timer() {
    if (Pit_Timing_Delay != 0) Pit_Timing_Delay -= 2;
    Pit_Timer += TIMER_STEP;
    if (Pit_Timer >= SECOND) {
        Pit_Timer -= SECOND;
        if (Pit_Timing_Delay == 0) {
            // The seconds run only while the repair screen is up.
            if (PitCamSetup != PIT_CAMERA_SETUP) Pit_Seconds--;
            static const i32 voice[4] = {VOICE_GO, VOICE_ONE, VOICE_TWO, VOICE_THREE};
            if (Pit_Seconds >= 0 && Pit_Seconds <= 3)
                Play_Sound(CHANNEL_VOICE, sample_bank, voice[Pit_Seconds], 4095, 4095, 0);
            Pit_Timing_Delay = SECOND_DELAY;
        }
    }
    if (Pit_Seconds <= 0) Kill_Pit_Camera();
}

void UndentCar(i32 c, i32 zone) {
    Handling_Data& h = car_handling[c];
    if (zone >= 0 && zone < PIT_ZONES) {
        const Pit_Zone& z = pit_zones[zone];
        for (i8 w : z.words)
            if (w >= 0) h.damage[w] = h.damage[w] <= REPAIR ? 0 : h.damage[w] - REPAIR;
        // The player's high model takes its dents again from the lowered damage.
        GenerateDenting(&car_object[PLAYER][0], &car_handling[PLAYER], z.side, DENT_LEVEL_HIGH,
                        PLAYER);
    }
    if (h.damage[0] < WRECK_LINE && h.damage[2] < WRECK_LINE) h.nearly_wrecked = 0;
}

void SetHighLight(i32 zone, i32 on) {
    const bool known = zone >= 0 && zone < PIT_ZONES;
    if (!on) {
        if (known) highlight_zone(zone, 128);
        counter_thing = 255;
        return;
    }
    counter_thing -= 10;
    if (counter_thing > 128) {
        if (known) highlight_zone(zone, counter_thing);
    } else if (counter_thing < 128) {
        counter_thing = 255;
    }
}
