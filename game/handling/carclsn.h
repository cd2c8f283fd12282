// Car-to-car collisions. Cars on the ground meet as rectangles in the x-z plane, tested corner
// by corner, the moment of contact found by bisection and an impulse applied at the contact
// point; a pair with a car in the air meets as two spheres. Hard impacts damage, dent, knock
// off parts, start rolls and flips, throw debris and sound. Every contact restarts the
// computer drivers of both cars and opens their hit records for the checkpoint scoring.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

// A car's record of the last contact, followed by the checkpoint scoring.
struct Hit_Record {
    i32 last_heading; // the reversed heading, (4096 - heading) & 0xFFF, at the last look
    i32 spin;         // signed turn since the hit, 4096 per turn
    u8 spin_flags;    // 0x20 a quarter turn reached, 0x40 a half turn
    u8 spare;
    u8 timer;    // ticks the record stays open; 0 closed
    u8 attacker; // the other car of the contact
};
static_assert(sizeof(Hit_Record) == 12);

extern Hit_Record PointyBits[MAX_CARS];

// The copy of one car of the pair being tested that the bisection moves: slot 0 the first car,
// slot 1 the second.
struct Clsn_Slot {
    i32 heading; // angle units
    i32 x, z;    // world units
};
struct Clsn_Point {
    i32 x, z;
};
extern Clsn_Slot clsn_slot[2];
// Per slot: the last contact point found for each of the other car's corners, in the slot's
// car frame mirrored through its centre.
extern Clsn_Point clsn_contact[2][4];

constexpr i32 CLSN_BOX_HALF = 566;        // broad phase, x, y and z
constexpr i32 CLSN_SPHERE_DIST2 = 160000; // airborne pairs: centres closer than 400
constexpr i32 CLSN_YAW_DIVISOR = 652;
constexpr i32 CLSN_DAMAGE_IMPULSE = 131072;
constexpr i32 CLSN_WHEEL_IMPULSE = 409600; // wheel loss, and rolls
constexpr i32 CLSN_PART_IMPULSE = 819200;  // bonnet and boot lid
constexpr i32 CLSN_FLIP_IMPULSE = 1843200;
constexpr i32 CLSN_HIT_TICKS = 75;

// Once per tick, after every car has moved.
void Do_Car_Collisions();
// One overlapping pair, a < b: rectangles on the ground, spheres when either car flies.
void Check_Ground_Car_Collision(i32 a, i32 b);
void Check_Space_Car_Collision(i32 a, i32 b);
// The other slot's car's corners inside the rectangle of the car in `slot`: a mask of bits
// 0 front-left, 1 front-right, 2 rear-right, 3 rear-left; each corner found inside has its
// mirrored point written to out. a and b are not used.
i32 Check_2D_Car_Collision(i32 a, i32 b, Clsn_Point* out, i32 slot);
// A corner of b inside a's rectangle: t how far back the contact lies (1/4096 of a physics
// step), minus_heading minus a's scratch heading, (px, pz) the mirrored contact point in a's
// frame, slot a's scratch slot, corner b's corner.
void Calc_Clsn_Dynamics(i32 a, i32 b, i32 t, i32 minus_heading, i16 px, i32 pz, i32 slot,
                        i32 corner);
// More than one corner inside: a in slot 0, b in slot 1.
void Calc_Head_On_Clsn_Dynamics(i32 a, i32 b, i32 t);
// A roll about the long axis or a flip about the cross axis after an impact (impulse >= 0).
void Start_Roll(i32 car, i32 impulse, i32 direction);
void Start_Flip(i32 car, i32 impulse, i32 direction);
