// Debris and flying car parts: small tumbling triangles thrown out by hard impacts, and wheels,
// bonnets and boot lids that fly off the cars as 3D models, bounce and come to rest. Both are
// moved and drawn once per drawn frame; the simulation meets them only through
// Request_Flying_Object, whose counts run on ticks.
#pragma once

#include "engine/graphics/object.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"
#include "game/follow/follow.h"
#include "game/racetype.h"

// Flying part types.
enum { FLYING_WHEEL = 0, FLYING_BONNET = 1, FLYING_BOOT = 2, FLYING_FREE = -1 };

constexpr i32 MAX_DEBRIS = 128;
constexpr i32 DEBRIS_LIFE = 80;
constexpr i32 MAX_FLYING_OBJECTS = 24;
constexpr i32 FLYING_LIFE = 512;       // drawn frames a part is drawn and moved
constexpr i32 FLYING_LIVE_TICKS = 512; // ticks a launch counts against its type's limit
constexpr i32 PART_OBJECTS = 8;        // model objects and live parts per type
constexpr i32 DEBRIS_MOST_PIECES = 12; // the most pieces one launch throws

struct Debris_Record {
    PrimFT3 prim[2];
    SVector vertex[3];
    i32 x, y, z;
    i32 vx, vy, vz; // 20.12 per drawn frame
    u8 life;
    u8 template_no;
    u8 frame;
    u8 spin;
};

struct Flying_Object_Record {
    Object object;
    Follow_Data fd;
    Vector position;
    Vector velocity;
    Vector launch_velocity; // y: the bounce speed, lowered at each bounce
    SVector angles;
    SVector spin;
    i32 life;
    i32 launched;
    i32 type; // FLYING_WHEEL, FLYING_BONNET, FLYING_BOOT or FLYING_FREE
    i32 resting;
};

extern Debris_Record Debris[MAX_DEBRIS];
extern Vector Anim[2][128][3];
extern u16 debris_cluts[MAX_CARS];
extern i32 old_index;

extern Flying_Object_Record Flying_Objects[MAX_FLYING_OBJECTS];
extern Object wheeloff_object[PART_OBJECTS];
extern Object bonnetoff_object[PART_OBJECTS];
extern Object bootoff_object[PART_OBJECTS];
extern i32 wheeloff_index;  // the wheel object launched last, 0..7
extern i32 bonnetoff_index; // the bonnet object launched last, 0..7
extern i32 bootoff_index;   // the boot-lid object launched last, 0..7
extern i32 wheel_objects_count, bonnet_objects_count, boot_objects_count;
extern i32 old_flying_index; // the slot of the newest part

void Init_Debris();
// Throws count pieces of debris (2..12) from a world position with the car's velocity.
void Setup_Debris(Vector* position, Vector* velocity, i32 count, i32 car);
void Update_Debris();

void Init_Flying_Objects();
// 1 when fewer than eight parts of this type were launched in the last 512 ticks.
i32 Request_Flying_Object(i32 type);
// Launches a part of the car: type 0 wheel (slot in drawn-wheel order), 1 bonnet, 2 boot lid.
void Setup_Flying_Objects(i32 type, Vector* velocity, i32 slot, i32 car);
void Update_Flying_Objects();
void Zero_Flying_Object(i32 slot);
void Flying_Objects_Ground_Collision(i32 slot);
void Flying_Objects_Pos_Ang(i32 slot);
void Rest_Flying_Object(i32 slot);
// 1 when the part is outside the driving area: past a circuit's edge or the bowl wall.
i32 Flying_Objects_Barrier_Collision(i32 slot);
