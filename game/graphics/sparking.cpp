#include "game/graphics/sparking.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/handling/handling.h"

#include <initializer_list>

Particle_Record particle[MAX_PARTICLES];
u16 ParticleAvailabilityList[MAX_PARTICLES];
u16 ParticlePositionList[MAX_PARTICLES];
i32 particle_stack_top = MAX_PARTICLES - 1;

namespace {

Sprite sd_smoke[8], sd_fire[8], sd_spark;

// Frames 0..7 held `ticks` ticks each, then hold the last entry.
struct Frame_List {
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
PrimFT4& texture(Particle_Record* p, const Sprite& s, i32 w, i32 mode) {
    PrimFT4& q = p->quad[buffer_num & 1];
    q.u0 = q.u2 = s.u;
    q.u1 = q.u3 = (u8)(s.u + w);
    q.v0 = q.v1 = s.v;
    q.v2 = q.v3 = (u8)(s.v + w);
    q.clut = (u16)s.clut;
    q.tpage = (u16)s.tpage;
    if (mode >= 0) q.tpage = (u16)((q.tpage & ~0x60) | ((mode & 3) << 5));
    return q;
}

void grow_and_fade(Particle_Record* p, PrimFT4& q, bool next_frame) {
    if (p->size < p->max_size)
        p->size += p->growth;
    else
        p->size = p->max_size;
    if (next_frame) p->frame++;
    if ((p->colour[0] & ~0xFFF) != (p->target_colour[0] & ~0xFFF))
        for (i32 k = 0; k < 3; k++)
            p->colour[k] += p->colour_step[k];
    q.r0 = (u8)(p->colour[0] >> 12);
    q.g0 = (u8)(p->colour[1] >> 12);
    q.b0 = (u8)(p->colour[2] >> 12);
}

const Sprite& frame_sprite(const Particle_Record* p, const Sprite* set) {
    return set[p->frames[p->frame] & 7];
}

i32 SmokeCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_smoke), 63, p->mode);
    p->position.vy += 5;
    grow_and_fade(p, q, true);
    return 1;
}

i32 FireCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_fire), 63, -1);
    p->position.vy += p->velocity[1];
    grow_and_fade(p, q, true);
    return 1;
}

i32 SparksCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, sd_spark, 15, -1);
    p->velocity[1] -= 2;
    p->position.vx += p->velocity[0] / 2;
    p->position.vy += p->velocity[1] / 2;
    p->position.vz += p->velocity[2] / 2;
    grow_and_fade(p, q, false);
    return 1;
}

i32 SteamCtrl(Particle_Record* p) {
    if (--p->life == 0) return 0;
    PrimFT4& q = texture(p, frame_sprite(p, sd_smoke), 63, p->mode);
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
        name[5] = (char)('1' + k);
        Setup_Sprite(nullptr, name, &sd_smoke[k]);
    }
    char dust[8] = "DUST1";
    for (i32 k = 0; k < 8; k++) {
        dust[4] = (char)('1' + k);
        Setup_Sprite(nullptr, dust, &sd_fire[k]);
    }
    Setup_Sprite(nullptr, "SPARK", &sd_spark);
    for (i32 i = 0; i < MAX_PARTICLES; i++) {
        particle[i].quad[0].code = particle[i].quad[1].code = PRIM_FT4;
        particle[i].life = 0;
        ParticleAvailabilityList[i] = (u16)i;
        ParticlePositionList[i] = (u16)i;
    }
    particle_stack_top = MAX_PARTICLES - 1;
}

i32 RequestParticle() {
    if (particle_stack_top < 0) {
        // Nothing free: take over live particles from the top of the list down.
        particle_stack_top = MAX_PARTICLES - 2;
        return ParticleAvailabilityList[MAX_PARTICLES - 1];
    }
    return ParticleAvailabilityList[particle_stack_top--];
}

