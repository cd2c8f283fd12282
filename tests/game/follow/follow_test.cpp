#include "game/follow/follow.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/writers.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

std::vector<Mk_Vertex> flat_row(int z, int first_column, int width) {
    std::vector<Mk_Vertex> r;
    for (int c = 0; c <= width; c++)
        r.push_back({1000 * (first_column + c), 0, z});
    return r;
}

// Main strips 0..29 four columns wide; strips 10 (fork) and 14 (merge) six wide, their columns
// 4 and 5 joined by a two-column branch of three strips (30..32) beside strips 11..13.
Mk_Track fork_track() {
    Mk_Track t = Straight_Track(30, 4, false);
    for (int k : {10, 14}) {
        t.strips[k].row0 = flat_row(1000 * k, 0, 6);
        t.strips[k].row1 = flat_row(1000 * (k + 1), 0, 6);
    }
    t.strips[10].type = STRIP_FORK;
    t.strips[14].type = STRIP_MERGE;
    for (int j = 0; j < 3; j++) {
        Mk_Strip s;
        s.row0 = flat_row(11000 + 1000 * j, 4, 2);
        s.row1 = flat_row(12000 + 1000 * j, 4, 2);
        s.prev = j == 0 ? 10 : 29 + j;
        s.next = j == 2 ? 14 : 31 + j;
        t.strips.push_back(s);
    }
    t.strips[10].branch = 30;
    t.strips[14].branch = 32;
    return t;
}

void move_to(Follow_Data* fd, i32 x, i32 z) {
    fd->position.vx = x;
    fd->position.vz = z;
    Track_Follow(fd);
    Map_Height(fd);
}

struct Follow : ::testing::Test {
    void TearDown() override { current_level = 0; }
};

TEST_F(Follow, APointOffTheRoadStaysInTheOuterColumnOnItsPlaneExtended) {
    Load_Track(LEVEL_CAPRIO_COUNTY, Straight_Track(30, 4));
    const auto at = Mk_Strip_Offsets(Straight_Track(30, 4));
    const struct {
        i32 column, x, z;
    } cases[] = {{0, -700, 5500}, {0, -2500, 5300}, {3, 4700, 5500}, {3, 6000, 5600}};
    for (const auto& c : cases) {
        Follow_Data fd = Follow_At(at[5], c.column);
        for (int i = 0; i < 3; i++)
            move_to(&fd, c.x, c.z);
        EXPECT_EQ(fd.strip, at[5]) << c.x;
        EXPECT_EQ(fd.column, c.column) << c.x;
        // The plane of the outer cell as its integer normal gives it, not a clamped height.
        const i32 off_road = c.x < 0 ? -c.x : c.x - 4000;
        EXPECT_NEAR(fd.position.vy, Straight_Height(c.x, c.z), 2 + off_road / 300) << c.x;
    }
}

TEST_F(Follow, DrivingOverTheEndOfTheLastStripLeadsToTheFirst) {
    Load_Track(LEVEL_CAPRIO_COUNTY, Straight_Track(30, 4));
    const auto at = Mk_Strip_Offsets(Straight_Track(30, 4));
    Follow_Data fd = Follow_At(at[29], 1);
    EXPECT_EQ(fd.strip_number, 29);
    move_to(&fd, 1500, 30100);
    EXPECT_EQ(fd.strip, 0u);
    EXPECT_EQ(fd.last_strip, at[29]);
    EXPECT_EQ(fd.strip_number, 0);
    EXPECT_EQ(fd.last_move, 1);
    EXPECT_EQ(fd.column, 1);
}

