// Debris and flying car parts.
#pragma once

#include "engine/types.h"

// Flying part types.
enum { FLYING_WHEEL = 0, FLYING_BONNET = 1, FLYING_BOOT = 2 };

extern i32 bonnetoff_index; // the bonnet object launched last, 0..7
extern i32 bootoff_index;   // the boot-lid object launched last, 0..7

void Init_Debris();
void Init_Flying_Objects();
void Update_Flying_Objects();
void Update_Debris();
// 1 when a part of this type may be launched.
i32 Request_Flying_Object(i32 type);
// Launches a part of the car: type 0 wheel (slot in drawn-wheel order), 1 bonnet, 2 boot lid.
void Setup_Flying_Objects(i32 type, Vector* velocity, i32 slot, i32 car);
// Throws count pieces of debris from a world position with the car's velocity.
void Setup_Debris(Vector* position, Vector* velocity, i32 count, i32 car);
