// The three car models of the race levels (slots 15, 16, 17): a body lofted along the car's
// length in the car frame (+x its left, y up, +z its front), 372 x 260 x 900 like the collision
// box. Each has one lit-pict triangle group and one lit-pict quad group of the sizes the paint
// lists address; the rest of the body is a lit flat-textured quad group. Points that the
// engine's fixed tables move (dents, wheel arches, the boot lid) sit where those tables expect.
#pragma once

#include "tools/mkdata/shapes.h"

enum Mk_Car_Detail { MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH };

// Points, triangles and quads of the lit-pict groups of each model.
constexpr int MK_CAR_POINTS[3] = {24, 102, 107};
constexpr int MK_CAR_TRIANGLES[3] = {0, 28, 74};
constexpr int MK_CAR_QUADS[3] = {15, 27, 25};

// A point the engine's tables move and the region of the body it must lie in.
struct Mk_Car_Point {
    int index;
    Shape_Point near; // the body point nearest to this becomes the point
};
const std::vector<Mk_Car_Point>& Mk_Car_Fixed_Points(Mk_Car_Detail detail);

// The texture of every face: one entry per face of the lit-pict triangle and quad groups, one
// texture for the rest of the body, and the CLUT id of every face.
struct Mk_Car_Skin {
    std::vector<int> tris, quads;
    int rest = 0;
    int clut = 0;
};

Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, const Mk_Car_Skin& skin);
// Every face with one texture.
Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, int texture, int clut);