TEST_F(Follow, ForksLeadIntoTheBranchFromTheForkColumnAndMergesBackIntoIt) {
    const Mk_Track t = fork_track();
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    EXPECT_EQ(Strip_At(at[10])->fork_column, 4);
    EXPECT_EQ(Strip_At(at[14])->fork_column, 4);
    EXPECT_EQ(Strip_At(at[30])->column_origin, 132);
    EXPECT_EQ(Strip_Number(Strip_At(at[30])), 30);
    EXPECT_EQ(num_strips, 30);
    const struct {
        int strip, column, x, z, to_strip, to_column, move;
    } cases[] = {
        {10, 4, 4500, 11100, 30, 0, 1},  {10, 5, 5500, 11100, 30, 1, 1},
        {10, 3, 3500, 11100, 11, 3, 1},  {14, 4, 4500, 13900, 32, 0, -1},
        {14, 5, 5500, 13900, 32, 1, -1}, {14, 3, 3500, 13900, 13, 3, -1},
        {32, 1, 5500, 14100, 14, 5, 1},  {30, 0, 4500, 10900, 10, 4, -1},
        {14, 5, 5500, 15100, 15, 3, 1}, // off the merge's extra columns: clamped
    };
    for (const auto& c : cases) {
        Follow_Data fd = Follow_At(at[c.strip], c.column);
        move_to(&fd, c.x, c.z);
        EXPECT_EQ(fd.strip, at[c.to_strip]) << c.strip << " " << c.column;
        EXPECT_EQ(fd.column, c.to_column) << c.strip << " " << c.column;
        EXPECT_EQ(fd.last_move, c.move) << c.strip << " " << c.column;
    }
}

TEST_F(Follow, PastACellCornerThePointEndsInTheCellItLiesIn) {
    Mk_Track t = Straight_Track(30, 4, false);
    // Strip 5's end edge bends forward at column 2; strip 12's column boundary 1 leans right.
    t.strips[5].row1[2].z = t.strips[6].row0[2].z = 6400;
    t.strips[12].row1[1].x = t.strips[13].row0[1].x = 1600;
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    const struct {
        int strip, column, x, z, to_strip, to_column, move;
    } cases[] = {
        {3, 1, 2100, 4100, 4, 2, 1},   // well past the corner: the diagonal cell
        {3, 1, 2100, 2900, 2, 2, -1},  // behind and to the right: the diagonal cell back
        {5, 0, 1200, 6050, 5, 1, 0},   // just short of the bent edge: only the column move
        {11, 0, 1100, 12300, 12, 0, 1} // short of the leaning boundary: only the strip move
    };
    for (const auto& c : cases) {
        Follow_Data fd = Follow_At(at[c.strip], c.column);
        move_to(&fd, c.x, c.z);
        EXPECT_EQ(fd.strip, at[c.to_strip]) << c.strip;
        EXPECT_EQ(fd.column, c.to_column) << c.strip;
        EXPECT_EQ(fd.last_move, c.move) << c.strip;
    }
}

TEST_F(Follow, HeightsComeFromTheTrianglesPlanes) {
    Mk_Track t = Straight_Track(30, 4, false);
    t.strips[5].row1[2].y = t.strips[6].row0[2].y = 100; // raise one corner of cell (5, 1)
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    Follow_Data fd = Follow_At(at[5], 1);
    const struct {
        i32 x, z, y;
    } cases[] = {
        {1100, 5100, 0},   // triangle A: the three flat corners
        {1900, 5900, 80},  // triangle B through the raised corner
        {1999, 5999, 100}, // next to it
        {1500, 5500, -2},  // on the diagonal: triangle B, whose integer normal is not quite exact
    };
    for (const auto& c : cases) {
        move_to(&fd, c.x, c.z);
        EXPECT_EQ(fd.column, 1);
        EXPECT_EQ(fd.position.vy, c.y) << c.x;
    }
    EXPECT_EQ(fd.row0, Strip_At(at[5])->first_vertex + 1);
    EXPECT_EQ(fd.row1, Strip_At(at[5])->first_vertex + 4 + 1 + 1);
    EXPECT_EQ(Follow_Cell(&fd), Strip_Cells(Strip_At(at[5])) + 1);
    const Strip_Cell* cell = Follow_Cell(&fd);
    EXPECT_EQ(cell->normal_a.y, 4096);
    EXPECT_EQ(cell->normal_b.x, -416);
    EXPECT_EQ(cell->normal_b.y, 4062);
}

