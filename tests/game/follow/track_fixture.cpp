/*
 * Builds level data files in memory and loads them through the game's own set-up, so that follow
 * tests run on tables laid out as the game reads them. A track passes through the slot builder and
 * the level file writer into level_data_buffer, then Init_Level_Data and Init_Track_Follow_Data
 * run in that order. The result stays in globals, so Follow_At needs a load before it.
 */
#include "tests/game/follow/track_fixture.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/manifest.h"
#include "tools/mkdata/race_levels.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

// Neighbouring strips share a row, computed twice from the same k, so their edges meet exactly.
// Only the links close the ring: of 4 strips, strip 3 leads to strip 0 though z falls from 4000 to
// 0.
Mk_Track Straight_Track(int strips, int width, bool sloped) {
    auto row = [&](int k) {
        std::vector<Mk_Vertex> r;
        for (int c = 0; c <= width; c++)
            r.push_back({1000 * c, sloped ? Straight_Height(1000 * c, 1000 * k) : 0, 1000 * k});
        return r;
    };
    Mk_Track t;
    for (int k = 0; k < strips; k++) {
        Mk_Strip s;
        s.row0 = row(k);
        s.row1 = row(k + 1);
        s.next = k == strips - 1 ? 0 : k + 1;
        s.prev = k == 0 ? strips - 1 : k - 1;
        t.strips.push_back(s);
    }
    t.main_strips = strips;
    return t;
}

Bytes Track_Dat(const Bytes& slot1, const Bytes& slot2) {
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    slots[1] = slot1;
    slots[2] = slot2;
    return Level_Data_File(slots);
}

// Built once and kept. A name is 4 characters plus the 10 of "\LEVEL.DAT", its fourth character
// the level as a hex digit; an unknown level gives empty bytes.
const Bytes& Generated_Dat(int level) {
    static std::map<int, Bytes> dats;
    if (dats.empty()) {
        std::vector<Archive_File> files;
        Manifest m;
        EXPECT_EQ(Race_Levels(&files, &m), "");
        for (const Archive_File& f : files)
            if (f.name.size() == 14 && f.name.substr(4) == "\\LEVEL.DAT")
                dats[std::stoi(f.name.substr(3, 1), nullptr, 16)] = f.data;
    }
    return dats[level];
}

void Load_Level_Dat(int level, const Bytes& dat) {
    ASSERT_LE(dat.size(), sizeof level_data_buffer);
    std::memcpy(level_data_buffer, dat.data(), dat.size());
    fi_levdat.ptr = level_data_buffer;
    fi_levdat.length = (u32)dat.size();
    current_level = level;
    Init_Level_Data();
}

void Load_Track_Dat(int level, const Bytes& dat) {
    Load_Level_Dat(level, dat);
    Init_Track_Follow_Data();
}

void Load_Track(int level, const Mk_Track& track) {
    Bytes s1, s2;
    ASSERT_EQ(Mk_Track_Slots(track, &s1, &s2), "");
    Load_Track_Dat(level, Track_Dat(s1, s2));
}

Follow_Data Follow_At(u32 strip, i32 column) {
    Follow_Data fd = {};
    SVector angles = {};
    fd.strip = strip;
    fd.column = (i8)column;
    // Fills in the position from strip and column, which the two calls below then work from.
    Map_Orientation(&fd, &fd.position, &angles);
    Track_Follow(&fd);
    Map_Height(&fd);
    return fd;
}
