/*
 * Prepares the level's ground at load time and then keeps a moving point matched to the cell
 * beneath it. Init_Track_Follow_Data must come first: it checks links, vertices and surface types
 * and fills in lane origins, strip numbers and normals, so that later functions can follow offsets
 * without checks of their own. A circuit is a ring of linked strips with branches, where
 * Track_Follow finds strip and column and Map_Height then uses them to set the height. A bowl is a
 * square grid, where Track_Follow does nothing and Map_Height works out the cell from the
 * position.
 */
#include "game/follow/follow.h"
#include "engine/libs/libgte.h"
#include "engine/system/debug.h"
#include "game/handling/ai.h"
#include "game/initcode/init.h"
#include "game/racetype.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Points into the loaded level data. On a circuit the strips start 4 bytes in, after a leading
// word; on a bowl the grid cells start at once.
u8* strip_data = nullptr;
Track_Vertex* strip_vertex = nullptr;
// Strips of the main line alone, branches excluded; it stays 0 on a bowl.
i32 num_strips = 0;

// Shifts of the two vertex rows against first_vertex. For type 4, width 3 and first_vertex 100,
// row 0 counts from 99 and row 1 from 102. Both end cells are triangles on row 1, so row 0's real
// vertices are 100 and 101, and row 1 has 102..105.
const i8 strip_row0_offset[STRIP_TYPES] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 0, -1, 0};
const i8 strip_row1_offset[STRIP_TYPES] = {0, 0, -1, -1, -2, -1, 0, -1, 0, 0, -1, 0};
// Edge bits are 1 for row 0, 2 for the next column's side, 4 for row 1 and 8 for the previous
// column's side. The first cell lacks bit 8 and the last lacks bit 2, so following cannot step off
// the strip sideways. In types 2 to 7 a triangular end cell also drops the bit of the row edge it
// lacks.
const u8 strip_mask_first[STRIP_TYPES] = {0, 7, 6, 7, 6, 3, 7, 3, 7, 7, 6, 3};
const u8 strip_mask_last[STRIP_TYPES] = {0, 13, 13, 12, 12, 13, 9, 9, 13, 13, 9, 12};
// How the lane origin moves before and after a strip. A type 2 strip following origin 128 gets
// 127: it gains a column at the start, and the old column 0 becomes its column 1.
const i8 strip_preincrements[STRIP_TYPES] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 0, -1, 0};
const i8 strip_postincrements[STRIP_TYPES] = {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};

