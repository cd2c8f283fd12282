// Computer drivers and checkpoint scoring.
//
// Every car that no human drives is steered each tick as a pad would steer it: on a circuit
// its driver keeps to a lane of the track strips, takes its speed from the strip, brakes for
// marked corners, passes or brakes for a slower car ahead and may block the player's car;
// after a spin, a barrier or a contact it runs a short command list (brake, reverse on full
// lock, drive on until aligned). In a bowl it picks a target car, drives at the point where
// that car is going to be, rams it in reverse when nearly wrecked and backs off after a hit.
// The drivers read only the simulation's state: no random numbers.
//
// Angles are 4096 units per turn; a strip heading or a cell's lane direction (256 per turn)
// becomes (byte x 16 + 1024) & 0xFFF, which is the reversed heading of a car facing along it.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

struct Handling_Data;

// Tyre grip of each car.
extern const i32 Car_Friction[MAX_CARS];
// Throttle bonus of each driver below the target speed: from the base in season 0 toward the
// top in season 3.
extern const i32 BaseHandicaps[MAX_CARS];
extern const i32 TopHandicaps[MAX_CARS];
// Personality bits of each driver (AI_PERSONALITY_*): in Wrecking Racing by season, in the
// other modes one table.
extern const i32 Level1_Personality[MAX_CARS];
extern const i32 Level2_Personality[MAX_CARS];
extern const i32 Level3_Personality[MAX_CARS];
extern const i32 Level4_Personality[MAX_CARS];
extern const i32 Race_Personality[MAX_CARS];

enum {
    AI_PERSONALITY_AVOID_TIMER = 0x01,     // an avoidance suspends the lane rules for 75 ticks
    AI_PERSONALITY_PANIC_SWERVE = 0x04,    // swerves past a much slower car exactly 8 strips ahead
    AI_PERSONALITY_BRAKES = 0x08,          // brakes for a much slower car fewer than 8 strips ahead
    AI_PERSONALITY_BLOCKS = 0x10,          // blocks the player's car close behind
    AI_PERSONALITY_BLOCKS_HARD = 0x20,     // blocks with a doubled offset
    AI_PERSONALITY_IGNORES_CROSSED = 0x40, // ignores a car ahead turned across the track
    AI_PERSONALITY_WEAVES = 0x80,
    AI_PERSONALITY_SHORT_BLOCK = 0x100, // blocking window of 3 strips instead of 8
};

// Corner tables of the circuits, indexed by a marked corner's number: its corner speed, its
// type (0 none, 1 and 2 the two lock directions) and the speed above which the wheels lock.
// A speed of 8192 is never reached.
extern const i32 Speedway_Corner_Data[4], Speedway_Track_Type[4], Speedway_Wheel_Locking_Speed[4];
extern const i32 Stunt_Corner_Data[2], Stunt_Track_Type[2], Stunt_Wheel_Locking_Speed[2];
extern const i32 Forest_Corner_Data[2], Forest_Track_Type[2], Forest_Wheel_Locking_Speed[2];
extern const i32 Ultimate_Corner_Data[6], Ultimate_Track_Type[6], Ultimate_Wheel_Locking_Speed[6];
extern const i32 Caravan_Corner_Data[6], Caravan_Track_Type[6], Caravan_Wheel_Locking_Speed[6];
extern const i32 Liberty_Corner_Data[2], Liberty_Track_Type[2], Liberty_Wheel_Locking_Speed[2];
extern const i32 SCA_Corner_Data[2], SCA_Track_Type[2], SCA_Wheel_Locking_Speed[2];
// Entries in the corner tables of a level; 0 for a level without them (the bowls). A strip's
// corner mark must name an entry below this.
i32 AI_Corner_Count(i32 level);

// The current level's corner tables (set by InitialiseAI on a circuit).
extern const i32* crnrdat;
extern const i32* trcktpe;
extern const i32* whllck;
extern i32 corner_count; // their entries

