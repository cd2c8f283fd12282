// Particles and sparks: smoke, dust and fire, steam and sparks as camera-facing textured
// squares in a fixed pool of 100.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/types.h"

constexpr i32 MAX_PARTICLES = 100;

struct Particle_Record;
// Ages, moves, grows, animates and fades one particle; 0 when it dies.
typedef i32 (*Particle_Control)(Particle_Record* p);

struct Particle_Record {
    PrimFT4 quad[2]; // one per display buffer
    Vector position;
    i32 life; // ticks left; 0 free
    Particle_Control control;
    i32 velocity[3];
    i32 max_size;
    i32 size;
    i32 growth; // per tick while below max_size
    const i16* frames;
    i32 frame;
    i32 colour[3]; // r, g, b in 20.12
    i32 colour_step[3];
    i32 target_colour[3];
    u8 mode; // Semi_Trans_Mode of smoke and steam
};

extern Particle_Record particle[MAX_PARTICLES];
// Entries 0..particle_stack_top are free indices, the rest are in use.
extern u16 ParticleAvailabilityList[MAX_PARTICLES];
extern u16 ParticlePositionList[MAX_PARTICLES];
extern i32 particle_stack_top; // -1 when none is free
// With none free, the entry whose particle the next request restarts.
extern i32 particle_takeover;

void InitialiseParticleSystem();
i32 RequestParticle();
void FreeParticle(i32 index);
void Smoke(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32 spare,
           i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode);
void Fire(const Vector* pos, Particle_Record* p, i32 max_size, i32 size, i32 growth, i32 spare,
          i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg, i32 sb, i32 mode);
// velocity in 20.12, as a car's vel.
void Sparks(const Vector* pos, const Vector* velocity, Particle_Record* p, i32 max_size, i32 size,
            i32 growth, i32 spare, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg,
            i32 sb, i32 mode);
void Steam(const Vector* pos, const Vector* velocity, Particle_Record* p, i32 max_size, i32 size,
           i32 growth, i32 spare, i32 r, i32 g, i32 b, i32 tr, i32 tg, i32 tb, i32 sr, i32 sg,
           i32 sb, i32 mode);
void UpdateParticles();
void DrawParticles();
// Projects one particle and links its quad; the camera rotation must be loaded.
void DisplayParticle(Particle_Record* p);
// Sparks where a car's body scrapes the ground while it rests on face.
void Sparking(i32 face, i32 car);
