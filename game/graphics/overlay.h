// Head-up display, countdown and position pointers.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"
#include "game/handling/info.h"

// One element of the display: its sprite and a quad per display buffer. Every element owns
// its quads, so no quad is linked twice in a frame.
struct Overlay_Sprite {
    Sprite sprite;
    PrimFT4 quad[2];
};

// The elements, by their first index; a group of digits takes consecutive indices, the most
// significant digit first.
enum Overlay_Id : i32 {
    OV_LIGHTSUR = 0,
    OV_REDLIGHT = 1, // left, right
    OV_REDDIM = 3,   // left, right
    OV_GRNLIGHT = 5, // left, right
    OV_GREENDIM = 7, // left, right
    OV_DEMO = 9,
    OV_REPLAY = 10,  // "R"
    OV_POINTER = 11, // "1ST", "2ND", "3RD"
    OV_SPEEDIND = 14,
    OV_KPH = 15,
    OV_STILLRUN = 16,
    OV_RACEPOIN = 17,
    OV_LAPNUM = 18,
    OV_LAPTIME = 19,
    OV_FASTLAP = 20,
    OV_POSITION = 21,    // two large digits, at the top or at the bottom left
    OV_PIT_SECONDS = 23, // one large digit
    OV_SPEED = 24,       // three small digits
    OV_RUNNING = 27,     // two
    OV_POINTS = 29,      // three
    OV_LAP = 32,         // two, "/", two digits of the race's laps
    OV_LAST_LAP = 37,    // mm ss hh
    OV_RECORD = 43,      // mm ss hh
    OV_TIMER = 49,       // mm ss hh
    OV_COUNT = 55
};

// Digit cells: "POSNUM" holds ten 31 x 29 cells five to a row 32 texels apart, "SMALLNUM"
// eleven 11 x 10 cells in a row, the last one "/".
constexpr i32 BIG_DIGIT_W = 31, BIG_DIGIT_H = 29;
constexpr i32 SMALL_DIGIT_W = 11, SMALL_DIGIT_H = 10;
constexpr i32 SMALL_SLASH = 10;

extern Overlay_Sprite overlay[OV_COUNT];
extern Lap_Time total_dest_timer; // the Total Vuvovivadoz timer
// Marker blink in replays and demo races: counts 80 down to 0, the marker shows below 20.
extern i32 demo_flash;

void Init_Overlays();
void Update_Overlays(i32 car);
// The start countdown, once per tick: Race_On falls from 100 to -50 once the fly-in is over.
void Update_Race_CountDown();
void Draw_Overlays(i32 car);
void Draw_Race_CountDown();
void Display_Position_Pointers();