TEST_F(Follow, OrientationIsTheCellCentreAndTheStripHeading) {
    const Mk_Track t = Straight_Track(30, 4);
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    Follow_Data fd = {};
    fd.strip = at[5];
    fd.column = 1;
    Vector p;
    SVector a = {};
    Map_Orientation(&fd, &p, &a);
    EXPECT_EQ(p.vx, 1500);
    EXPECT_EQ(p.vz, 5500);
    EXPECT_EQ(p.vy, (750 + 1000 + 1100 + 850) / 4); // the corners' mean
    EXPECT_EQ(Strip_At(at[5])->heading, 192);       // along +z
    EXPECT_EQ(a.vy, 0);
}

TEST_F(Follow, StripMovesRebaseTheColumnAndWrapTheNumber) {
    Mk_Track t = Straight_Track(30, 4, false);
    t.strips[3].type = 5; // its origin steps up after it
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    EXPECT_EQ(Strip_At(at[3])->column_origin, 128);
    EXPECT_EQ(Strip_At(at[4])->column_origin, 129);
    Follow_Data fd = {};
    fd.strip = at[4];
    fd.strip_number = 4;
    fd.column = 2;
    Move_Backward_Strip(&fd, 1);
    EXPECT_EQ(fd.strip, at[3]);
    EXPECT_EQ(fd.column, 3);
    EXPECT_EQ(fd.strip_number, 3);
    Move_Forward_Strip(&fd, 2);
    EXPECT_EQ(fd.strip, at[5]);
    EXPECT_EQ(fd.column, 2);
    fd.strip = at[1];
    fd.strip_number = 1;
    Move_Backward_Strip(&fd, 3);
    EXPECT_EQ(fd.strip, at[28]);
    EXPECT_EQ(fd.strip_number, 28);
}

TEST_F(Follow, SearchFindsMainLineAndBranchStrips) {
    const Mk_Track t = fork_track();
    Load_Track(LEVEL_CAPRIO_COUNTY, t);
    const auto at = Mk_Strip_Offsets(t);
    for (int n : {0, 14, 29, 30, 32}) {
        Follow_Data fd = {};
        fd.strip_number = (u16)n;
        EXPECT_EQ(Search_For_Strip(&fd), 1) << n;
        EXPECT_EQ(fd.strip, at[n]) << n;
    }
    Follow_Data fd = {};
    fd.strip = 1234;
    fd.strip_number = 33;
    EXPECT_EQ(Search_For_Strip(&fd), 0);
    EXPECT_EQ(fd.strip, 1234u);
}

// A bowl whose floor is the plane y = x / 10 + z / 20, or flat.
Bytes bowl_dat(bool sloped, int vertices = BOWL_CELLS) {
    Bytes s1(BOWL_CELLS * sizeof(Strip_Cell), 0), s2;
    for (int i = 0; i < vertices; i++) {
        int x = 1000 * (i % 32) - 16000, z = 1000 * (i / 32) - 16000;
        Put_I32(s2, x);
        Put_I32(s2, sloped ? x / 10 + z / 20 : -250);
        Put_I32(s2, z);
    }
    return Track_Dat(s1, s2);
}

