/*
 * Mixes the sounds of a race and picks the spoken remarks. There is one FXPage per channel:
 * InitialiseSound starts the engine's, Allocate_Sound_Effect fills one for a sound at a fixed
 * place, and CtrlSoundFX works out volume, pitch and pan for each page in use and passes them to
 * Modify_Sound. A page whose car is -1 has a fixed source; otherwise it follows that car.
 * Player_Commentary speaks on the voice channel and shares commentating with CtrlSoundFX, which
 * counts it down, while the fx_ variables keep remarks from repeating.
 */
#include "game/sound/soundfx.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/system/file.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/pits/pit.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// A copy of the descriptors, because level_data_buffer is reused by other loads.
SampleDesc sample_bank[MAX_SOUND_SAMPLES];

FXPage fx_pages[NUM_SOUND_CHANNELS];
// The squared horizontal distance from the camera, or INAUDIBLE; refreshed at the start of
// CtrlSoundFX, before Amplitude and DopplerFrequency read it.
u32 audible_distance[MAX_CARS];
i32 allocfx[MAX_CARS];

// Calls of CtrlSoundFX for which the voice is still reserved; 0 means a remark may start.
i32 commentating = 0;
i32 old_lap = 1;
i32 total_collisions = 0;
// fx_1 to fx_4, fx and fx_22 are latches: once set they hold until InitialiseSound, so their
// remark comes once a race. fx_11 is released when the car is out of the pit.
i32 fx_1 = 0, fx_2 = 0, fx_3 = 0, fx_4 = 0, fx = 0, fx_22 = 0, fx_11 = 0;
// Apart from fx_11 above, these are waiting times: a remark is possible at 0, and
// Player_Commentary lowers them by one a call.
i32 fx_21 = 0, fx_9 = 0, fx_17 = 0, fx_10 = 0, fx_15 = 0, fx_8 = 0;
i32 fx_7 = 0;
i32 fx_18 = 0;

void Load_Game_Vags() {
    Take_Game_Vags(File_Load("VAGS\\BANK1.SBK", level_data_buffer, LEVEL_DATA_BUFFER_SIZE));
}

// The bank's descriptors follow its 16-byte header; only the bank's own count of them is taken.
// A descriptor past the count gets no buffer, so it plays nothing.
void Take_Game_Vags(i32 length) {
    const u32 count = Sound_Bank_Count(level_data_buffer, length);
    Load_Sound_Bank(level_data_buffer, length);
    std::memset(sample_bank, 0, sizeof sample_bank);
    for (SampleDesc& d : sample_bank)
        d.id = 0xFFFFFFFF;
    std::memcpy(sample_bank, level_data_buffer + 16, (size_t)count * sizeof(SampleDesc));
}

void Clear_SoundFx() {}

void InitialiseSound() {
    fx_1 = fx_2 = fx_3 = fx_4 = fx = fx_22 = fx_11 = 0;
    fx_21 = fx_9 = fx_17 = fx_15 = fx_8 = fx_7 = fx_18 = 0;
    commentating = total_collisions = 0;
    fx_10 = 1000; // no stalled remark in the first 20 seconds
    old_lap = 1;
    for (i32 i = 0; i < NUM_SOUND_CHANNELS; i++) {
        fx_pages[i] = FXPage{};
        fx_pages[i].channel = i;
    }
    Lock_Channel(CHANNEL_ENGINE, CHANNEL_VOICE);
    // Without cars the engine page keeps its null bank, and CtrlSoundFX passes over it.
    if (num_cars < 1) return;
    FXPage& e = fx_pages[CHANNEL_ENGINE];
    e.bank = sample_bank;
    e.car = 0;
    e.volume = ENGINE_PAGE_VOLUME;
    e.pitch = ENGINE_IDLE_PITCH;
    e.flags |= FX_DOPPLER | FX_PAN;
    Play_Sound(CHANNEL_ENGINE, sample_bank, SFX_ENGINE, 0, ENGINE_IDLE_PITCH, 0);
}