namespace {

constexpr i32 MAX_STRIPS = LEVEL_DATA_BUFFER_SIZE / (i32)sizeof(Track_Strip);

i32 strip_room;   // bytes of the strip list after its leading word
i32 vertex_count; // vertices that fit in slot 2
i32 strip_total;  // strips reachable through any link, main line and branches

u32 strip_queue[MAX_STRIPS];
// One bit for each byte offset in the strip list: offset 20 is bit 4 of byte 2.
u8 strip_seen[LEVEL_DATA_BUFFER_SIZE / 8];

// Bytes of a slot: up to the next slot that starts after it, or to the end of the file. The
// slots are the offsets checked at load: the header's words may have been rewritten since.
i32 slot_extent(i32 slot) {
    const i32 room = Level_Slot_Room(slot);
    i32 extent = room;
    for (i32 other = 0; other < LEVEL_DATA_SLOTS; other++) {
        const i32 after = room - Level_Slot_Room(other); // how far past slot the other starts
        // With 5000 bytes from this slot to the end of the file and 3000 from another, the other
        // starts 2000 further on and bounds the extent. Slots at the same place or earlier give
        // zero or less and are passed over.
        if (after > 0 && after < extent) extent = after;
    }
    return extent;
}

bool bowl() {
    return current_level >= FIRST_BOWL_LEVEL;
}

[[noreturn]] void data_error(const char* format, ...) {
    char what[160], message[220];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: %s", (unsigned)current_level, what);
    System_Error("Init_Track_Follow_Data:", message, __FILE__, __LINE__);
}

i32 row0_index(const Track_Strip* s, i32 c) {
    return s->first_vertex + strip_row0_offset[s->type] + c;
}
i32 row1_index(const Track_Strip* s, i32 c) {
    // A row of width cells has width + 1 vertices, hence the extra 1. Column numbers from 0 to
    // width are valid here, the last being the far side of the last cell.
    return s->first_vertex + strip_row1_offset[s->type] + s->width + 1 + c;
}

i32 edge_mask(const Track_Strip* s, i32 c) {
    i32 mask = 15;
    if (c == 0) mask = strip_mask_first[s->type];
    // A strip one column wide is first and last at once and takes both masks: type 1 gives 7 & 13
    // = 5, leaving just the two row edges.
    if (c == s->width - 1) mask &= strip_mask_last[s->type];
    return mask;
}

// The x-z cross product (p - f) x (s - f): positive when p lies outside the edge f to s.
i64 cross(i64 px, i64 pz, const Track_Vertex& f, const Track_Vertex& s) {
    return (px - f.x) * ((i64)s.z - f.z) - (pz - f.z) * ((i64)s.x - f.x);
}

// The edges of cell c of strip s that the point lies outside of, among the edges in `only` that
// the cell's edge mask tests. A column outside the strip has no cell: the point is outside
// nothing.
i32 cell_test(const Vector* p, const Track_Strip* s, i32 c, i32 only) {
    if (c < 0 || c >= s->width) return 0;
    const Track_Vertex* v = strip_vertex;
    return Mask_Point_In_Quad(p, &v[row0_index(s, c)], &v[row0_index(s, c + 1)],
                              &v[row1_index(s, c + 1)], &v[row1_index(s, c)],
                              edge_mask(s, c) & only);
}

u32 forward_link(const Track_Strip* s, i32 column) {
    // Needs fork_column, which init_circuit fills in. Columns from it upward lead onto the branch,
    // lower ones stay on the main line; backward_link does the same at a merge.
    return s->type == STRIP_FORK && column >= s->fork_column ? s->branch : s->next;
}
u32 backward_link(const Track_Strip* s, i32 column) {
    return s->type == STRIP_MERGE && column >= s->fork_column ? s->branch : s->prev;
}

// A column of strip `from` as a column of strip `to`: both count lanes from their origins.
i32 rebase(i32 column, const Track_Strip* from, const Track_Strip* to) {
    // Column 2 going from origin 128 to origin 127 becomes 3. The result may lie outside the new
    // strip, so the caller must be ready to clamp it.
    return column - ((i32)to->column_origin - (i32)from->column_origin);
}

void set_number(Track_Strip* s, i32 number) {
    // The number takes the upper ten bits; the lower six hold other data and are kept.
    s->number_word = (u16)((number << 6) | (s->number_word & 63));
}

Cell_Normal unit_normal(i32 a, i32 b, i32 d) {
    const Track_Vertex *va = &strip_vertex[a], *vb = &strip_vertex[b], *vd = &strip_vertex[d];
    Vector u = {vb->x - va->x, vb->y - va->y, vb->z - va->z, 0};
    Vector w = {vd->x - va->x, vd->y - va->y, vd->z - va->z, 0};
    Vector o;
    SVector n;
    OuterProduct12(&u, &w, &o);
    VectorNormalS(&o, &n);
    // A normal with no vertical part is replaced by straight up, 4096 being 1.0, because
    // plane_height divides by this component.
    if (n.vy == 0) return {0, 4096, 0};
    return {n.vx, n.vy, n.vz};
}

// A car's position is 20.12 fixed point, so no point on the track may lie further out than
// TRACK_COORD_LIMIT; within it every difference of coordinates fits in 32 bits and every cross
// product of differences in 64. `owner` names what uses the vertex.
void check_vertex(i32 i, const char* owner) {
    const Track_Vertex& v = strip_vertex[i];
    for (i32 c : {v.x, v.y, v.z})
        if (c < -TRACK_COORD_LIMIT || c >= TRACK_COORD_LIMIT)
            data_error("%s vertex %d at (%d, %d, %d) lies outside %d..%d", owner, i, v.x, v.y, v.z,
                       -TRACK_COORD_LIMIT, TRACK_COORD_LIMIT - 1);
}

// Checks that a strip head, its cells and every vertex its cells use lie inside the level data.
void check_strip(u32 offset, u32 from) {
    // The checks run in order of need: the head must fit before its type and width are read, and
    // the type must be known before it indexes the row offset tables.
    if ((i64)offset + (i64)sizeof(Track_Strip) > strip_room)
        data_error("strip at %u (linked from %u) lies outside the strip list", offset, from);
    const Track_Strip* s = Strip_At(offset);
    if (s->type >= STRIP_TYPES) data_error("strip at %u has type %d", offset, s->type);
    if (s->width < 1 || s->width > 127)
        data_error("strip at %u has width %d, outside 1..127", offset, s->width);
    if ((i64)offset + (i64)sizeof(Track_Strip) + (i64)s->width * (i64)sizeof(Strip_Cell) >
        strip_room)
        data_error("strip at %u: its cells run past the strip list", offset);
    // Takes the lowest and highest index of both rows, since a negative shift can put row 0 below
    // first_vertex. The edge tests read all four corners of a cell, even one that a triangle
    // leaves out.
    i32 low = row0_index(s, 0) < row1_index(s, 0) ? row0_index(s, 0) : row1_index(s, 0);
    i32 high = row1_index(s, s->width);
    if (row0_index(s, s->width) > high) high = row0_index(s, s->width);
    if (low < 0 || high >= vertex_count)
        data_error("strip at %u uses vertices %d..%d, outside 0..%d", offset, low, high,
                   vertex_count - 1);
    char owner[32];
    std::snprintf(owner, sizeof owner, "strip at %u:", offset);
    for (i32 i = low; i <= high; i++)
        check_vertex(i, owner);
    // A corner mark names an entry of the level's corner tables, which the drivers index.
    if (s->corner_flags & 4) {
        const i32 corner = s->corner_flags >> 4, entries = AI_Corner_Count(current_level);
        if (corner >= entries)
            data_error("strip at %u marks corner %d; the level's corner tables hold %d", offset,
                       corner, entries);
    }
    // The grip tables know surface types 0 and 1 only.
    for (i32 c = 0; c < s->width; c++) {
        const i32 surface = Surface_Type(&Strip_Cells((Track_Strip*)s)[c]);
        if (surface > 1)
            data_error("strip at %u, column %d has surface type %d", offset, c, surface);
    }
}

// Visits every strip that a next, previous, branch or merge link can reach from the first one
// and checks each; counts them.
void check_all_strips() {
    std::memset(strip_seen, 0, sizeof strip_seen);
    i32 head = 0, tail = 0;
    auto visit = [&](u32 offset, u32 from) {
        // The check comes before the seen bit is looked up, because it is what keeps the offset
        // inside strip_seen.
        check_strip(offset, from);
        if (strip_seen[offset >> 3] & (1 << (offset & 7))) return;
        strip_seen[offset >> 3] |= (u8)(1 << (offset & 7));
        strip_queue[tail++] = offset;
    };
    visit(0, 0);
    while (head < tail) {
        u32 offset = strip_queue[head++];
        const Track_Strip* s = Strip_At(offset);
        visit(s->next, offset);
        visit(s->prev, offset);
        // The branch link is followed for forks and merges alone; for other types it is not
        // treated as a link.
        if (s->type == STRIP_FORK || s->type == STRIP_MERGE) visit(s->branch, offset);
    }
    strip_total = tail;
    // The set-up writes into the strips, so no strip may share bytes with another.
    std::sort(strip_queue, strip_queue + tail);
    for (i32 i = 1; i < tail; i++) {
        const Track_Strip* before = Strip_At(strip_queue[i - 1]);
        if (strip_queue[i - 1] + sizeof(Track_Strip) + before->width * sizeof(Strip_Cell) >
            strip_queue[i])
            data_error("strips at %u and %u overlap", strip_queue[i - 1], strip_queue[i]);
    }
    if (strip_total > MAX_STRIP_NUMBERS)
        data_error("%d strips, more than the %d a strip number can count", strip_total,
                   MAX_STRIP_NUMBERS);
}

void init_bowl() {
    if (slot_extent(1) < BOWL_CELLS * (i32)sizeof(Strip_Cell) || vertex_count < BOWL_CELLS)
        data_error("the bowl grid needs %d cells and vertices", BOWL_CELLS);
    for (i32 i = 0; i < BOWL_CELLS; i++)
        check_vertex(i, "the bowl grid's");
    Strip_Cell* cells = (Strip_Cell*)strip_data;
    for (i32 row = 0; row < BOWL_SIDE; row++)
        for (i32 col = 0; col < BOWL_SIDE; col++) {
            i32 i = col + BOWL_SIDE * row;
            Strip_Cell* cell = &cells[i];
            if (Surface_Type(cell) > 1)
                data_error("bowl cell at row %d, column %d has surface type %d", row, col,
                           Surface_Type(cell));
            // The last row and column have no further neighbours to form a cell with, so they get
            // a flat normal instead of reading vertices beyond the grid.
            if (row == BOWL_SIDE - 1 || col == BOWL_SIDE - 1) {
                cell->normal_a = cell->normal_b = {0, 4096, 0};
                continue;
            }
            // unit_normal(a, b, d) is the normal of (V[b] - V[a]) x (V[d] - V[a]).
            cell->normal_a = unit_normal(i, i + 32, i + 1);
            cell->normal_b = unit_normal(i + 33, i + 1, i + 32);
        }
}

void init_circuit() {
    strip_room = slot_extent(1) - 4;
    if (strip_room < (i32)sizeof(Track_Strip)) data_error("no strips");
    // This must finish before the loops below write to the strips or index their vertices.
    check_all_strips();

    // Main line: column origins, strip numbers and normals.
    i32 origin = 128, number = 0;
    u32 offset = 0;
    for (;;) {
        Track_Strip* s = Strip_At(offset);
        s->column_origin = (u8)(origin + strip_preincrements[s->type]);
        origin = s->column_origin + strip_postincrements[s->type];
        set_number(s, number++);
        Generate_Surface_Normals(s);
        // Offset 0 is the first strip, so a next link of 0 closes the ring. The count below stops
        // a chain that loops back to some other strip.
        if (s->next == 0) break;
        if (number >= strip_total)
            data_error("the main line does not lead back to the first strip");
        offset = s->next;
    }
    num_strips = number;

    // Branches: numbered after the main line, from their forks to their merges.
    offset = 0;
    for (i32 k = 0; k < num_strips; k++) {
        Track_Strip* fork = Strip_At(offset);
        if (fork->type == STRIP_FORK) {
            // The branch takes the fork's highest columns. A fork 8 wide with a branch 3 wide
            // gives 5, so columns 5 to 7 leave the main line. With a fork origin of 128 the
            // branch's lanes count from 133, and fork column 6 becomes branch column 1 if the
            // branch's first strip has no shift.
            fork->fork_column = (u8)(fork->width - Strip_At(fork->branch)->width);
            origin = fork->column_origin + fork->fork_column;
            const Track_Strip* last = Strip_At(fork->branch);
            u32 b = fork->branch;
            for (i32 n = 0;; n++) {
                Track_Strip* s = Strip_At(b);
                if (s->type == STRIP_MERGE) {
                    // The merge belongs to the main line and has its origin and number already. It
                    // only learns which columns lead back to the branch, from the width of the
                    // branch's last strip.
                    s->fork_column = (u8)(s->width - last->width);
                    break;
                }
                if (n >= strip_total)
                    data_error("the branch from strip at %u never reaches a merge", offset);
                s->column_origin = (u8)(origin + strip_preincrements[s->type]);
                origin = s->column_origin + strip_postincrements[s->type];
                set_number(s, number++);
                Generate_Surface_Normals(s);
                last = s;
                b = s->next;
            }
        }
        offset = fork->next;
    }
}

} // namespace

