// Suspension and loss of wheels, bonnet and boot.
#pragma once

#include "engine/types.h"

constexpr i32 SUSPENSION_LIMIT = 126976; // displacement clamp, 20.12; positive lowers the wheel

// The three wheel numberings, by the dynamics' wheel (0 front-left, 1 rear-left, 2 front-right,
// 3 rear-right): its slot among the drawn wheels and in wheel_gone (0 rear-right, 1 rear-left,
// 2 front-right, 3 front-left), its removal index n of Check_Wheel_Removal (0 front-right,
// 1 rear-right, 2 front-left, 3 rear-left) and the damage word that removal reads.
struct Wheel_Numbering {
    i8 slot;
    i8 removal;
    i8 damage_word;
};
extern const Wheel_Numbering wheel_numbering[4];
// The dynamics' wheel of a drawn slot and of a removal index.
i32 Wheel_Of_Slot(i32 slot);
i32 Wheel_Of_Removal(i32 n);

// Mid-model points that follow each wheel's suspension (dynamics order), and those lowered when
// the wheel is lost.
extern const i32 wheel_arch_points[4][4];
extern const i32 wheel_lost_points[4][4];

extern i32 permission; // the last answer of Request_Flying_Object: 1 when a part may fly

void Calc_Suspension_4wheel(i32 car);
void Calc_Suspension_Left_Wheels(i32 car);
void Calc_Suspension_Right_Wheels(i32 car);
void Calc_Null_Suspension(i32 car);
void Drop_Suspension(i32 car);
void Adjust_Wheel_Arch_Vertices(i32 car, i32 wheel);
void Wheel_Lost_Geometry(i32 car, i32 wheel);
void Boot_Lost_Geometry(i32 car);
void Check_Wheel_Removal(i32 car, i32 n);
void Check_Bonnet_Removal(i32 car);
void Check_Boot_Removal(i32 car);
