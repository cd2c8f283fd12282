/*
 * Runs a fixed pool of particles for smoke, fire, steam and sparks. RequestParticle hands out an
 * index, a starter such as Smoke fills that record, UpdateParticles calls the record's control
 * function once per tick and frees it when its life ends, and DrawParticles projects the live ones
 * as screen-facing quads. InitialiseParticleSystem must come first, as it loads the sprites and
 * sets the packet codes and free list. Sparking uses the same pool to throw sparks from a car's
 * corners.
 */
#include "game/graphics/sparking.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/handling/handling.h"

#include <initializer_list>

Particle_Record particle[MAX_PARTICLES];
// Entries 0 to particle_stack_top are free indices; those above it are in use.
u16 ParticleAvailabilityList[MAX_PARTICLES];
// The inverse of the list above: the place where each particle's index stands. The two must change
// together, or FreeParticle would move the wrong entry.
u16 ParticlePositionList[MAX_PARTICLES];
i32 particle_stack_top = MAX_PARTICLES - 1;
// The list place whose particle is restarted next when none is free.
i32 particle_takeover = MAX_PARTICLES - 1;

namespace {

// Projection flags that drop a particle: off screen, too near or too far.
constexpr i32 PARTICLE_REJECT = 0x1C66000;
// Half-sizes on screen from which a particle is not drawn.
constexpr i32 PARTICLE_MAX_HALF = 80;

Sprite sd_smoke[8], sd_fire[8], sd_spark;

// The starters' scatter has a generator of its own: whether a particle starts depends on what
// was drawn, and the race must not.
u32 particle_seed = 1;
// Returns 0 to 32767. From a seed of 1 the first value is 41.
i32 particle_rand() {
    particle_seed = particle_seed * 214013u + 2531011u;
    return (i32)((particle_seed >> 16) & 0x7FFF);
}

// Frames 0..7 held `ticks` ticks each, then hold the last entry.
struct Frame_List {
    // Sized for the longest list in use: 8 frames of 8 ticks, the hold marker and a closing zero
    // make 66. More than 8 ticks per frame would not fit.
    i16 f[66];
    constexpr explicit Frame_List(i32 ticks) : f{} {
        i32 n = 0;
        for (i32 k = 0; k < 8; k++)
            for (i32 t = 0; t < ticks; t++)
                f[n++] = (i16)k;
        f[n++] = (i16)0x8002;
        f[n] = 0;
    }
};
constexpr Frame_List SmokeFrames(4), SteamFrames(8), FireFrames(4);
constexpr u16 FRAME_END = 0x8000, FRAME_RESTART = 0x8001, FRAME_HOLD = 0x8002;

// c holds the starting colour, the target and the step per tick, three values each, with 12
// fraction bits: 0xFF000 is 255.
void start(Particle_Record* p, i32 life, Particle_Control control, const i16* frames, i32 max_size,
           i32 size, i32 growth, const i32 (&c)[9]) {
    p->life = life;
    p->control = control;
    p->frames = frames;
    p->frame = 0;
    p->max_size = max_size;
    p->size = size;
    p->growth = growth / 2;
    for (i32 k = 0; k < 3; k++) {
        p->colour[k] = c[k];
        p->target_colour[k] = c[3 + k];
        p->colour_step[k] = c[6 + k];
    }
    p->quad[0].code |= PRIM_SEMI_TRANS;
    p->quad[1].code |= PRIM_SEMI_TRANS;
}

// The steps every callback shares around its motion: texture, then (after the motion) size,
// frame, fade and shade. w is the texture square's last texel.
PrimFT4& texture(Particle_Record* p, const Sprite& s, i32 w, i32 mode, i32 buffer) {
    // One quad per display buffer, so writing this one leaves the other buffer's packet alone. A
    // mode of 0 to 3 replaces the blend bits of the texture page, e.g. 2 sets 0x40; a negative
    // mode keeps the sprite's own.
    PrimFT4& q = p->quad[buffer];
    q.u0 = q.u2 = s.u;
    q.u1 = q.u3 = (u8)(s.u + w);
    q.v0 = q.v1 = s.v;
    q.v2 = q.v3 = (u8)(s.v + w);
    q.clut = (u16)s.clut;
    q.tpage = (u16)s.tpage;
    if (mode >= 0) q.tpage = (u16)((q.tpage & ~0x60) | ((mode & 3) << 5));
    return q;
}

void shade(const Particle_Record* p, PrimFT4& q) {
    q.r0 = (u8)(p->colour[0] >> 12);
    q.g0 = (u8)(p->colour[1] >> 12);
    q.b0 = (u8)(p->colour[2] >> 12);
}

void grow_and_fade(Particle_Record* p, PrimFT4& q, bool next_frame) {
    // Growth can pass the limit for one tick before it is pulled back. A size that starts above
    // the limit drops to it on the first tick, as the sparks from Sparking do, going from 50 * sd
    // to 25 * sd.
    if (p->size < p->max_size)
        p->size += p->growth;
    else
        p->size = p->max_size;
    if (next_frame) p->frame++;
    // Red decides: the fade runs until its whole part reaches the target's, and never past it.
    const i32 c = p->colour[0] & ~0xFFF, t = p->target_colour[0] & ~0xFFF;
    // The sparks from Sparking start at 0xFF000 and lose 98713 a tick. After ten ticks 57350 is
    // left, whose whole part 14 equals that of the target 0xE000, so the fade stops there.
    const i32 step = p->colour_step[0];
    if ((step > 0 && c < t) || (step < 0 && c > t))
        for (i32 k = 0; k < 3; k++)
            p->colour[k] += p->colour_step[k];
    shade(p, q);
}

// The mask keeps the index within the eight sprites of a set.
const Sprite& frame_sprite(const Particle_Record* p, const Sprite* set) {
    return set[p->frames[p->frame] & 7];
}

// A started particle shows its first texture and shade in both buffers, as its first tick
// would leave them, so a frame drawn before that tick shows no other particle's picture.
void prime(Particle_Record* p, const Sprite& s, i32 w, i32 mode) {
    for (i32 b = 0; b < 2; b++)
        shade(p, texture(p, s, w, mode, b));
}

// Returning 0 tells UpdateParticles to free the particle. Life is lowered first, so a life of 32
// gives 31 moves.
i32 SmokeCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_smoke), 63, p->mode, buffer_num & 1);
    p->position.vy += 5;
    grow_and_fade(p, q, true);
    return 1;
}