Track_Strip* Strip_At(u32 offset) {
    // Offsets count from the first strip, past the leading word. There is no range check here, so
    // new offsets must go through check_strip first.
    return (Track_Strip*)(strip_data + 4 + offset);
}

Strip_Cell* Follow_Cell(const Follow_Data* fd) {
    // The cell offset counts from the start of slot 1, not from the first strip, and is set by
    // Map_Height.
    return (Strip_Cell*)(strip_data + fd->cell);
}

void Init_Track_Follow_Data() {
    strip_data = Level_Slot(1);
    strip_vertex = (Track_Vertex*)Level_Slot(2);
    vertex_count = slot_extent(2) / (i32)sizeof(Track_Vertex);
    num_strips = 0;
    strip_total = 0;
    // The set-up writes into the strips or the grid (column origins, numbers, normals, lap
    // positions): a vertex in those bytes would change after its coordinates were checked.
    const u8* vertices = (const u8*)strip_vertex;
    if (strip_data < vertices + (i64)vertex_count * (i64)sizeof(Track_Vertex) &&
        vertices < strip_data + slot_extent(1))
        data_error("the vertices share bytes with the %s", bowl() ? "bowl grid" : "strip list");
    if (bowl())
        init_bowl();
    else
        init_circuit();
}

// Cells are split along the line from row 0's next vertex to row 1's own: normal_a belongs to the
// row 0 side, normal_b to the row 1 side. A triangular end cell stores one normal twice.
// Map_Height repeats these type tests to choose the triangle, so the two must be changed together.
void Generate_Surface_Normals(Track_Strip* s) {
    Strip_Cell* cells = Strip_Cells(s);
    const i32 t = s->type, last = s->width - 1;
    for (i32 c = 0; c <= last; c++) {
        const i32 r0c = row0_index(s, c), r0n = row0_index(s, c + 1);
        const i32 r1c = row1_index(s, c), r1n = row1_index(s, c + 1);
        Cell_Normal a, b = unit_normal(r1n, r0n, r1c);
        if (c == 0 && (t == 2 || t == 4))
            a = b;
        else if (c == 0 && (t == 5 || t == 7))
            a = b = unit_normal(r1n, r0n, r0c);
        else if (c == last && (t == 3 || t == 4))
            a = b = unit_normal(r1n, r0c, r1c);
        else if (c == last && (t == 6 || t == 7))
            a = b = unit_normal(r1c, r0n, r0c);
        else
            a = unit_normal(r0c, r1c, r0n);
        cells[c].normal_a = a;
        cells[c].normal_b = b;
    }
}

