/*
 * Builds the race levels in memory and checks them by following the same offsets a reader of the
 * files would. Each LEVEL.DAT opens with a table of 32-bit offsets, one per slot; a slot leads to
 * a count, a sprite list or a shape, and a shape's own offsets count from its start. The first
 * test covers the presence of files, the slot table and the circuits' strip counts, the second the
 * contents of the sprite and sky slots. Both build their own set, so neither depends on the other.
 */
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/race_levels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Mkdata, RaceLevelsHoldEveryFileTheLevelLoaderOpens) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Race_Levels(&files, &m), "");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].name, "LEV5\\LEVEL.TX0"); // the short test circuit comes first
    // Gives a pointer into `files`, or null when the name is absent, so a missing file can be
    // reported by name.
    auto find = [&](const std::string& name) -> const Archive_File* {
        for (const Archive_File& f : files)
            if (f.name == name) return &f;
        return nullptr;
    };
    for (const char* dir : {"LEV1", "LEV2", "LEV3", "LEV4", "LEV5", "LEV6", "LEV7", "LEV8", "LEV9",
                            "LEVA", "LEVB"}) {
        for (const char* file : {"LEVEL.TX0", "LEVEL.PAL", "LEVEL.CLT", "LEVEL.DAT"})
            EXPECT_NE(find(std::string(dir) + "\\" + file), nullptr) << dir << " " << file;
        const Archive_File* dat = find(std::string(dir) + "\\LEVEL.DAT");
        ASSERT_NE(dat, nullptr);
        EXPECT_EQ(find(std::string(dir) + "\\LEVEL.PAL")->data.size(), 1024u);
        // The offset must be strictly below the file's size, so that at least one byte exists
        // where the slot points.
        for (int slot = 0; slot < MK_LEVEL_SLOTS; slot++)
            EXPECT_LT(Get_U32(dat->data, (size_t)slot * 4), dat->data.size()) << dir << slot;
    }
    // The circuits' main lines, counted in the first word of slot 1.
    for (int level = 1; level <= 7; level++) {
        std::string name = "LEV" + std::to_string(level) + "\\LEVEL.DAT";
        const Bytes& dat = find(name)->data;
        // Two steps: the word at byte 4 is slot 1's offset, and the word found there is the strip
        // count.
        EXPECT_EQ(Get_U32(dat, Get_U32(dat, 4)), (uint32_t)MK_CIRCUIT_STRIPS[level]) << level;
    }
}

// Every race level names the sun, flare and flag sprites in slot 3 and holds a sky of eight
// pieces in slots 7..14: one group of 48 four-point textured faces each, linked at the back.
TEST(Mkdata, RaceLevelsHoldTheSkyAndTheFlareAndFlagSprites) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Race_Levels(&files, &m), "");
    int levels = 0;
    for (const Archive_File& f : files) {
        // The length test has to come first, because substr(4) throws on a name shorter than 4
        // characters. LEVF is skipped as it is not one of the race levels.
        if (f.name.size() < 9 || f.name.substr(4) != "\\LEVEL.DAT" || f.name == "LEVF\\LEVEL.DAT")
            continue;
        SCOPED_TRACE(f.name);
        levels++;
        const Bytes& dat = f.data;
        const size_t sprites = Get_U32(dat, 3 * 4);
        std::set<std::string> names;
        // Names lie 14 bytes into 24-byte records behind the count, so the second one is at
        // sprites + 42. The set drops repeats, which means the checks below prove presence and not
        // uniqueness.
        for (uint32_t i = 0; i < Get_U32(dat, sprites); i++)
            names.insert((const char*)&dat[sprites + 4 + 24 * i + 14]);
        for (const char* n :
             {"SUN", "FLARE_0", "FLARE_1", "FLARE_2", "FLARE_3", "FLARE_4", "RACE", "OVER"})
            EXPECT_EQ(names.count(n), 1u) << n;
        for (int slot = 7; slot <= 14; slot++) {
            const size_t shape = Get_U32(dat, (size_t)slot * 4);
            EXPECT_EQ(Get_U16(dat, shape + 8), 0u) << slot; // depth displacement
            // The group's 4-byte header starts here: the face count in its first two bytes, then
            // the face type.
            const size_t group = shape + Get_U32(dat, shape + 40);
            EXPECT_EQ(Get_U16(dat, group), 48u) << slot;
            EXPECT_EQ(dat[group + 2], 12) << slot;
        }
    }
    // Without this count the test would pass even if the name filter let nothing through. LEV1 to
    // LEV9, LEVA and LEVB make 11.
    EXPECT_EQ(levels, 11);
}

} // namespace