void FreeParticle(i32 i) {
    if (i < 0 || i >= MAX_PARTICLES) return;
    if (++particle_stack_top > MAX_PARTICLES - 1) particle_stack_top = 0;
    const i32 top = particle_stack_top;
    const i32 j = ParticleAvailabilityList[top];
    const i32 held = ParticlePositionList[i];
    ParticleAvailabilityList[top] = (u16)i;
    ParticleAvailabilityList[held] = (u16)j;
    ParticlePositionList[i] = (u16)top;
    ParticlePositionList[j] = (u16)held;
}

void Smoke(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32, i32 r,
           i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode) {
    start(p, 32, SmokeCtrl, SmokeFrames.f, max_size, size, growth,
          {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    p->mode = (u8)mode;
}

void Fire(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32, i32 r,
          i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32) {
    start(p, 32, FireCtrl, FireFrames.f, max_size, size, growth, {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    p->position.vx += (Rand() & 15) - 7;
    p->position.vz += (Rand() & 15) - 7;
    p->velocity[0] = 0;
    p->velocity[1] = (Rand() & 7) + 5;
}

void Sparks(const Vector* pos, const Vector* velocity, Particle_Record* p, i32 max_size, i32 size,
            i32 growth, i32, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb,
            i32) {
    start(p, 32, SparksCtrl, nullptr, max_size, size, growth, {r, g, b, tr, tg, tb, sr, sg, sb});
    const i32 vx = velocity->vx / 4096, vz = velocity->vz / 4096;
    p->position = {pos->vx - vx, pos->vy + 100, pos->vz - vz, 0};
    p->velocity[0] = vx + (Rand() & 15) - 8;
    p->velocity[1] = (Rand() & 7) * 3;
    p->velocity[2] = vz + (Rand() & 15) - 8;
}

void Steam(const Vector* pos, const Vector*, Particle_Record* p, i32 max_size, i32 size, i32 growth,
           i32, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode) {
    start(p, 64, SteamCtrl, SteamFrames.f, max_size, size, growth,
          {r, g, b, tr, tg, tb, sr, sg, sb});
    p->position = *pos;
    p->position.vx += (Rand() & 63) - 31;
    p->position.vz += (Rand() & 63) - 31;
    p->velocity[1] = 16;
    p->mode = (u8)mode;
}

void UpdateParticles() {
    for (i32 i = 0; i < MAX_PARTICLES; i++) {
        Particle_Record* p = &particle[i];
        if (p->life == 0) continue;
        const i32 r = p->control(p);
        if ((r & 0xFFFF) == 0) {
            FreeParticle(i);
        } else if (p->frames != nullptr) {
            const u16 m = (u16)p->frames[p->frame];
            if (m == FRAME_END) {
                p->life = 0;
                FreeParticle(i);
            } else if (m == FRAME_RESTART) {
                p->frame = 0;
            } else if (m == FRAME_HOLD) {
                p->frame--;
            }
        }
    }
}

void DrawParticles() {}

void Sparking(i32 face, i32 car) {
    const Handling_Data& h = car_handling[car];
    if (h.speed <= 50) return;
    if ((Follow_Cell(&car_fd[car])->surface >> 1 & 3) != 0) return;
    const i32 sd = screen_distance;
    auto spark = [&](const Vector& at) {
        Particle_Record* p = &particle[RequestParticle()];
        Sparks(&at, &h.vel, p, 25 * sd, 50 * sd, (25 * sd - 50 * sd) / 128, 0, 0xFF000, 0xFF000,
               0xFF000, 0xE000, 0xE000, 0xE000, -98713, -98713, -98713, 1);
    };
    auto corner = [](i32 k, i32 drop) {
        Vector v = corner_fd[k].position;
        v.vy -= drop;
        return v;
    };
    auto middle = [](i32 a, i32 b) {
        const Vector &p = corner_fd[a].position, &q = corner_fd[b].position;
        return Vector{(p.vx + q.vx) / 2, (p.vy + q.vy) / 2 - 100, (p.vz + q.vz) / 2, 0};
    };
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