TEST_F(Follow, BowlCellsClampToTheBorderAndFollowingDoesNothing) {
    Load_Track_Dat(LEVEL_COLOSSEUM, bowl_dat(true));
    const struct {
        i32 x, z, column, row;
    } cases[] = {{-20000, 20000, 1, 30}, {20000, -16000, 30, 1}, {0, 0, 16, 16},
                 {-15500, 14999, 1, 30}, {14999, -14999, 30, 1}, {-1, 999, 15, 16}};
    for (const auto& c : cases) {
        Follow_Data fd = {};
        fd.position = {c.x, 0, c.z, 0};
        fd.strip = 77;
        fd.column = 3;
        Track_Follow(&fd);
        EXPECT_EQ(fd.strip, 77u);
        EXPECT_EQ(fd.column, 3);
        Map_Height(&fd);
        EXPECT_EQ(fd.cell, (u32)(14 * (c.row * 32 + c.column))) << c.x << " " << c.z;
        EXPECT_NEAR(fd.position.vy, c.x / 10 + c.z / 20, 10) << c.x << " " << c.z;
    }
    const Strip_Cell* cells = (const Strip_Cell*)strip_data;
    EXPECT_EQ(cells[31 * 32 + 5].normal_a.y, 4096); // row 31 and column 31 point up
    EXPECT_EQ(cells[5 * 32 + 31].normal_b.x, 0);
    EXPECT_LT(cells[5 * 32 + 5].normal_a.x, 0);

    Load_Track_Dat(LEVEL_DEATH_BOWL, bowl_dat(false));
    Follow_Data fd = {};
    fd.position = {3456, 0, -7890, 0};
    Map_Height(&fd);
    EXPECT_EQ(fd.position.vy, -250);
    EXPECT_EQ(fd.last_y, 0);
}

// The generated level 5 file with one strip's head changed.
Bytes damaged(int strip, int field, uint32_t value, int bytes) {
    Bytes dat = Generated_Dat(LEVEL_CAPRIO_COUNTY);
    const uint32_t slot1 = Get_U32(dat, 4);
    const size_t at = slot1 + 4 + Mk_Strip_Offsets(Mk_Circuit(LEVEL_CAPRIO_COUNTY))[strip] + field;
    for (int i = 0; i < bytes; i++)
        dat[at + i] = (uint8_t)(value >> (8 * i));
    return dat;
}

TEST_F(Follow, BadStripDataEndsWithAnErrorNamingTheLevelAndTheStrip) {
    const Mk_Track t = Mk_Circuit(LEVEL_CAPRIO_COUNTY);
    const auto at = Mk_Strip_Offsets(t);
    size_t vertices = 0;
    for (const Mk_Strip& s : t.strips)
        vertices += 2 * s.row0.size();
    auto text = [](const char* format, auto... v) {
        char b[200];
        std::snprintf(b, sizeof b, format, v...);
        return std::string(b);
    };
    const struct {
        Bytes dat;
        std::string message;
    } cases[] = {
        {damaged(3, 20, 0xFFFFF0, 4),
         text("strip at 16777200 (linked from %u) lies outside the strip list", at[3])},
        {damaged(3, 1, 0, 1), text("strip at %u has width 0, outside 1..127", at[3])},
        {damaged(3, 1, 200, 1), text("strip at %u has width 200, outside 1..127", at[3])},
        {damaged(3, 0, 12, 1), text("strip at %u has type 12", at[3])},
        {damaged(3, 16, 65000, 2),
         text("strip at %u uses vertices 65000..65011, outside 0..%d", at[3], (int)vertices - 1)},
        {damaged(39, 20, at[20], 4), "the main line does not lead back to the first strip"},
        {damaged(36, 0, 1, 1), text("the branch from strip at %u never reaches a merge", at[30])},
        // Surface types 2 and 3 have no grip.
        {damaged(3, 36 + 14 * 2, 4, 1), text("strip at %u, column 2 has surface type 2", at[3])},
        {damaged(7, 36 + 14 * 0, 7, 1), text("strip at %u, column 0 has surface type 3", at[7])},
    };
    for (const auto& c : cases) {
        EXPECT_FATAL(Load_Track_Dat(LEVEL_CAPRIO_COUNTY, c.dat),
                     "Init_Track_Follow_Data:", "LEV5\\LEVEL.DAT: " + c.message);
    }
    EXPECT_FATAL(Load_Track_Dat(LEVEL_THE_PIT, bowl_dat(false, 1000)), "Init_Track_Follow_Data:",
                 "LEV9\\LEVEL.DAT: the bowl grid needs 1024 cells and vertices");
    Bytes loose = bowl_dat(false);
    loose[Get_U32(loose, 4) + 14 * (3 * 32 + 5)] = 6;
    EXPECT_FATAL(Load_Track_Dat(LEVEL_THE_PIT, loose), "Init_Track_Follow_Data:",
                 "LEV9\\LEVEL.DAT: bowl cell at row 3, column 5 has surface type 3");
}

