// The ground of the race levels: the strips and vertices of the circuits (level data slots 1
// and 2) and the 32 x 32 height fields of the bowls.
#pragma once

#include "tools/mkdata/writers.h"

struct Mk_Vertex {
    int x, y, z;
};

// One strip: its type, trigger, its two rows of width + 1 vertices (row 0 at its start edge,
// row 1 at its end edge) and its links as indices into the track's strip list.
struct Mk_Strip {
    int type = 1, trigger = 0, speed = 40;
    // The computer drivers' bytes: lane rules, corner flags and section (MK_LANE_*, MK_CORNER_*).
    int lane_flags = 0, corner_flags = 0, section = 0;
    std::vector<Mk_Vertex> row0, row1;
    int next = 0, prev = 0, branch = -1;
    std::vector<int> surface;   // surface type of each column; none given: all 0
    std::vector<int> direction; // lane direction byte of each column; none: the heading
    int block_load = -1, block_release = -1; // scenery blocks entered and left forward
};

// Lane rules (the high nibble is the column n): keep a driver at column n or beyond, or at
// column n or before.
constexpr int MK_LANE_AT_LEAST = 0x01, MK_LANE_AT_MOST = 0x08;
// Corner flags: brake while faster than the marked corner's speed, clear that braking, enter
// the marked corner whose table entry is the high nibble (entry 0: no corner).
constexpr int MK_CORNER_BRAKE = 0x01, MK_CORNER_CLEAR = 0x02, MK_CORNER_MARK = 0x04;
// Section byte of a strip that starts section n.
inline int Mk_Section_Start(int n) {
    return n << 1 | 1;
}

// Surface types of the cells: tarmac and loose ground.
constexpr int MK_TARMAC = 0, MK_LOOSE = 1;

// A circuit: the main line first, in driving order, its last strip leading to the first; then
// the branch strips.
struct Mk_Track {
    std::vector<Mk_Strip> strips;
    int main_strips = 0;
};

// Strip offsets in the written strip list, by strip index.
std::vector<uint32_t> Mk_Strip_Offsets(const Mk_Track& track);

// Checks the track: links, widths, types, and every strip's end edge on the start edge of the
// strips it leads to.
std::string Mk_Track_Check(const Mk_Track& track);
// Strip heading byte of a forward direction (dx, dz): (192 - H / 16) & 255, where H is the
// direction in 4096 units per turn from +z towards +x.
int Mk_Heading_Byte(double dx, double dz);

// The computer drivers' speed bytes of every strip: the throttle a driver gets from it (speed
// byte x 128, less a typical handicap) holds, against the drag of the drive model and the
// strip's slope, the speed that the grip holds in the sharpest bend of the strip and the two
// after it. Where that speed falls a fifth or more below the fastest of the twelve strips
// before, the bend is tight: `corner` (an entry of
// the level's corner tables; 0: none) is marked three strips before it, with braking rules from
// there to the bend, and after it the braking is cleared and the corner left.
void Mk_Speed_Bytes(Mk_Track* track, int corner);
// The speed that the grip holds in a strip's bend, world units per physics step.
double Mk_Holding_Speed(const Mk_Track& track, int strip);
// Lane directions: every cell aims along its own column with a lean of one or two steps
// toward the middle of the road's first `road` columns; the loose verges and the columns
// beyond the road aim back toward it.
void Mk_Lane_Directions(Mk_Track* track, int road);

// Writes slots 1 (its first word the main line's strip count) and 2 (every strip with its
// own two rows of vertices).
std::string Mk_Track_Slots(const Mk_Track& track, Bytes* slot1, Bytes* slot2);

// The circuit of a level 1..7: a hilly ring of MK_CIRCUIT_STRIPS main-line strips with loose
// verges on the outer columns; on levels 1 and 6 its radius swings so that four tight bends a
// lap lie between gentler bends the other way. Level 5 has a pit lane (two wide columns) that
// leaves at a fork and rejoins at a merge, and a crest that launches a car at racing speed; level 7
// has a branch beside its grid, levels 2, 3 and 4 a lane for their grids. The road widens over
// tapering strips before each fork and narrows over tapering strips after each merge, so a lane
// leaves and rejoins it without meeting a barrier.
Mk_Track Mk_Circuit(int level);
// The start line's strip of each circuit (index = level), and the entry of the level's corner
// tables that marks its tight bends.
extern const int MK_START_STRIP[8];
extern const int MK_CORNER_ENTRY[8];
// The road's width in cells on the main line, away from the branches.
int Mk_Road_Width(int level);
// Level 5's crest: the station (start edge of a strip) at its top and its height.
constexpr int MK_CREST_STATION = 2, MK_CREST_HEIGHT = 120;
// Level 5's pit lane: its cells are this many road cells wide, its speed byte low.
constexpr double MK_PIT_CELL_SCALE = 2.0;
constexpr int MK_PIT_SPEED = 20;
// Level 5's pit lane opens and closes over this many strips, a column every two.
constexpr int MK_PIT_TAPER = 4;

// Beyond this radius a bowl's cells are loose ground.
constexpr double MK_BOWL_LOOSE_RADIUS = 15500;
// A bowl's cells and its vertex lattice at x = 1000 c - 16000, z = 1000 r - 16000, with the
// level's height field (level 11 with a pit in the middle).
void Mk_Bowl_Slots(int level, Bytes* slot1, Bytes* slot2);
int Mk_Bowl_Height(int level, int x, int z);
// The surface the cars drive on at any x, z: the plane of the cell's triangle under it.
double Mk_Bowl_Surface_Height(int level, double x, double z);