i32 FireCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_fire), 63, -1, buffer_num & 1);
    p->position.vy += p->velocity[1];
    grow_and_fade(p, q, true);
    return 1;
}

i32 SparksCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, sd_spark, 15, -1, buffer_num & 1);
    // The speed drops before the move, and the halves round toward zero: 21 becomes 19 and moves
    // the spark by 9.
    p->velocity[1] -= 2;
    p->position.vx += p->velocity[0] / 2;
    p->position.vy += p->velocity[1] / 2;
    p->position.vz += p->velocity[2] / 2;
    // Sparks have no frame list, so the frame must not advance.
    grow_and_fade(p, q, false);
    return 1;
}

i32 SteamCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_smoke), 63, p->mode, buffer_num & 1);
    p->position.vy += 16;
    grow_and_fade(p, q, true);
    return 1;
}

} // namespace

void InitialiseParticleSystem() {
    for (Sprite* s :
         {&sd_smoke[0], &sd_smoke[1], &sd_smoke[2], &sd_smoke[3], &sd_smoke[4], &sd_smoke[5],
          &sd_smoke[6], &sd_smoke[7], &sd_fire[0], &sd_fire[1], &sd_fire[2], &sd_fire[3],
          &sd_fire[4], &sd_fire[5], &sd_fire[6], &sd_fire[7], &sd_spark}) {
        *s = {};
        s->colour = {128, 128, 128, 0};
        s->transparency_on = 1;
        s->transparency_type = SEMI_TRANS_ADD;
    }
    char name[8] = "SMOKE1";
    for (i32 k = 0; k < 8; k++) {
        // Overwrites the digit, giving SMOKE1 to SMOKE8.
        name[5] = (char)('1' + k);
        Setup_Sprite(nullptr, name, &sd_smoke[k]);
    }
    // The fire particles take their pictures from the DUST sprites.
    char dust[8] = "DUST1";
    for (i32 k = 0; k < 8; k++) {
        dust[4] = (char)('1' + k);
        Setup_Sprite(nullptr, dust, &sd_fire[k]);
    }
    Setup_Sprite(nullptr, "SPARK", &sd_spark);
    for (i32 i = 0; i < MAX_PARTICLES; i++) {
        // Sets the base code in both packets; start adds the blend bit to it later.
        particle[i].quad[0].code = particle[i].quad[1].code = PRIM_FT4;
        particle[i].life = 0;
        ParticleAvailabilityList[i] = (u16)i;
        ParticlePositionList[i] = (u16)i;
    }
    particle_stack_top = MAX_PARTICLES - 1;
    particle_takeover = MAX_PARTICLES - 1;
    // Makes the scatter repeat the same sequence after each initialisation.
    particle_seed = 1;
}