// Records in the file may overlap its header and be rewritten in place after the load: the
// track's bounds come from the slot offsets checked at load, not from the header's words now.
TEST_F(Follow, TrackBoundsComeFromTheSlotOffsetsCheckedAtLoad) {
    const Mk_Track t = Straight_Track(30, 4);
    Bytes s1, s2;
    ASSERT_EQ(Mk_Track_Slots(t, &s1, &s2), "");
    const Bytes dat = Track_Dat(s1, s2);
    const u32 strips = Get_U32(dat, 4), vertices = Get_U32(dat, 8);
    const u32 last = Mk_Strip_Offsets(t)[29];
    Load_Track_Dat(LEVEL_CAPRIO_COUNTY, dat);
    const i32 height = Follow_At(last, 3).position.vy; // as the untouched file gives it
    const struct {
        int slot;
        u32 word;
    } rewrites[] = {
        {3, strips + 40},     // would end the strip list inside its first strip
        {0, vertices + 120},  // would end the vertex list after ten vertices
        {1, (u32)dat.size()}, // would move the strips past the end of the file
    };
    for (const auto& r : rewrites) {
        Load_Level_Dat(LEVEL_CAPRIO_COUNTY, dat);
        std::memcpy(level_data_buffer + 4 * r.slot, &r.word, 4);
        Init_Track_Follow_Data();
        EXPECT_EQ(strip_data, level_data_buffer + strips) << r.slot;
        EXPECT_EQ(num_strips, 30) << r.slot;
        EXPECT_EQ(Follow_At(last, 3).position.vy, height) << r.slot;
    }
}

// Coordinates that a car's 20.12 position cannot hold, far apart enough that 32-bit differences
// and 64-bit cross products of them overflow, are refused before any arithmetic on them.
TEST_F(Follow, CoordinatesBeyondWhatACarCanHoldEndWithAnErrorNamingTheLevelAndTheStrip) {
    const auto at = Mk_Strip_Offsets(Straight_Track(30, 4));
    auto circuit = [](int strip, int index, Mk_Vertex v) {
        Mk_Track t = Straight_Track(30, 4);
        t.strips[strip].row0[index] = v;
        Bytes s1, s2;
        EXPECT_EQ(Mk_Track_Slots(t, &s1, &s2), "");
        return Track_Dat(s1, s2);
    };
    const i32 lo = -2147483647 - 1, hi = 2147483647;
    const struct {
        Bytes dat;
        std::string message;
    } cases[] = {
        {circuit(3, 1, {lo, 0, 3000}),
         "strip at " + std::to_string(at[3]) +
             ": vertex 31 at (-2147483648, 0, 3000) lies outside -524288..524287"},
        {circuit(7, 0, {hi, hi, lo}), "strip at " + std::to_string(at[7]) +
                                          ": vertex 70 at (2147483647, 2147483647, "
                                          "-2147483648) lies outside -524288..524287"},
        {circuit(0, 4, {4000, 524288, 0}),
         "strip at 0: vertex 4 at (4000, 524288, 0) lies outside -524288..524287"},
        {circuit(12, 2, {-524289, 0, 12000}),
         "strip at " + std::to_string(at[12]) +
             ": vertex 122 at (-524289, 0, 12000) lies outside -524288..524287"},
    };
    for (const auto& c : cases)
        EXPECT_FATAL(Load_Track_Dat(LEVEL_CAPRIO_COUNTY, c.dat),
                     "Init_Track_Follow_Data:", "LEV5\\LEVEL.DAT: " + c.message);

    // The limits themselves are held.
    Load_Track_Dat(LEVEL_CAPRIO_COUNTY, circuit(12, 2, {-524288, 524287, 12000}));
    EXPECT_EQ(num_strips, 30);

    Bytes bowl = bowl_dat(true);
    const size_t vertex = Get_U32(bowl, 8) + 12 * 40;
    for (int i = 0; i < 12; i++)
        bowl[vertex + i] = i % 4 == 3 ? 0x80 : 0; // (lo, lo, lo)
    EXPECT_FATAL(Load_Track_Dat(LEVEL_THE_PIT, bowl), "Init_Track_Follow_Data:",
                 "LEV9\\LEVEL.DAT: the bowl grid's vertex 40 at (-2147483648, -2147483648, "
                 "-2147483648) lies outside -524288..524287");
}