// Starts a sound at a fixed point in the world. It begins at volume 0, as the real volume depends
// on the camera and is set by the next CtrlSoundFX. The three coordinates are copied, so the
// source stays put even if the caller's object moves.
void Allocate_Sound_Effect(i32 sample, i32 volume, i32* position) {
    const i32 c = Play_Sound(CHANNEL_ANY, sample_bank, sample, 0, 8192, 0);
    // Only the effect channels carry positional sound: the engine and the voice keep theirs.
    if (c <= CHANNEL_VOICE) return;
    FXPage& p = fx_pages[c];
    p.bank = sample_bank;
    p.flags = FX_PAN;
    p.car = -1;
    p.x = position[0];
    p.y = position[1];
    p.z = position[2];
    p.pitch = 8192;
    p.volume = volume;
    // Remembers which sound this page belongs to, for effect_gone to compare.
    p.start = sound_channel_starts[c];
}

namespace {

// Widened to 64 bits so that differences from 32-bit positions and their squares do not overflow.
i64 camera_x() {
    return world_matrix.t[0];
}
i64 camera_z() {
    return world_matrix.t[2];
}

i64 absolute(i64 v) {
    return v < 0 ? -v : v;
}

i32 clamp_volume(i64 v, i32 volume) {
    return (i32)(v < 0 ? 0 : v > volume ? volume : v);
}

// The stereo pan of a source at (x, y, z) from its direction in the camera's view: full right
// at a = 0, centre ahead (1024) and behind (3072), full left at 2048.
i32 pan_of(i32 x, i32 y, i32 z) {
    // The casts to 16 bits hold for x and z because CtrlSoundFX calls this only after Amplitude
    // found the source audible, so within 30000 on both. The rotation matrix it loads must be in
    // place too.
    _vr0.vx = (i16)sub32(x, world_matrix.t[0]);
    _vr0.vy = (i16)sub32(y, world_matrix.t[1]);
    _vr0.vz = (i16)sub32(z, world_matrix.t[2]);
    GTERTV0();
    const i32 a = Arc_Tan(_vr0.vz * 16, _vr0.vx * 16) & 4095;
    // r is the position inside the quarter turn. Halfway through each quarter: a = 512 gives 2047,
    // 1536 gives -2048, 2560 gives -2048 and 3584 gives 2048.
    const i32 r = a & 1023;
    if (a < 1024) return 4095 - 4 * r;
    if (a < 2048) return -4 * r;
    if (a < 3072) return 4 * r - 4096;
    return 4 * r;
}

// An effect page lives while the sound it started plays: once its channel is freed, or taken
// by another sound, the page is cleared.
bool effect_gone(const FXPage& p) {
    // The second test is needed because a channel reused by a new sound has a sample again;
    // without it the old page would go on steering that sound.
    return sound_channels[p.channel].sample == 0 || sound_channel_starts[p.channel] != p.start;
}

} // namespace

// Volume falls with the square of the distance and is capped at the page's own. A fixed source is
// at full volume to about 8192 units and at a quarter at 16384; a car to about 4096 and at a
// quarter at 8192. Height is ignored.
i32 Amplitude(FXPage* page) {
    if (page->car == -1) {
        const i64 dx = absolute(page->x - camera_x()), dz = absolute(page->z - camera_z());
        if (dx > 30000 || dz > 30000) return 0;
        return clamp_volume((i64)page->volume * 65536 / ((dx * dx + dz * dz) / 1024 + 1),
                            page->volume);
    }
    const u32 d = audible_distance[page->car];
    if (d == INAUDIBLE) return 0;
    return clamp_volume((i64)page->volume * 262144 / (d / 64 + 1), page->volume);
}