// Always gives an index, if need be that of a live particle. The caller must start it: with a life
// of 0 it would count as in use, yet UpdateParticles would skip it and not give it back.
i32 RequestParticle() {
    if (particle_stack_top < 0) {
        // Nothing free: restart live particles from the top of the list down. The list still
        // holds them all as in use, so the free count stays 0.
        const i32 i = ParticleAvailabilityList[particle_takeover];
        // Steps down the list and wraps to the top, so requests in a row restart different
        // particles.
        particle_takeover = particle_takeover > 0 ? particle_takeover - 1 : MAX_PARTICLES - 1;
        return i;
    }
    particle_takeover = MAX_PARTICLES - 1;
    return ParticleAvailabilityList[particle_stack_top--];
}

// Swaps i with the lowest entry in use, then counts that place as free. With the list in order and
// 7, 8 and 9 in use, freeing 9 puts 9 at place 7 and 7 at place 9, and the top rises from 6 to 7.
void FreeParticle(i32 i) {
    if (i < 0 || i >= MAX_PARTICLES) return;
    const i32 held = ParticlePositionList[i];
    if (held <= particle_stack_top) return; // already free
    const i32 top = ++particle_stack_top;
    const i32 j = ParticleAvailabilityList[top];
    ParticleAvailabilityList[top] = (u16)i;
    ParticleAvailabilityList[held] = (u16)j;
    ParticlePositionList[i] = (u16)top;
    ParticlePositionList[j] = (u16)held;
}

