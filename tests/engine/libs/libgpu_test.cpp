/*
 * Checks how packets are linked into an ordering table, walked and dispatched by code. Linking
 * puts a packet at the head of its slot's chain, and DrawOTag walks from the given top slot down
 * to the end mark, calling _primfuncs for each packet's code. A recording drawer notes the packets
 * in the order they are drawn. The last test checks the whole dispatch table.
 */
#include "engine/libs/libgpu.h"
#include "engine/libs/plot.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A recording drawer at an otherwise unused code: it notes the r0 byte of every packet drawn.
constexpr u8 RECORD = 0xF0;
std::vector<int> drawn;
void record(void* packet) {
    drawn.push_back(((Prim_Head*)packet)->r0);
}

struct Tables : ::testing::Test {
    // Static because Link_Prim requires packets in static storage, and a handle has just 32 bits.
    static inline u32 ot[16];
    static inline PrimTile packets[8];
    void SetUp() override {
        _primfuncs[RECORD] = record;
        drawn.clear();
        ClearOTagR(ot, 16);
        for (int i = 0; i < 8; i++) {
            // Packets are shared between tests, so old codes and tags are wiped.
            packets[i] = {};
            packets[i].code = RECORD;
            packets[i].r0 = (u8)i;
        }
    }
    // The table is global, and the dispatch test expects null_routine at this code.
    void TearDown() override { _primfuncs[RECORD] = null_routine; }
    void link(int slot, int packet) { Link_Prim(ot, 16, slot, &packets[packet]); }
};

TEST_F(Tables, ClearedTableHoldsTheEndMarkInSlotZeroOnly) {
    // Junk in every slot proves that the clear writes them all.
    for (u32& s : ot)
        s = 0x12345678;
    ClearOTagR(ot, 16);
    EXPECT_EQ(ot[0], OT_END_OF_TABLE);
    for (int i = 1; i < 16; i++)
        EXPECT_EQ(ot[i], OT_END_OF_SLOT);
    DrawOTag(&ot[15]);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(Tables, SlotsDrawFromTheTopAndChainsInReverseLinkOrder) {
    link(3, 0);
    link(3, 1);
    link(0, 2); // the first linked at slot 0 carries the end mark
    link(15, 3);
    link(0, 4);
    link(7, 5);
    DrawOTag(&ot[15]);
    // Slot 15 gives 3, slot 7 gives 5, slot 3 gives 1 then 0, and slot 0 gives 4 then 2.
    EXPECT_EQ(drawn, (std::vector<int>{3, 5, 1, 0, 4, 2}));
    EXPECT_EQ(packets[2].tag, OT_END_OF_TABLE);
    EXPECT_EQ(packets[0].tag, OT_END_OF_SLOT);
    drawn.clear();
    DrawOTag(&ot[15]);
    EXPECT_EQ(drawn.size(), 6u) << "the walk changes nothing";
}

TEST_F(Tables, NullCodesKeepTheChainAndAnEndMarkStopsTheWalk) {
    for (u8 code : {0x00, 0x13, 0x18, 0x44, 0x50, 0x5F, 0x61, 0xFF}) {
        ClearOTagR(ot, 16);
        drawn.clear();
        packets[0].code = code;
        link(5, 1);
        // Linked last, packet 0 heads the chain, so packet 1 is reached only if the walk goes on
        // past the null code.
        link(5, 0);
        DrawOTag(&ot[15]);
        EXPECT_EQ(drawn, (std::vector<int>{1})) << std::hex << (int)code;
    }
    ClearOTagR(ot, 16);
    drawn.clear();
    packets[0].code = RECORD;
    link(2, 1);
    link(9, 0);
    // Overwriting the tag cuts the walk at slot 9, before it gets down to packet 1 in slot 2.
    packets[0].tag = OT_END_OF_TABLE;
    DrawOTag(&ot[15]);
    EXPECT_EQ(drawn, (std::vector<int>{0}));
}

TEST_F(Tables, DrawPrimDrawsOnlyThatPacket) {
    // Packet 0's tag leads on to packet 1, which a walk would draw as well.
    link(4, 1);
    link(4, 0);
    DrawPrim(&packets[0]);
    EXPECT_EQ(drawn, (std::vector<int>{0}));
}

TEST_F(Tables, LinksKeepTheSlotInsideTheTable) {
    // Slots are clamped: -5 goes to 0, while 16 and 100000 both go to 15 and form one chain there.
    link(-5, 0);
    link(16, 1);
    link(100000, 2);
    EXPECT_EQ(ot[0], Prim_Handle(&packets[0]));
    EXPECT_EQ(ot[15], Prim_Handle(&packets[2]));
    EXPECT_EQ(packets[2].tag, Prim_Handle(&packets[1]));
    EXPECT_EQ(Prim_Pointer(ot[15]), &packets[2]);
    for (int i = 1; i < 15; i++)
        EXPECT_EQ(ot[i], 0u);
}

#ifndef NDEBUG
TEST_F(Tables, PacketsOutsideStaticStorageAreRefused) {
    // The vector's storage is on the heap. The check exists only in builds without NDEBUG.
    std::vector<PrimTile> heap(1);
    EXPECT_FATAL(Link_Prim(ot, 16, 1, heap.data()), "Link_Prim", "Packet outside static storage");
}
#endif

TEST(Primfuncs, EveryCodeSelectsItsDrawer) {
    // Both ends are inclusive. For several quad kinds the bit of value 2 picks the transparent
    // drawer: 0x2C and 0x2D are opaque, 0x2E and 0x2F are not.
    struct Range {
        int first, last;
        Prim_Func f;
    } ranges[] = {
        {0x00, 0x13, null_routine}, {0x14, 0x17, poly_ft3t},      {0x18, 0x1B, null_routine},
        {0x1C, 0x1D, poly_ft4t},    {0x1E, 0x1F, poly_ft4_trans}, {0x20, 0x23, poly_f3},
        {0x24, 0x27, poly_ft3},     {0x28, 0x29, poly_f4},        {0x2A, 0x2B, poly_f4_trans},
        {0x2C, 0x2D, poly_ft4},     {0x2E, 0x2F, poly_ft4_trans}, {0x30, 0x33, poly_g3},
        {0x34, 0x37, poly_gt3},     {0x38, 0x39, poly_g4},        {0x3A, 0x3B, poly_g4_trans},
        {0x3C, 0x3F, poly_gt4},     {0x40, 0x43, line_f2},        {0x44, 0x5F, null_routine},
        {0x60, 0x60, poly_tile},    {0x61, 0xFF, null_routine},
    };
    int covered = 0;
    for (const Range& r : ranges)
        for (int c = r.first; c <= r.last; c++, covered++)
            EXPECT_EQ(_primfuncs[c], r.f) << std::hex << c;
    // A gap or an overlap in the ranges would change the total from 256.
    EXPECT_EQ(covered, 256);
}

} // namespace