// Scales the pitch by (4096 + vs) / (4096 + vl), where vs is the source's speed towards the camera
// and vl the listener's speed away from the source. With pitch 8192, vs 1024 and vl 0 the result
// is 8192 * 5120 / 4096 = 10240. For the player's own car both speeds are the same and cancel out.
// The 1 added to d avoids dividing by zero at the camera.
i32 DopplerFrequency(FXPage* page, i32* listener_velocity) {
    i64 dx, dz, d, vs = 0;
    if (page->car == -1) {
        dx = camera_x() - page->x;
        dz = camera_z() - page->z;
        d = SquareRoot0((i32)(dx * dx + dz * dz)) + 1;
    } else {
        const Car_Pose& c = car[page->car];
        const Handling_Data& h = car_handling[page->car];
        dx = camera_x() - c.position.vx;
        dz = camera_z() - c.position.vz;
        d = SquareRoot0((i32)audible_distance[page->car]) + 1;
        vs = ((i64)(h.vel.vx >> 12) * dx + (i64)(h.vel.vz >> 12) * dz) / d;
    }
    const i64 vl =
        ((i64)(listener_velocity[2] >> 12) * dz + (i64)(listener_velocity[0] >> 12) * dx) / d;
    // The divisor is zero when the listener closes in at exactly 4096.
    i64 divisor = 4096 + vl;
    if (divisor == 0) divisor = 1;
    const i64 f = (i64)page->pitch * (4096 + vs) / divisor;
    return (i32)(f < ENGINE_IDLE_PITCH ? ENGINE_IDLE_PITCH : f > 0x7FFFFFFF ? 0x7FFFFFFF : f);
}

// Off the wheels the engine runs down by 256 a call to the idle pitch. That relies on page->pitch
// still holding the last result, which CtrlSoundFX stores there.
i32 EngineFrequency(FXPage* page) {
    const Handling_Data& h = car_handling[page->car];
    if (h.motion_mode != MOTION_DRIVE && h.motion_mode != MOTION_FLY) {
        const i32 p = page->pitch - 256;
        return p < ENGINE_IDLE_PITCH ? ENGINE_IDLE_PITCH : p;
    }
    // At speed 255 the pitch is 3096 + 15937 = 19033 and at 256 it drops to 12000; the later drops
    // are from 15968 to 11500 at 384 and from 14972 to 11000 at 512. The last band has no upper
    // end.
    const i32 s = h.speed;
    // Gear changes: the pitch climbs through each band and drops at its end.
    if (s < 256) return 3096 + s * 16000 / 256;
    if (s < 384) return 12000 + (s - 256) * 4000 / 128;
    if (s < 512) return 11500 + (s - 384) * 3500 / 128;
    return (i32)(11000 + (i64)(s - 512) * 3000 / 88);
}