void Smoke(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32, i32 r,
           i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode) {
    // A life of 32 suits SmokeFrames, which has 8 pictures of 4 ticks, so the particle ends before
    // the hold marker.
    start(p, 32, SmokeCtrl, SmokeFrames.f, max_size, size, growth,
          {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    p->mode = (u8)mode;
    // Comes last because it reads the colour and mode set above.
    prime(p, sd_smoke[0], 63, p->mode);
}

void Fire(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32, i32 r,
          i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32) {
    start(p, 32, FireCtrl, FireFrames.f, max_size, size, growth, {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    // Scatters by -7 to 8 on each of the two axes.
    p->position.vx += (particle_rand() & 15) - 7;
    p->position.vz += (particle_rand() & 15) - 7;
    p->velocity[0] = 0;
    p->velocity[1] = (particle_rand() & 7) + 5;
    prime(p, sd_fire[0], 63, -1);
}

void Sparks(const Vector* pos, const Vector* velocity, Particle_Record* p, i32 max_size, i32 size,
            i32 growth, i32, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb,
            i32) {
    start(p, 32, SparksCtrl, nullptr, max_size, size, growth, {r, g, b, tr, tg, tb, sr, sg, sb});
    // Drops the 12 fraction bits of the car's velocity. The spark starts one such step behind pos
    // and keeps moving with the car, give or take 8.
    const i32 vx = velocity->vx / 4096, vz = velocity->vz / 4096;
    p->position = {pos->vx - vx, pos->vy + 100, pos->vz - vz, 0};
    p->velocity[0] = vx + (particle_rand() & 15) - 8;
    // One of 0, 3, 6 and so on up to 21.
    p->velocity[1] = (particle_rand() & 7) * 3;
    p->velocity[2] = vz + (particle_rand() & 15) - 8;
    prime(p, sd_spark, 15, -1);
}

void Steam(const Vector* pos, const Vector*, Particle_Record* p, i32 max_size, i32 size, i32 growth,
           i32, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode) {
    // Twice the life of smoke, matched by SteamFrames holding each picture for 8 ticks instead of
    // 4.
    start(p, 64, SteamCtrl, SteamFrames.f, max_size, size, growth,
          {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    p->position.vx += (particle_rand() & 63) - 31;
    p->position.vz += (particle_rand() & 63) - 31;
    p->velocity[1] = 16;
    p->mode = (u8)mode;
    prime(p, sd_smoke[0], 63, p->mode);
}

void UpdateParticles() {
    for (i32 i = 0; i < MAX_PARTICLES; i++) {
        Particle_Record* p = &particle[i];
        if (p->life == 0) continue;
        const i32 r = p->control(p);
        if ((r & 0xFFFF) == 0) {
            FreeParticle(i);
        } else if (p->frames != nullptr) {
            // Read after the control function has advanced the frame, so a marker is dealt with
            // before the next tick would use it as a picture.
            const u16 m = (u16)p->frames[p->frame];
            if (m == FRAME_END) {
                p->life = 0;
                FreeParticle(i);
            } else if (m == FRAME_RESTART) {
                p->frame = 0;
            } else if (m == FRAME_HOLD) {
                // Steps back to the entry before the marker, so picture 7 stays up. In SmokeFrames
                // that is entry 31, below the marker at 32.
                p->frame--;
            }
        }
    }
}

void DrawParticles() {
    Matrix m = world_matrix;
    // DisplayParticle subtracts the camera position itself, so the matrix may only rotate; a
    // translation left in would be applied twice.
    m.t[0] = m.t[1] = m.t[2] = 0;
    gte_SetRotMatrix(&m);
    for (i32 k = 0; k < 3; k++)
        _globmat.t[k] = 0;
    for (i32 i = 0; i < MAX_PARTICLES; i++)
        if (particle[i].life != 0) DisplayParticle(&particle[i]);
}

void DisplayParticle(Particle_Record* p) {
    // The offset from the camera must fit the geometry engine's 16-bit input.
    const i32 d[3] = {sub32(p->position.vx, world_matrix.t[0]),
                      sub32(p->position.vy, world_matrix.t[1]),
                      sub32(p->position.vz, world_matrix.t[2])};
    // A particle too far off on some axis is skipped for this frame but goes on living.
    for (i32 k : d)
        if (k > 32767 || k < -32767) return;
    _vr0 = {d[0], d[1], d[2], 0};
    GTERPS();
    if (_flg & PARTICLE_REJECT) return;
    const i32 x = _sxyz0.vx, y = _sxyz0.vy, z = _sxyz0.vz;
    // Also guards the division below.
    if (z <= 0) return;
    // Half the side on screen. A size of 6400 gives 25 at depth 512; at depth 160 it gives 80,
    // which is already too large to draw.
    const i32 h = p->size * 2 / z;
    if (h >= PARTICLE_MAX_HALF) return;
    PrimFT4& q = p->quad[buffer_num & 1];
    q.x0 = q.x2 = (i16)(x - h);
    q.x1 = q.x3 = (i16)(x + h);
    q.y0 = q.y1 = (i16)(y + h);
    q.y2 = q.y3 = (i16)(y - h);
    Link_Prim(cdb->ot, otsize, z / 4, &q);
    // Depth cue of the shade the last tick set.
    _rgb0 = (u8)(p->colour[0] >> 12);
    _otz = z;
    gte_dpcs();
    q.r0 = (u8)_rgb0;
}

void Sparking(i32 face, i32 car) {
    const Handling_Data& h = car_handling[car];
    if (h.speed <= 50) return;
    // The shift binds before the mask, so this tests bits 1 and 2 of the surface: 8 lets sparks
    // through, 2 does not.
    if ((Follow_Cell(&car_fd[car])->surface >> 1 & 3) != 0) return;
    // Sizes scale with the screen distance because DisplayParticle divides by depth alone. A size
    // of 25 * sd comes out as 50 * sd / z, a half-side of 50 world units.
    const i32 sd = screen_distance;
    auto spark = [&](const Vector& at) {
        Particle_Record* p = &particle[RequestParticle()];
        Sparks(&at, &h.vel, p, 25 * sd, 50 * sd, (25 * sd - 50 * sd) / 128, 0, 0xFF000, 0xFF000,
               0xFF000, 0xE000, 0xE000, 0xE000, -98713, -98713, -98713, 1);
    };
    // corner_fd is not indexed by car, so it must hold the corners of the car passed in when
    // Sparking is called.
    auto corner = [](i32 k, i32 drop) {
        Vector v = corner_fd[k].position;
        v.vy -= drop;
        return v;
    };
    // Halfway between two corners and 100 lower in y: heights of 300 and 500 give 300.
    auto middle = [](i32 a, i32 b) {
        const Vector &p = corner_fd[a].position, &q = corner_fd[b].position;
        return Vector{(p.vx + q.vx) / 2, (p.vy + q.vy) / 2 - 100, (p.vz + q.vz) / 2, 0};
    };
    // Faces 0 and 1 throw three sparks, face 4 throws two, and other values none.
    switch (face) {
    case 0:
        spark(corner(0, 100));
        spark(corner(1, 100));
        spark(middle(4, 5));
        break;
    case 1:
        spark(corner(2, 0));
        spark(corner(3, 0));
        spark(middle(6, 7));
        break;
    case 4:
        spark(middle(4, 5));
        spark(middle(6, 7));
        break;
    default:
        break;
    }
}
