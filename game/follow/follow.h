// Track following: the strips of a circuit or the grid of a bowl, and the record that follows
// one point across their cells.
#pragma once

#include "engine/types.h"

#include <cstddef>

#pragma pack(push, 1)
// A unit normal, 4096 = 1.0.
struct Cell_Normal {
    i16 x, y, z;
};

// One cell of a strip or of the bowl grid: the surface flags (bits 1-2 the surface type), the
// lane direction (256 units per turn) and the normals of its triangles A and B.
struct Strip_Cell {
    u8 surface;
    u8 lane_direction;
    Cell_Normal normal_a;
    Cell_Normal normal_b;
};

// The head of one strip of a circuit; width cells follow it. Strips are addressed by their byte
// offset from the start of the strip list.
struct Track_Strip {
    u8 type;          // 0..11: 8 fork, 9 merge
    u8 width;         // cells
    u8 trigger;       // index into the strip trigger table
    u8 column_origin; // lane of column 0, computed at load
    u8 speed;         // computer drivers' speed byte
    u8 heading;       // 256 units per turn
    u8 lane_flags, corner_flags, section;
    u8 unused9[5];
    i16 lap_position; // running number from the start line, computed at load
    u16 first_vertex; // index of the first vertex
    u16 number_word;  // bits 6-15 the strip number (computed at load), bits 0-5 from the file
    u32 next;         // offset of the next strip; 0 is the first strip
    u32 prev;         // offset of the previous strip
    u32 branch;       // fork: first strip of the branch; merge: last strip of the branch
    i8 block_load;    // scenery block needed when entered forward
    u8 fork_column;   // forks and merges: first column of the branch side, computed at load
    i8 block_release; // scenery block released when left forward
    u8 unused35;
    // width Strip_Cell records follow
};

struct Track_Vertex {
    i32 x, y, z;
};

// Follows one point (a car, a wheel, a body corner, a camera, a flying part) over the track.
// Everything that was a pointer is an offset, so the record keeps its 44-byte layout.
struct Follow_Data {
    Vector position;
    u32 cell;         // current cell: byte offset from strip_data, set by Map_Height
    u32 strip;        // offset of the current strip
    u32 last_strip;   // offset of the strip before the last Track_Follow
    i32 lap_position; // of the current strip
    i16 last_y;       // y before the last Map_Height (low 16 bits)
    u16 strip_number;
    u16 row0, row1; // vertex indices of the current cell's two rows
    u8 strip_type;
    i8 column;    // column in the current strip (a computer driver's lane)
    i8 last_move; // last strip move: +1 forward, -1 back, 0 none
    u8 pad;
};
#pragma pack(pop)
static_assert(sizeof(Cell_Normal) == 6);
static_assert(sizeof(Strip_Cell) == 14);
static_assert(sizeof(Track_Strip) == 36);
static_assert(offsetof(Track_Strip, lap_position) == 14);
static_assert(offsetof(Track_Strip, first_vertex) == 16);
static_assert(offsetof(Track_Strip, next) == 20);
static_assert(offsetof(Track_Strip, branch) == 28);
static_assert(offsetof(Track_Strip, fork_column) == 33);
static_assert(sizeof(Track_Vertex) == 12);
static_assert(sizeof(Follow_Data) == 44);
static_assert(offsetof(Follow_Data, lap_position) == 28);
static_assert(offsetof(Follow_Data, strip_type) == 40);

constexpr i32 STRIP_FORK = 8, STRIP_MERGE = 9, STRIP_TYPES = 12;
constexpr i32 BOWL_SIDE = 32, BOWL_CELLS = BOWL_SIDE * BOWL_SIDE;
constexpr i32 MAX_STRIP_NUMBERS = 1024; // the strip number field has 10 bits
// Track coordinates lie in -TRACK_COORD_LIMIT..TRACK_COORD_LIMIT - 1: a car's 20.12 position
// holds no more.
constexpr i32 TRACK_COORD_LIMIT = 1 << 19;

extern u8* strip_data;             // level data slot 1: the strip list or the bowl grid
extern Track_Vertex* strip_vertex; // level data slot 2
extern i32 num_strips;             // strips of the main line

// The strip types' static tables.
extern const i8 strip_row0_offset[STRIP_TYPES];
extern const i8 strip_row1_offset[STRIP_TYPES];
extern const u8 strip_mask_first[STRIP_TYPES];
extern const u8 strip_mask_last[STRIP_TYPES];
extern const i8 strip_preincrements[STRIP_TYPES];
extern const i8 strip_postincrements[STRIP_TYPES];

// The strip at a byte offset of the strip list; the cell under a follow record.
Track_Strip* Strip_At(u32 offset);
Strip_Cell* Follow_Cell(const Follow_Data* fd);
inline Strip_Cell* Strip_Cells(Track_Strip* s) {
    return (Strip_Cell*)(s + 1);
}
// The surface type of a cell: 0 tarmac, 1 loose.
inline i32 Surface_Type(const Strip_Cell* c) {
    return (c->surface >> 1) & 3;
}
inline i32 Strip_Number(const Track_Strip* s) {
    return s->number_word >> 6;
}

void Init_Track_Follow_Data();
void Generate_Surface_Normals(Track_Strip* strip);
i32 Mask_Point_In_Quad(const Vector* point, const Track_Vertex* a, const Track_Vertex* b,
                       const Track_Vertex* c, const Track_Vertex* d, i32 mask);
void Track_Follow(Follow_Data* fd);
void Map_Height(Follow_Data* fd);
void Map_Orientation(Follow_Data* fd, Vector* position, SVector* angles);
void Move_Forward_Strip(Follow_Data* fd, i32 n);
void Move_Backward_Strip(Follow_Data* fd, i32 n);
i32 Search_For_Strip(Follow_Data* fd);