// Bowls: car index + 1 of every car still driving, rebuilt every tick; bowlptr is the end of
// the list, which is taken from the end.
extern u8 bowl_cars[MAX_CARS];
extern u8* bowlptr;
// Circuits: the car now blocking the player's car, 0 for none; rebuilt every tick.
extern i32 car0_being_obstructed;
// The column of the car being driven.
extern i32 surfai;

// Driver command lists. The two General_Steer lists hold the same words but are two lists:
// which of them runs is part of the driver's state.
extern const i32 AI_CommandListDetermine[4];
extern const i32 AI_CommandListGeneral_Steer_Right[6];
extern const i32 AI_CommandListGeneral_Steer_Left[6];
extern const i32 AI_CommandListSharp_Reverse_Right[6];
extern const i32 AI_CommandListSharp_Reverse_Left[6];
extern const i32 AI_CommandListPanic_Swerve_Right[5];
extern const i32 AI_CommandListPanic_Swerve_Left[5];

// Opcodes of the command lists.
enum {
    AI_OP_BRAKE_TO_STOP = 1,
    AI_OP_WAIT = 2,
    AI_OP_DETERMINE = 3,
    AI_OP_THROTTLE = 4, // operand: the throttle
    AI_OP_DRIVE_ALIGN = 5,
    AI_OP_REVERSE_RIGHT = 6,
    AI_OP_REVERSE_LEFT = 7,
    AI_OP_HOLD = 8, // operand: ticks
    AI_OP_LOCK_RIGHT = 9,
    AI_OP_LOCK_LEFT = 10,
    AI_OP_SPEED_LIMIT = 11, // operand: the limit
    AI_OP_PAUSE = 12,
    AI_OP_END = 13,
};

// The heading turned the other way: 4096 - angle; callers mask it with 0xFFF.
i32 Get_Car_Angle(i32 angle);

// Per-tick inputs of the drivers: on a circuit every car's lane, heading against its strip,
// wrong-way flag and section; in a bowl the list of driving cars.
void AI_Fetch_Current_Status();
// One tick of the driver of a car: its steering and throttle.
void AI_Com_Server(i32 car);
// Follows the open hit records and pays the attackers for spins and wrecks.
void CheckPointScoring();
// A driver's race-start state: handicap, personality, grip, its first command list, a closed
// hit record, no points and an undamaged body.
void InitialiseAI(i32 car);

// Chooses a command list from how the car faces the track (f, g: its heading error against
// the track direction and 4096 minus it) and where it stands across the road. Returns the
// orientation code of f.
i32 Determine_AI(Handling_Data* handling, i32 f, i32 g, i32 lane, i32 right, i32 left, i32 middle,
                 i32 width);
// The nearest car ahead in this car's lane and section, within 24 strips: when the driver
// steers past it, *found = 1 and the result is the angle to aim at (0..4095); else *found = 0
// and 0. It may also start a panic swerve, brake the car or start its avoid timer.
i32 Obstacle_Ahead(i32 car, i32 lane, i32 right, i32 left, i32 middle, i32* found);
// The throttle for a strip's speed byte at a speed: a brake above 4 x speed_byte, else
// speed_byte x 128 + bonus.
i32 Recommended_Acceleration(i32 speed_byte, i32 speed, i32 bonus);
// 0 for f <= 1024, 3 for 1025..2048, 1 for 2049..3071, 2 from 3072.
i32 Get_Car_Orientation(i32 f);
// a = |*diff|; *out = 4096 - a; a negative *diff gives *out = a and *diff += 4096.
void Get_Direction_Cosines(i32* diff, i32* out);
// Turn the steering left (down) or right (up) by rate, within -512..512 and by at most limit;
// a rate of 0 turns slower the larger the limit.
void Interpolate_Direction_Vectors_Left(Handling_Data* handling, i32 limit, i32 rate);
void Interpolate_Direction_Vectors_Right(Handling_Data* handling, i32 limit, i32 rate);
// How many strips `to` lies ahead of `from` on the main line.
i32 Strip_Distance(i32 from, i32 to);
i32 Resultant_Direction(i32 a, i32 b);