i32 Mask_Point_In_Quad(const Vector* p, const Track_Vertex* a, const Track_Vertex* b,
                       const Track_Vertex* c, const Track_Vertex* d, i32 mask) {
    // The corners must be given in order round the cell. A point exactly on an edge counts as
    // inside, and a point past a corner sets two bits, such as 6 for beyond both b-c and c-d.
    i32 out = 0;
    if ((mask & 1) && cross(p->vx, p->vz, *a, *b) > 0) out |= 1;
    if ((mask & 2) && cross(p->vx, p->vz, *b, *c) > 0) out |= 2;
    if ((mask & 4) && cross(p->vx, p->vz, *c, *d) > 0) out |= 4;
    if ((mask & 8) && cross(p->vx, p->vz, *d, *a) > 0) out |= 8;
    return out;
}

// Moves at most one strip and one lane per call, starting from the cell found last time, so fd
// must already hold a valid strip and a column near the point.
void Track_Follow(Follow_Data* fd) {
    if (bowl()) return;
    fd->last_strip = fd->strip;
    const Vector* p = &fd->position;
    const Track_Strip* s = Strip_At(fd->strip);
    const i32 col = fd->column;
    u32 to = fd->strip;
    i32 column = col, move = fd->last_move;

    const i32 result = cell_test(p, s, col, 15);
    switch (result) {
    case 0:
        move = 0;
        break;
    case 4:
    case 1: {
        to = result == 4 ? forward_link(s, col) : backward_link(s, col);
        const Track_Strip* n = Strip_At(to);
        column = rebase(col, s, n);
        // Lanes may lean or shift between strips, so the column is tested once more in the new
        // strip, against its side edges only.
        const i32 side = cell_test(p, n, column, 2 | 8);
        if (side & 2)
            column++;
        else if (side & 8)
            column--;
        move = result == 4 ? 1 : -1;
        break;
    }
    case 2:
    case 8: {
        const i32 step = result == 2 ? 1 : -1;
        // The point may also have passed the end of the neighbouring cell although not of this
        // one. If so, the strip changes together with the column.
        const i32 ends = cell_test(p, s, col + step, 4 | 1);
        if (ends & 4) {
            to = forward_link(s, col);
            column = rebase(col, s, Strip_At(to)) + step;
            move = 1;
        } else if (ends & 1) {
            to = backward_link(s, col);
            column = rebase(col, s, Strip_At(to)) + step;
            move = -1;
        } else {
            column = col + step;
            move = 0;
        }
        break;
    }
    case 6:
    case 3:
    case 12:
    case 9: {
        const bool forward = result & 4;
        const i32 step = result & 2 ? 1 : -1;
        const u32 n_off = forward ? forward_link(s, col) : backward_link(s, col);
        const Track_Strip* n = Strip_At(n_off);
        const i32 n_col = rebase(col, s, n) + step;
        // The diagonal cell decides. If the point has not yet crossed that cell's near row edge,
        // just the column changes; if it lies outside the near side edge, just the strip changes;
        // otherwise both do.
        if (cell_test(p, n, n_col, forward ? 1 : 4)) {
            column = col + step; // only the column move
            move = 0;
        } else if (cell_test(p, n, n_col, step > 0 ? 8 : 2)) {
            to = n_off; // only the strip move
            column = rebase(col, s, n);
            move = forward ? 1 : -1;
        } else {
            to = n_off;
            column = n_col;
            move = forward ? 1 : -1;
        }
        break;
    }
    // Opposite edges at once, such as 5 or 10, or three or more, point to no single neighbour.
    // Strip, column and last_move then stay as they were.
    default:
        break;
    }

    const Track_Strip* now = Strip_At(to);
    fd->strip = to;
    fd->strip_number = (u16)Strip_Number(now);
    fd->lap_position = now->lap_position;
    // A rebased column can miss a narrower strip: column 4 arriving on a strip 4 wide is held at
    // 3.
    if (column < 0) column = 0;
    if (column > now->width - 1) column = now->width - 1;
    fd->column = (i8)column;
    fd->last_move = (i8)move;
}

