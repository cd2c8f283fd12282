// Level 0's menu pictures and board as the generator writes them.
#include "tools/mkdata/boot_set.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>

namespace {

// The first four 16-bit fields of a sprite record: its corner in the texture pages, then its width
// and height in texels.
struct Rect {
    int tx, ty, tw, th;
};

// The result refers into the caller's vector, so that vector must outlive it. A missing name
// records a failure and yields an empty static buffer, since a local one would be gone on return.
const Bytes& file(const std::vector<Archive_File>& files, const std::string& name) {
    for (const Archive_File& f : files)
        if (f.name == name) return f.data;
    static const Bytes none;
    ADD_FAILURE() << "no " << name;
    return none;
}

// After the 4-byte count come 24-byte records with a zero-terminated name at byte 14, so record 2
// starts at 52 and its name at 66. If a name occurs twice, the later record replaces the earlier.
std::map<std::string, Rect> sprite_rects(const Bytes& spr) {
    std::map<std::string, Rect> out;
    uint32_t n = Get_U32(spr, 0);
    for (uint32_t i = 0; i < n; i++) {
        size_t at = 4 + 24 * i;
        std::string name((const char*)spr.data() + at + 14);
        out[name] = {(int)Get_U16(spr, at), (int)Get_U16(spr, at + 2), (int)Get_U16(spr, at + 4),
                     (int)Get_U16(spr, at + 6)};
    }
    return out;
}

TEST(MenuArt, EverySpriteTheMenusLookUpIsThereWithItsPressedForm) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Boot_Set(&files, &m), "");
    std::map<std::string, Rect> sprites = sprite_rects(file(files, "LEV0\\LEVEL.SPR"));
    const char* pairs[][2] = {
        {"RACETYPE", "RACTYPEP"}, {"CAR", "CARP"},   {"TRACK", "TRACKP"},
        {"CARD", "CARDP"},        {"LINK", "LINKP"}, {"INFO", "INFOP"},
        {"CONFIG", "CONFIGP"},    {"GO", "GOP"},     {"LASTTRCK", "LASTTRKP"},
        {"PLAY", "PLAYP"},        {"STOP", "STOPP"}, {"NEXTTRCK", "NEXTTRKP"},
    };
    for (auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        // Both names must be present before the lookups below, because operator[] on a map would
        // quietly insert an all-zero rectangle for a missing one.
        ASSERT_TRUE(sprites.count(p[0]) && sprites.count(p[1]));
        const Rect &a = sprites[p[0]], &b = sprites[p[1]];
        EXPECT_EQ(a.tw, b.tw);
        EXPECT_EQ(a.th, b.th);
        // One shared coordinate is fine, but if both matched, pressing the item would show the
        // same texels.
        EXPECT_FALSE(a.tx == b.tx && a.ty == b.ty);
    }
    for (const char* name :
         {"KX2L1",    "KX2L2",    "REDCROSS", "RING",     "RINGS",   "CARD_ERR", "CARD_YN",
          "CARDTICK", "CARDCROS", "SMALRING", "CAMCORDR", "ILOAD",   "LOADBAR",  "PINEHILL",
          "CHALKCAN", "BLAKSAIL", "ULTDEST",  "CAPRIO",   "LIBCITY", "MOTRPLEX", "COLOSEUM",
          "THEPIT",   "REDPIKE",  "DETHBOWL", "HELMET",   "FONT",    "FONT2",    "FONT3",
          "CFONT",    "CFONT2",   "CFONT2A"})
        EXPECT_TRUE(sprites.count(name)) << name;
    // The logo's halves meet at page x 256: the left one is a whole page wide.
    EXPECT_EQ(sprites["KX2L1"].tw, 256);
    EXPECT_EQ(sprites["KX2L1"].tw + sprites["KX2L2"].tw, 320);
    // The title's rings are larger than the icons they surround; the dialogs' ring stands on
    // its answer's corner and frames it.
    EXPECT_GT(sprites["RING"].tw, sprites["RACETYPE"].tw);
    EXPECT_GT(sprites["RINGS"].tw, sprites["LINK"].tw);
    EXPECT_EQ(sprites["SMALRING"].tw, sprites["CARDTICK"].tw);
    EXPECT_EQ(sprites["SMALRING"].th, sprites["CARDTICK"].th);
}

// Depth 263 less the limit of 120 leaves 143 for a point's distance from the x axis. A corner at y
// = 128 may thus have z = 63 (distance 142.7) but not z = 64 (143.1).
TEST(MenuArt, TheBoardStaysDeeperThan120AtEveryTilt) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Boot_Set(&files, &m), "");
    const Bytes& dat = file(files, "LEV0\\LEVEL.DAT");
    // The 32-bit offset in slot 21 of the level file leads to the shape. The offset at byte 32 of
    // the shape counts from the shape's own start, not from the file's.
    size_t shape = Get_U32(dat, 21 * 4);
    size_t points = shape + Get_U32(dat, shape + 32);
    int n = (int)Get_U16(dat, shape + 10);
    ASSERT_GE(n, 8) << "a board with depth";
    // The x and y ranges start at 0 and so always take in the origin. The z range starts beyond
    // any 16-bit value, so only real points set it.
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_z = 1 << 20, max_z = -(1 << 20);
    for (int i = 0; i < n; i++) {
        // The cast restores the sign: -160 is stored as 65376 and would otherwise stretch the
        // range.
        int x = (int16_t)Get_U16(dat, points + 8 * i),
            y = (int16_t)Get_U16(dat, points + 8 * i + 2);
        int z = (int16_t)Get_U16(dat, points + 8 * i + 4);
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        min_z = std::min(min_z, z), max_z = std::max(max_z, z);
        // Turned about its x axis at depth 263, a point comes no nearer than 263 - |(y, z)|.
        EXPECT_GT(263 - std::sqrt((double)y * y + (double)z * z), 120.0) << "point " << i;
    }
    EXPECT_EQ(max_x - min_x, 320);
    EXPECT_EQ(max_y - min_y, 256);
    // Behind the page plane (z = -23) and with some thickness.
    EXPECT_GT(min_z, -23);
    EXPECT_GT(max_z - min_z, 0);
}

} // namespace
