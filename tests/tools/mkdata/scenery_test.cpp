// The generator's scenery: a manifest line per race level, circuit blocks that decode into the
// game's buffer with at most 32 objects and strips that name only blocks of the table, and a
// layout that would leave a needed block out refused.
#include "engine/compress/compress.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/scenery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(MkdataScenery, EveryRaceLevelHasItsBlocks) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Race_Levels(&files, &m), "");
    int lines = 0;
    for (const std::string& line : m.lines) {
        char dir[8];
        int blocks, objects, faces, resident;
        if (std::sscanf(line.c_str(), "scenery %7s blocks %d objects %d faces %d resident_max %d",
                        dir, &blocks, &objects, &faces, &resident) != 5)
            continue;
        SCOPED_TRACE(line);
        lines++;
        EXPECT_GE(blocks, 1);
        EXPECT_GE(objects, 40);
        EXPECT_GT(faces, objects);
        EXPECT_LE(resident, MK_SCENERY_SLOTS);
        const std::string name = std::string(dir) + "\\LEVEL.DAT";
        const Bytes* dat = nullptr;
        for (const Archive_File& f : files)
            if (f.name == name) dat = &f.data;
        ASSERT_NE(dat, nullptr);
        const size_t slot0 = Get_U32(*dat, 0), slot1 = Get_U32(*dat, 4);
        const bool circuit = dir[3] >= '1' && dir[3] <= '7';
        for (int b = 0; b < blocks; b++) {
            const size_t at = slot0 + Get_U32(*dat, slot0 + 4 * b);
            // Decoded as the game does, into its buffer: a stream that did not fit would end
            // in a fatal error.
            Bytes block(MK_BLOCK_BYTES);
            if (circuit) {
                DecompressState d;
                Decompress_Start(&d, (u8*)dat->data() + at, (i32)(dat->size() - at), block.data(),
                                 MK_BLOCK_BYTES, MK_BLOCK_BYTES, "block");
                Decompress(&d);
                EXPECT_EQ(d.flags, -1) << b;
            } else {
                block.assign(dat->begin() + at, dat->end());
            }
            EXPECT_LE(Get_U32(block, 0), (uint32_t)MK_BLOCK_OBJECTS) << b;
        }
        if (!circuit) continue;
        // Every strip's block bytes name a block of the table or none.
        const uint32_t strips = Get_U32(*dat, slot1);
        size_t s = slot1 + 4;
        for (uint32_t i = 0; i < strips; i++) {
            const int width = (*dat)[s + 1];
            for (int byte : {32, 34}) {
                const int8_t named = (int8_t)(*dat)[s + byte];
                EXPECT_LT(named, blocks) << "strip " << i;
            }
            s += 36 + 14 * (size_t)width;
        }
    }
    EXPECT_EQ(lines, 11);
}

// A grid on every strip of a circuit leaves no strip for the markers: the generator refuses the
// layout.
TEST(MkdataScenery, AGridThatLeavesNoStripsForTheMarkersIsRefused) {
    Mk_Track track = Mk_Circuit(2);
    std::vector<int> grid;
    for (int k = 0; k < track.main_strips; k++)
        grid.push_back(k);
    const Mk_Scenery_Textures t = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes slot0;
    Mk_Scenery_Stats stats;
    const std::string e = Mk_Circuit_Scenery(2, &track, grid, t, {}, 1, 1, &slot0, &stats);
    EXPECT_EQ(e, "the grid leaves no strips for the markers");
}

} // namespace