void CtrlSoundFX() {
    if (commentating > 0) commentating--;
    gte_SetRotMatrix(&world_matrix);
    // The listener moves with the player's car, although distances and directions are taken from
    // the camera.
    Vector listener = car_handling[0].vel;
    const i32 cars = num_cars < 0 ? 0 : num_cars > MAX_CARS ? MAX_CARS : num_cars;

    for (i32 i = 0; i < cars; i++) {
        const i64 dx = absolute(car[i].position.vx - camera_x());
        const i64 dz = absolute(car[i].position.vz - camera_z());
        // With both axes limited to 30000 the sum is at most 1,800,000,000, which fits the u32 and
        // also the i32 that DopplerFrequency casts it to.
        audible_distance[i] = dx <= 30000 && dz <= 30000 ? (u32)(dx * dx + dz * dz) : INAUDIBLE;
        // The order starts from scratch at each call. The sort makes cars - 8 passes: with 20
        // cars, twelve passes settle the twelve farthest in places 8 to 19 and leave the nearest
        // seven in 1 to 7, not necessarily in order. With eight cars or fewer nothing is moved.
        allocfx[i] = i;
    }
    // A bounded bubble sort of the other cars, nearest first; the player's car stays first.
    for (i32 pass = 0; pass < cars - 8; pass++)
        for (i32 k = 1; k <= cars - 2; k++)
            if (audible_distance[allocfx[k + 1]] < audible_distance[allocfx[k]]) {
                const i32 t = allocfx[k];
                allocfx[k] = allocfx[k + 1];
                allocfx[k + 1] = t;
            }

    // The engine page follows the player's car; the effect pages keep their fixed sources
    // until their sounds end.
    fx_pages[CHANNEL_ENGINE].car = 0;
    i32 pan = 0;
    for (FXPage& p : fx_pages) {
        if (!p.bank) continue;
        if (p.car == -1 && effect_gone(p)) {
            p.bank = nullptr;
            continue;
        }
        // Stored in the page even when the car turns out to be silent, so the run-down in
        // EngineFrequency carries on from the right pitch.
        if (p.car != -1) p.pitch = EngineFrequency(&p);
        const i32 vol = Amplitude(&p);
        if (vol == 0) {
            // An inaudible sound is only turned down, not stopped, so it can be heard again when
            // the camera comes near.
            Modify_Sound(p.channel, 0, p.pitch, 0);
            continue;
        }
        if (p.flags & FX_PAN) {
            if (p.car == 0)
                pan = 0;
            else if (p.car == -1)
                pan = pan_of(p.x, p.y, p.z);
            else
                pan =
                    pan_of(car[p.car].position.vx, car[p.car].position.vy, car[p.car].position.vz);
        }
        const i32 frequency = (p.flags & FX_DOPPLER) ? DopplerFrequency(&p, &listener.vx) : p.pitch;
        Modify_Sound(p.channel, vol, frequency, pan);
    }
}

namespace {

// reserve is how long the voice counts as busy; it is a set number for each remark and not
// measured from the sample.
void remark(i32 sample, i32 reserve) {
    Play_Sound(CHANNEL_VOICE, sample_bank, sample, 4095, 4095, 0);
    commentating = reserve;
}

bool voice_free() {
    return commentating == 0;
}

// A latched remark that is lost when the voice is busy: the latch is set either way.
void latch_or_drop(i32& latch, i32 sample, i32 reserve) {
    if (voice_free()) remark(sample, reserve);
    latch = 1;
}

// The car points more than a quarter turn away from its strip's direction.
bool wrong_way() {
    // d lies between -4095 and 4095, and t0 and t1 are the two ways round the circle. For d = 3000
    // they are 3000 and 1096, both over a quarter turn, so the car is facing wrong; for d = 3500
    // the short way is 596 and it is not.
    const Track_Strip* s = Strip_At(car_fd[0].strip);
    const i32 d = ((4096 - car[0].angles.vy) & 4095) - ((s->heading * 16 + 1024) & 4095);
    const i32 t0 = d >= 0 ? d : -d, t1 = d >= 0 ? 4096 - d : d + 4096;
    return t0 > 1024 && t1 > 1024;
}

void count_down(i32& v) {
    if (v > 0) v--;
}

} // namespace

