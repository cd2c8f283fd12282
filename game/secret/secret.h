// The hidden team-faces screen: sixteen portraits slide in from the right while their name
// pictures slide the other way, over a backdrop of two halves, on level 12's own graphics.
// No menu, key or name code opens it.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/types.h"

constexpr i32 SECRET_FACES = 16;
constexpr i32 SECRET_SLIDE = 500; // offset at which the next portrait comes

extern const char* const secret_face_names[SECRET_FACES];
extern const char* const secret_name_names[SECRET_FACES];
extern i32 secret_offset; // 0..500 in steps of 2
extern i32 secret_face;   // the portrait shown, 0..15
// By display buffer: the portrait, the name picture and the backdrop halves.
enum Secret_Quad { SECRET_PORTRAIT, SECRET_NAME, SECRET_BACKD1, SECRET_BACKD2, SECRET_QUADS };
extern PrimFT4 secret_quads[2][SECRET_QUADS];

// Level 12's graphics, data and sprites loaded on a fresh heap; portrait 0 and the backdrop
// built.
void Init_Secret();
// The slide show until cross is pressed or the controller is not the keyboard; then the front
// end is rebuilt.
void Secret();
// The whole visit from a menu page, with its music; page_setup sets the calling page up
// again before the title music and the page's turn-in.
void Launch_Secret(void (*page_setup)());