// The set-up writes into the strips and the bowl grid after the coordinates are checked: a
// vertex table laid over them is refused, before a written byte turns a checked vertex into
// one whose differences overflow.
TEST_F(Follow, VerticesSharingBytesWithTheStripsOrTheGridEndWithAnErrorNamingTheLevel) {
    Bytes bowl = bowl_dat(true);
    Patch_U32(bowl, 2 * 4, Get_U32(bowl, 1 * 4));
    const struct {
        int level;
        Bytes dat;
        std::string message;
    } cases[] = {
        {LEVEL_CAPRIO_COUNTY, Strips_Over_Vertices_Dat(),
         "LEV5\\LEVEL.DAT: the vertices share bytes with the strip list"},
        {LEVEL_THE_PIT, bowl, "LEV9\\LEVEL.DAT: the vertices share bytes with the bowl grid"},
    };
    for (const auto& c : cases)
        EXPECT_FATAL(Load_Track_Dat(c.level, c.dat), "Init_Track_Follow_Data:", c.message);
}

} // namespace

// The drivers index the level's corner tables with a strip's corner mark: a mark past their
// end ends the set-up naming the level and the strip; the last entry, and the braking rules'
// column in the same nibble without a mark, are held.
TEST(FollowCorners, AMarkPastTheLevelsCornerTablesEndsTheSetUpNamingTheLevelAndTheStrip) {
    const struct {
        int level, flags;
        bool held;
    } cases[] = {
        {1, 3 << 4 | 4, true},   {1, 4 << 4 | 4, false}, {2, 1 << 4 | 4, true},
        {2, 2 << 4 | 4, false},  {4, 5 << 4 | 4, true},  {5, 6 << 4 | 4, false},
        {6, 15 << 4 | 4, false}, {7, 15 << 4 | 1, true}, {3, 15 << 4 | 11, true},
    };
    for (const auto& c : cases) {
        Mk_Track t = Mk_Circuit(c.level);
        const int strip = 12;
        t.strips[strip].corner_flags = c.flags;
        const u32 at = Mk_Strip_Offsets(t)[strip];
        if (c.held) {
            Load_Track(c.level, t);
            EXPECT_EQ(Strip_At(at)->corner_flags, c.flags) << c.level;
            continue;
        }
        const int entries = c.level == 1 ? 4 : c.level == 4 || c.level == 5 ? 6 : 2;
        char message[120];
        std::snprintf(message, sizeof message,
                      "LEV%d\\LEVEL.DAT: strip at %u marks corner %d; the level's corner tables "
                      "hold %d",
                      c.level, at, c.flags >> 4, entries);
        EXPECT_FATAL(Load_Track(c.level, t), "Init_Track_Follow_Data:", message);
    }
    current_level = 0;
}
