// The three car models of the race levels (slots 15, 16, 17) and the car page's turning car, in
// the car frame (+x its left, y up, +z its front) and within the collision box (372 x 260 x
// 900, the box's bottom on the ground): a lower body with bonnet, wings, doors, boot lid and
// wheel arches, a cabin of glass and roof, wheel wells and, on the mid model, the tyres below
// the sills. Each has one lit-pict triangle group and one lit-pict quad group whose faces sit at
// the indices the engine's paint, panel and highlight lists give them; the wells, tyres and
// floor are lit textured groups of their own, never repainted. Points that the engine's fixed
// tables move (dents, wheel arches, the boot lid) have the indices those tables use.
#pragma once

#include "tools/mkdata/level_data.h"
#include "tools/mkdata/shapes.h"

enum Mk_Car_Detail { MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH };

// Points, triangles and quads of the lit-pict groups of each model.
constexpr int MK_CAR_POINTS[3] = {68, 102, 107};
constexpr int MK_CAR_TRIANGLES[3] = {0, 28, 74};
constexpr int MK_CAR_QUADS[3] = {15, 27, 25};

// What a face shows. The first eight are the stage-A pictures of the panels the damage stages
// retexture, then the painted pictures without stages, then the unpainted ones.
enum Mk_Car_Role {
    MK_ROLE_FRONT,      // FRNT88A: grille, lamps and bumper
    MK_ROLE_FRONT_WING, // FRWN88A
    MK_ROLE_REAR_WING,  // BKWN88A
    MK_ROLE_REAR,       // BUMP88A: tail lamps and bumper
    MK_ROLE_BONNET,     // BON88A
    MK_ROLE_ROOF,       // ROOF88A
    MK_ROLE_BOOT,       // BOOT88A
    MK_ROLE_DOOR,       // DR88A
    MK_ROLE_GLASS,      // windows
    MK_ROLE_BODY,       // paint
    MK_ROLE_TRIM,       // dark paint: sills, floor
    MK_ROLE_TYRE,       // unpainted: tyres
    MK_ROLE_WELL,       // unpainted: wheel wells and the floor
    MK_CAR_ROLES
};
constexpr int MK_CAR_PAINTED_ROLES = MK_ROLE_TYRE;

// Where each role's picture lies, and the CLUT ids of the painted and unpainted faces.
struct Mk_Car_Skin {
    struct Rect {
        int page = 0, u = 0, v = 0, w = 16, h = 16;
    } rect[MK_CAR_ROLES];
    int clut = 0, plain_clut = 0;
};

// The model coordinates the edges of a painted role's picture stand for: u from a0 to a1 and v
// from b0 to b1, along x and y for the front and the rear, z and y for the wings and doors (on
// the car's left), x and z for bonnet, roof and boot lid.
struct Mk_Car_Picture_Box {
    double a0, a1, b0, b1;
};
Mk_Car_Picture_Box Mk_Car_Box_Of(Mk_Car_Role role);

// The model with a texture definition of its own per face, appended to defs: each face's
// corners take the place of its points on its picture. Returns an empty string, or what in
// the design breaks the engine's lists.
std::string Mk_Car_Build(Mk_Car_Detail detail, const Mk_Car_Skin& skin,
                         std::vector<Texture_Def_Desc>* defs, Shape_Desc* out);
std::string Mk_Car_Design_Error(Mk_Car_Detail detail);
// Every face with texture definition texture and the CLUT clut.
Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, int texture, int clut);

// The role of every face of the model's groups, in the order of the groups and their faces.
std::vector<Mk_Car_Role> Mk_Car_Face_Roles(Mk_Car_Detail detail);

// The point of the model's design with the given name ("N1L" the nose's top left corner...),
// -1 when there is none: for tests of the points the engine's tables move.
int Mk_Car_Point(Mk_Car_Detail detail, const std::string& name);

// The car page's car: the mid model's body with wheels in its arches, turned so that its roof
// faces +z and scaled to the page, lit textured faces; painted faces take texture paint through
// clut, the glass, tyres and wells glass, tyre and well through plain_clut.
struct Mk_Menu_Car_Skin {
    int paint = 0, glass = 0, tyre = 0, well = 0;
    int clut = 0, plain_clut = 0;
};
constexpr int MK_MENU_CAR_LENGTH = 110; // units from nose to tail
Shape_Desc Mk_Menu_Car_Model(const Mk_Menu_Car_Skin& skin);
