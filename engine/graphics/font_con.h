// Text effects run every frame for each bank: the fade of its colour, the move of its
// position and the projection of 3D text. Each rewrites the current display buffer's quads.
#pragma once

#include "engine/types.h"

// bank: the bank number; n: its character count; first: its first character and quad.
void do_fade(i32 bank, i32 n, i32 first);
void do_move(i32 bank, i32 n, i32 first);
void do_rotate(i32 bank, i32 n, i32 first);
