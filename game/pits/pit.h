// Pits: the pit flags, the pit-stop timer, the automatic pit driving, the triggers of the pit
// lane and the repair of one zone of the player's car.
#pragma once

#include "engine/types.h"

extern i32 PIT_IN;            // the player's car is in the pit lane, driven by Pit_Control_Car
extern i32 PIT_STOP;          // the car is held for the stop
extern i32 PIT_DONE;          // the stop has been made
extern i32 Pit_Timer;         // 16.16 fraction of the current pit second
extern i32 Pit_Seconds;       // seconds of the stop left, 5 at the start
extern i32 Pit_Timing_Delay;  // ticks before the next pit second may pass
extern i32 Collision_Counter; // ticks of pit-lane barrier contact
extern i32 counter_thing;     // shade of the selected zone's highlight pulse

constexpr i32 PIT_ZONES = 6;
// A repair zone of the car: the damage words it lowers (-1 none), the side dented again and
// the panel areas highlighted (-1 none).
struct Pit_Zone {
    i8 words[2];
    i8 side;
    i8 areas[3];
};
extern const Pit_Zone pit_zones[PIT_ZONES];

void Init_Pits();
void Pit_Control_Car(i32 car);
// The stop's countdown, once per tick from the overlays: Pit_Seconds 5 to 0, then the stop ends.
void Update_Pit_Timer();

// The pit lane's strip triggers; they act on the player's car (car 0) alone.
void PitIn(i32 car);
void PitOut(i32 car);
void Pit_Stop1(i32 car);
void Pit_Stop2(i32 car);

// Repairs one zone (0..5): its damage words lowered by 400 and the player's model dented anew.
void UndentCar(i32 car, i32 zone);
// on 1: one step of the selected zone's highlight pulse; on 0: the zone back to its shade.
void SetHighLight(i32 zone, i32 on);