namespace {

// y of the plane through v with normal n at the point's x, z.
i32 plane_height(const Vector* p, const Track_Vertex& v, const Cell_Normal& n) {
    if (n.y == 0) return v.y;
    // Solves the plane equation for y. With normal (2896, 2896, 0), v at x 100, y 0 and the point
    // at x 40, the height is 2896 * 60 / 2896 = 60. The products are taken in 64 bits.
    return (i32)(v.y + ((i64)n.x * ((i64)v.x - p->vx) + (i64)n.z * ((i64)v.z - p->vz)) / n.y);
}

i32 clamp_grid(i32 world) {
    // Cells are 1000 units wide and world 0 lies 16 cells in, so 2500 falls in cell 18. Points
    // beyond the grid are held at 1 or 30, which keeps the vertices at i + 1, i + 32 and i + 33
    // available.
    i64 i = ((i64)world + 16000) / 1000;
    return (i32)(i < 1 ? 1 : i > 30 ? 30 : i);
}

} // namespace

// Overwrites position.vy with the ground height and keeps the old value in last_y as 16 bits. On a
// circuit, Track_Follow has to run first for the new position.
void Map_Height(Follow_Data* fd) {
    const Vector* p = &fd->position;
    fd->last_y = (i16)p->vy;
    if (bowl()) {
        const i32 i = clamp_grid(p->vz) * BOWL_SIDE + clamp_grid(p->vx);
        Strip_Cell* cell = (Strip_Cell*)strip_data + i;
        fd->cell = (u32)((u8*)cell - strip_data);
        const Track_Vertex* v = strip_vertex;
        // The sign tells which side of the diagonal the point is on. On the diagonal itself both
        // planes meet, so either choice fits.
        if (cross(p->vx, p->vz, v[i + 1], v[i + 32]) < 1)
            fd->position.vy = plane_height(p, v[i], cell->normal_a);
        else
            fd->position.vy = plane_height(p, v[i + 33], cell->normal_b);
        return;
    }
    const Track_Strip* s = Strip_At(fd->strip);
    i32 c = fd->column;
    // Clamped again because move_strips can leave a column outside the strip it arrives at.
    if (c < 0) c = 0;
    if (c > s->width - 1) c = s->width - 1;
    const i32 t = s->type, last = s->width - 1;
    fd->strip_type = (u8)t;
    fd->row0 = (u16)row0_index(s, c);
    fd->row1 = (u16)row1_index(s, c);
    Strip_Cell* cell = Strip_Cells((Track_Strip*)s) + c;
    fd->cell = (u32)((u8*)cell - strip_data);
    const Track_Vertex& r0n = strip_vertex[row0_index(s, c + 1)];
    const Track_Vertex& r1c = strip_vertex[row1_index(s, c)];
    bool in_b;
    if (c == 0 && (t == 2 || t == 4))
        in_b = true;
    else if (c == 0 && (t == 5 || t == 7))
        in_b = false;
    else if (c == last && (t == 3 || t == 4))
        in_b = true;
    else if (c == last && (t == 6 || t == 7))
        in_b = false;
    else
        in_b = cross(p->vx, p->vz, r0n, r1c) >= 0;
    if (in_b)
        fd->position.vy = plane_height(p, strip_vertex[row1_index(s, c + 1)], cell->normal_b);
    else
        fd->position.vy = plane_height(p, strip_vertex[row0_index(s, c)], cell->normal_a);
}