// The order of the tests is the priority: a remark made early reserves the voice, so later tests
// in the same call find it busy. Depending on the remark, a busy voice means trying again next
// call, waiting for a set time, or losing it.
void Player_Commentary() {
    const Handling_Data& h = car_handling[0];
    const Car_Race_Info& i = car_info[0];

    // The early return also halts the waiting times and leaves fx_11 set, so the pit remark comes
    // at most once per stop.
    if (PIT_IN == 1) {
        if (PIT_DONE == 0 && fx_11 == 0 && voice_free()) {
            remark(VOICE_PIT_IN, 50);
            fx_11 = 1;
        }
        return;
    }
    if (h.wrecked && fx_1 == 0 && voice_free()) {
        remark(VOICE_WRECKED, 80);
        fx_1 = 1;
    }
    if (h.nearly_wrecked && fx_2 == 0 && voice_free()) {
        remark(VOICE_NEARLY_WRECKED, 40);
        fx_2 = 1;
    }
    // old_lap moves on whether or not the voice is free, so a lap remark that finds it busy is
    // lost. The last-lap remark is tried before those on position.
    if (i.lap > old_lap) {
        old_lap = i.lap;
        const bool rivals = num_cars >= 2;
        if (old_lap == Level_Lap_Info("Player_Commentary:").laps && rivals && voice_free())
            remark(VOICE_LAST_LAP, 55);
        if (i.race_position == 1 && rivals && voice_free()) {
            if (h.speed > 450)
                remark(VOICE_LEAD_FAST, 55);
            else
                remark(VOICE_LEAD_SLOW, 15);
        }
        if (i.race_position == 2 && voice_free()) remark(VOICE_LAP_SECOND, 15);
        if (i.race_position == 3 && voice_free()) remark(VOICE_LAP_THIRD, 15);
    }
    if (current_level < FIRST_BOWL_LEVEL && fx_21 == 0 && voice_free() && h.fwd_speed > 250 &&
        h.motion_mode == MOTION_DRIVE && wrong_way()) {
        remark(VOICE_WRONG_WAY, 55);
        fx_21 = 1000;
    }
    if (fx_9 == 0 && h.motion_mode == MOTION_FLY &&
        std::abs((i64)car[0].position.vy - car_fd[0].position.vy) >= 1500) {
        if (!voice_free()) {
            // With the voice busy the next attempt comes after 150 calls; once the remark has been
            // made the wait is 15000. The roof remark below works the same way.
            fx_9 = 150;
        } else {
            remark(VOICE_BIG_AIR, 55);
            fx_9 = 15000;
        }
    }
    if (fx_17 == 0 && h.motion_mode == MOTION_GROUNDED) {
        if (!voice_free()) {
            fx_17 = 3000;
        } else {
            remark(VOICE_ON_ROOF, 45);
            fx_17 = 25000;
        }
    }
    if (fx_10 == 0 && h.speed < 20 && PIT_IN == 0 && voice_free()) {
        remark(VOICE_STALLED, 40);
        fx_10 = 25000;
    }
    if (h.bonnet_gone == 1 && fx_3 == 0) latch_or_drop(fx_3, VOICE_BONNET_GONE, 45);
    if (h.boot_gone == 1 && fx_4 == 0) latch_or_drop(fx_4, VOICE_BOOT_GONE, 25);
    if (fx == 0 && h.fire_budget < 300 && voice_free()) {
        // The low bits of the position serve as a cheap random choice: three of the four values
        // pick the first remark.
        if (h.pos.vx & 3)
            remark(VOICE_FIRE_B, 45);
        else
            remark(VOICE_FIRE_A, 25);
        fx = 1;
    }
    if (fx_22 == 0 && h.wheels_lost >= 1 && h.bonnet_gone && h.boot_gone)
        latch_or_drop(fx_22, VOICE_CARNAGE, 55);
    // Collisions are judged in windows of 256 frames and the count restarts after each, remark or
    // not. The limit of 16 is tested before that of 10, so the stronger remark takes the voice
    // first.
    if ((game_frame & 255) == 0) {
        i32 seen = 0;
        for (i32 c = 0; c < num_cars && c < MAX_CARS; c++)
            if (car[c].on_screen) seen++;
        if (total_collisions >= 16 && seen >= 6 && fx_15 == 0 && voice_free()) {
            remark(VOICE_CARNAGE, 55);
            fx_15 = 5000;
        }
        if (total_collisions >= 10 && seen >= 6 && fx_8 == 0 && voice_free()) {
            remark((h.pos.vx & 3) ? VOICE_PILEUP_A : VOICE_PILEUP_B, 55);
            fx_8 = 5000;
        }
        total_collisions = 0;
    }
    for (i32* c : {&fx_8, &fx_21, &fx_15, &fx_17, &fx_9, &fx_10, &fx_7, &fx_18})
        count_down(*c);
    // Reached only when PIT_IN is not 1, which readies the pit remark for the next stop.
    fx_11 = 0;
}
