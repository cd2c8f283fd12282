// Shapes: the 44-byte header, points, normals and a face list of groups of one face type each,
// with every face record laid out as its face type's drawer reads it.
#pragma once

#include "tools/mkdata/writers.h"

// Families of face types; a face type is family x 4 + depth-cue bit (2) + lit bit (1).
enum Face_Family {
    FAMILY_3PT_FLAT,
    FAMILY_4PT_FLAT,
    FAMILY_3PT_TEXT,
    FAMILY_4PT_TEXT,
    FAMILY_3PT_GOUR,
    FAMILY_4PT_GOUR,
    FAMILY_3PT_PICT,
    FAMILY_4PT_PICT,
    FAMILY_SPRITE,
    FAMILY_TILT_SPRITE,
    FAMILY_TILT_BLOB,
};
constexpr int MK_FACE_TYPES = 44;
constexpr int MK_FACE_LIT = 1, MK_FACE_DPQ = 2;

struct Shape_Colour {
    uint8_t r = 128, g = 128, b = 128;
};

struct Shape_Face {
    int index[4] = {0, 0, 0, 0};
    int texture = 0, clut = 0, normal = 0;
    Shape_Colour colour[4]; // colour[0] alone unless a pict face without the lit bit
    bool blended = false;   // semi-transparent code
};

struct Shape_Group {
    int type = 0;
    std::vector<Shape_Face> faces;
};

struct Shape_Point {
    int x, y, z;
};

struct Shape_Desc {
    uint16_t identity = 0;
    uint8_t flags = 0;             // bit 7: scenery placed unsplit; bit 0 is never set
    uint8_t subdivision_level = 0; // 1 and 2 only for shapes of face types below 16
    uint16_t subdivision_distance = 0;
    uint16_t zsort_displace = 0;
    std::vector<Shape_Point> points;
    std::vector<Shape_Point> normals; // unit vectors, 4096 = 1
    std::vector<Shape_Group> groups;
};

// Record size and packet size of a face type.
int Face_Record_Size(int type);
int Face_Packet_Size(int type);
bool Face_Is_Quad(int type);

// Checks the shape against what the engine relies on (point count, indices, group sizes, flags)
// with texture_defs definitions and clut_ids CLUT ids available, and writes it.
std::string Shape_Build(const Shape_Desc& shape, int texture_defs, int clut_ids, Bytes* out);

// Offsets of the Shape header fields, for tests.
constexpr int SHAPE_PRIM_SIZE = 24, SHAPE_POLY_SIZE = 26, SHAPE_HEADER = 44;
