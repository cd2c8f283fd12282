// The chequered flag: a waving grid of black and white quads with the words "RACE" and "OVER",
// flying in toward the camera once the race is finished.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"

constexpr i32 FLAG_ROWS = 6, FLAG_COLUMNS = 10;

extern SVector vVertexList[FLAG_ROWS + 1][FLAG_COLUMNS + 1];
extern PrimF4 FlagPolys[FLAG_ROWS * FLAG_COLUMNS][2];
extern PrimFT4 RacePoly[2], OverPoly[2];
extern PrimFT3 DummyPoly;
extern Sprite sdRacedata, sdOverdata;
extern Matrix mat; // the flag's view: placed relative to the screen
extern i16 ZValue; // extra depth of the flag
extern i32 Zoom;   // 1 while ZValue is still shrinking
extern i32 time_phase_shift;

void Init_Flag();
void UpdateFlag();
void DrawFlagObject();