void Map_Orientation(Follow_Data* fd, Vector* position, SVector* angles) {
    const Track_Strip* s = Strip_At(fd->strip);
    i32 c = fd->column;
    if (c < 0) c = 0;
    if (c > s->width - 1) c = s->width - 1;
    const Track_Vertex* v[4] = {
        &strip_vertex[row0_index(s, c)], &strip_vertex[row0_index(s, c + 1)],
        &strip_vertex[row1_index(s, c + 1)], &strip_vertex[row1_index(s, c)]};
    // The corners are summed in 64 bits; the position becomes the middle of the cell, its height
    // included.
    i64 x = 0, y = 0, z = 0;
    for (const Track_Vertex* corner : v) {
        x += corner->x;
        y += corner->y;
        z += corner->z;
    }
    position->vx = (i32)(x / 4);
    position->vy = (i32)(y / 4);
    position->vz = (i32)(z / 4);
    // Headings have 256 steps to a turn and angles 4096, hence the 16. Heading 192 gives angle 0
    // and heading 200 gives 248 * 16 = 3968. The other two angles are left alone.
    angles->vy = (i16)(((192 - s->heading) & 255) * 16);
}

namespace {

void move_strips(Follow_Data* fd, i32 n, bool forward) {
    const Track_Strip* from = Strip_At(fd->strip);
    u32 offset = fd->strip;
    // Follows next and prev links only, so going forward past a fork stays on the main line.
    for (i32 k = 0; k < n; k++)
        offset = forward ? Strip_At(offset)->next : Strip_At(offset)->prev;
    const Track_Strip* to = Strip_At(offset);
    fd->column = (i8)(fd->column + from->column_origin - to->column_origin);
    fd->strip = offset;
    if (num_strips > 0)
        fd->strip_number =
            (u16)((forward ? fd->strip_number + n : fd->strip_number + num_strips - n) %
                  num_strips);
}

} // namespace

void Move_Forward_Strip(Follow_Data* fd, i32 n) {
    move_strips(fd, n, true);
}

void Move_Backward_Strip(Follow_Data* fd, i32 n) {
    move_strips(fd, n, false);
}

// Turns strip_number back into the strip's offset. The first pass walks the main line and the
// second turns off at each fork, which reaches the branch numbers. On failure it returns 0 and
// leaves fd->strip as it was; the column is not touched in either case.
i32 Search_For_Strip(Follow_Data* fd) {
    for (i32 pass = 0; pass < 2; pass++) {
        u32 offset = 0;
        // The count ends the walk even if the links it follows never return to the first strip.
        for (i32 k = 0; k <= strip_total; k++) {
            const Track_Strip* s = Strip_At(offset);
            if (Strip_Number(s) == fd->strip_number) {
                fd->strip = offset;
                return 1;
            }
            if (pass == 1 && s->type == STRIP_FORK) {
                offset = s->branch;
                continue;
            }
            if (s->next == 0) break;
            offset = s->next;
        }
    }
    return 0;
}
