// Denting of the car models.
#pragma once

#include "engine/types.h"

struct Object;
struct Handling_Data;

void InitialiseDenting();
// Bends the model's points by the car's damage on one side: 0 front, 1 rear, 2 left, 3 right,
// 4 roof; level 0 for the high model, 11 for the mid model.
void GenerateDenting(Object* model, Handling_Data* handling, i32 side, i32 level, i32 car);
