/*
 * Builds sprite-info files in memory, publishes them through the loader, then checks what the
 * sprite calls write into a quad packet and a Sprite record. Publishing comes first, because setup
 * and search look names up in the published records. Expected numbers follow from the info fields:
 * the page from ty / 256, the texture row from ty % 256, the far corner from the size. The last
 * test feeds the loader damaged files, then ones that just fit.
 */
#include "engine/graphics/sprite.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

Sprite_Info info(const char* name, i16 tx, i16 ty, i16 tw, i16 th, i16 cx, i16 cy) {
    Sprite_Info s{};
    s.tx = tx, s.ty = ty, s.tw = tw, s.th = th, s.cx = cx, s.cy = cy;
    // strncpy pads a short name with zeros, but writes no terminator when the name fills the
    // field.
    std::strncpy(s.name, name, sizeof s.name);
    return s;
}

// A sprite-info file as it lies in a load buffer: the count, then the records.
struct Sprite_File {
    std::vector<i32> words;
    explicit Sprite_File(const std::vector<Sprite_Info>& records)
        : Sprite_File(records, (i32)records.size()) {}
    // Taking the count apart from the records lets a test state a count that disagrees with the
    // data.
    Sprite_File(const std::vector<Sprite_Info>& records, i32 count) {
        // Rounds the record bytes up to whole 32-bit words, so length() can include up to three
        // bytes of padding.
        words.resize(1 + (records.size() * sizeof(Sprite_Info) + 3) / 4);
        words[0] = count;
        // With no records words has just the count, so &words[1] would index past the end and
        // data() may be null.
        if (!records.empty())
            std::memcpy(&words[1], records.data(), records.size() * sizeof(Sprite_Info));
    }
    i32 length() const { return 4 + (i32)((words.size() - 1) * 4); }
    void publish() { Load_Sprite_Info(words.data(), length(), "LEV0\\LEVEL.SPR"); }
};

struct Corners {
    i32 x0, y0, x3, y3;
};
Corners corners(const PrimFT4& q) {
    return {q.x0, q.y0, q.x3, q.y3};
}

TEST(Sprite, SetupFillsQuadAndRecordFromTheInfo) {
    // BAR comes second, so the lookup has to step over a record that doesn't match. Its ty of 300
    // is page 1, row 44.
    Sprite_File file({info("OTHER", 0, 0, 4, 4, 0, 1), info("BAR", 16, 300, 32, 8, 7, 40)});
    file.publish();
    Sprite spr{};
    spr.x = 10, spr.y = 20;
    spr.colour = {128, 100, 90, 0};
    spr.transparency_on = 1, spr.transparency_type = 1;
    PrimFT4 q{};
    Setup_Sprite(&q, "BAR", &spr);
    EXPECT_EQ(q.code, 0x2E);
    // Page 1 in the low bits plus transparency type 1 shifted left by five: 1 + 0x20.
    EXPECT_EQ(q.tpage, 0x21);
    EXPECT_EQ(q.clut, 40);
    EXPECT_EQ(q.r0, 128);
    EXPECT_EQ(q.g0, 100);
    EXPECT_EQ(q.b0, 90);
    EXPECT_EQ(q.u0, 16);
    EXPECT_EQ(q.v0, 44);
    // The right edge is inclusive: 16 + 32 - 1 = 47. Likewise the bottom row is 44 + 8 - 1 = 51.
    EXPECT_EQ(q.u1, 47);
    EXPECT_EQ(q.v1, 44);
    EXPECT_EQ(q.u2, 16);
    EXPECT_EQ(q.v2, 51);
    EXPECT_EQ(q.u3, 47);
    EXPECT_EQ(q.v3, 51);
    Corners c = corners(q);
    // One is subtracted after scaling, not before: at scale 2 the right edge is 20 + 64 - 1 = 83,
    // at scale 1 it is 10 + 32 - 1 = 41.
    if (SCREEN_SCALE == 2) {
        EXPECT_EQ(c.x0, 20);
        EXPECT_EQ(c.y0, 40);
        EXPECT_EQ(c.x3, 83);
        EXPECT_EQ(c.y3, 55);
    } else {
        EXPECT_EQ(c.x0, 10);
        EXPECT_EQ(c.y0, 20);
        EXPECT_EQ(c.x3, 41);
        EXPECT_EQ(c.y3, 27);
    }
    EXPECT_EQ(q.x1, c.x3);
    EXPECT_EQ(q.y1, c.y0);
    EXPECT_EQ(q.x2, c.x0);
    EXPECT_EQ(q.y2, c.y3);
    EXPECT_EQ(spr.tpage, 0x21);
    EXPECT_EQ(spr.clut, 40);
    EXPECT_EQ(spr.u, 16);
    EXPECT_EQ(spr.v, 44);
    EXPECT_EQ(spr.tw, 32);
    EXPECT_EQ(spr.th, 8);
    EXPECT_EQ(spr.cx, 7);
    EXPECT_EQ(spr.cy, 40);
    EXPECT_EQ(spr.bit_depth, 0);
    // The caller's position stays unscaled in the record; the scale goes into the quad alone.
    EXPECT_EQ(spr.x, 10);
    EXPECT_EQ(spr.transparency_on, 1);

    Sprite keyed{};
    PrimFT4 k{};
    // A stale code shows that Setup_Sprite_T replaces the whole byte instead of setting bits in
    // it.
    k.code = 0x7F;
    Setup_Sprite_T(&k, "BAR", &keyed);
    EXPECT_EQ(k.code, 0x1C);
    EXPECT_EQ(k.tpage, 1);
}

TEST(Sprite, NullQuadFillsOnlyTheRecordAndTheFirstOfTwoNamesWins) {
    Sprite_File file({info("TWIN", 8, 0, 4, 4, 0, 3), info("TWIN", 100, 0, 4, 4, 0, 5)});
    file.publish();
    Sprite spr{};
    Setup_Sprite(nullptr, "TWIN", &spr);
    EXPECT_EQ(spr.u, 8);
    EXPECT_EQ(spr.clut, 3);
    EXPECT_EQ(Search_For_Sprite("TWIN"), g_sprite_info);
    // A prefix and a longer name both miss, so the match is on the whole name.
    EXPECT_EQ(Search_For_Sprite("TWI"), nullptr);
    EXPECT_EQ(Search_For_Sprite("TWINS"), nullptr);
}

TEST(Sprite, MissingNameGivesTheUnscaledPlaceholder) {
    Sprite_File file({info("FONT", 8, 8, 4, 4, 0, 3)});
    file.publish();
    Sprite spr{};
    spr.x = 50, spr.y = 60;
    spr.cx = 9;
    PrimFT4 q{};
    q.code = 0x55;
    q.r0 = 7;
    Setup_Sprite(&q, "NOSUCH", &spr);
    EXPECT_EQ(q.code, PRIM_FT4); // the placeholder leaves what Setup_Sprite set
    EXPECT_EQ(q.r0, 7);
    const i32 xy[8] = {q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
    const i32 uv[8] = {q.u0, q.v0, q.u1, q.v1, q.u2, q.v2, q.u3, q.v3};
    // x, y pairs in the order top left, top right, bottom left, bottom right. The far edge is 10,
    // not 9: the placeholder subtracts no one, and it ignores both spr.x and the scale.
    const i32 want[8] = {0, 0, 10, 0, 0, 10, 10, 10};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(xy[i], want[i]) << i;
        EXPECT_EQ(uv[i], want[i]) << i;
    }
    EXPECT_EQ(q.tpage, 0);
    EXPECT_EQ(q.clut, 0);
    EXPECT_EQ(spr.tw, 10);
    EXPECT_EQ(spr.th, 10);
    EXPECT_EQ(spr.u + spr.v + spr.cx + spr.cy + spr.tpage + spr.clut, 0);
    EXPECT_EQ(spr.x, 50);
}

TEST(Sprite, ModifyShowsPartOfTheSprite) {
    Sprite_File file({info("BAR", 16, 300, 32, 8, 0, 40)});
    file.publish();
    Sprite spr{};
    spr.x = 10, spr.y = 20;
    PrimFT4 q{};
    Setup_Sprite(&q, "BAR", &spr);
    const i32 S = SCREEN_SCALE;
    // The offset (4, 2) moves the texture start to (16 + 4, 44 + 2) = (20, 46), and the size (10,
    // 5) ends it at (30, 51) with no one subtracted. The screen corner stays at the sprite's
    // position.
    Modify_Sprite(&q, &spr, 4, 2, 10, 5);
    EXPECT_EQ(q.u0, 20);
    EXPECT_EQ(q.v0, 46);
    EXPECT_EQ(q.u3, 30);
    EXPECT_EQ(q.v3, 51);
    EXPECT_EQ(q.u1, 30);
    EXPECT_EQ(q.v2, 51);
    EXPECT_EQ(q.x0, S * 10);
    EXPECT_EQ(q.x1, S * 10 + S * 10);
    EXPECT_EQ(q.x3, q.x1);
    EXPECT_EQ(q.y2, S * 20 + S * 5);
    EXPECT_EQ(q.y1, S * 20);
    // Zero width folds the right edge onto the left one, in screen and texture alike.
    Modify_Sprite(&q, &spr, 0, 0, 0, 8);
    EXPECT_EQ(q.x1, q.x0);
    EXPECT_EQ(q.x3, q.x0);
    EXPECT_EQ(q.u1, q.u0);
}

TEST(Sprite, DamagedFilesAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        Sprite_Info record;
        i32 count;
        const char* message;
    };
    const char* f = "LEV0\\LEVEL.SPR: ";
    Sprite_Info unterminated = info("", 0, 0, 1, 1, 0, 0);
    std::memset(unterminated.name, 'A', sizeof unterminated.name);
    // Bounds just passed: 250 + 7 = 257 columns or rows in a page of 256, ty 8192 as page 32 of 0
    // to 31, and cy 64 after the last CLUT 63. The count 0x7FFFFFFF would overflow if multiplied
    // by the record size in 32 bits.
    const Case cases[] = {
        {info("A", 0, 0, 1, 1, 0, 0), 2, "sprite count exceeds the file"},
        {info("A", 0, 0, 1, 1, 0, 0), -1, "sprite count exceeds the file"},
        {info("A", 0, 0, 1, 1, 0, 0), 0x7FFFFFFF, "sprite count exceeds the file"},
        {unterminated, 1, "sprite 0: name not terminated"},
        {info("A", 250, 0, 7, 1, 0, 0), 1, "sprite 0: columns outside its page"},
        {info("A", -1, 0, 1, 1, 0, 0), 1, "sprite 0: columns outside its page"},
        {info("A", 0, 0, -1, 1, 0, 0), 1, "sprite 0: columns outside its page"},
        {info("A", 0, 8192, 1, 1, 0, 0), 1, "sprite 0: page outside the texture space"},
        {info("A", 0, -5, 1, 1, 0, 0), 1, "sprite 0: page outside the texture space"},
        {info("A", 0, 250, 1, 7, 0, 0), 1, "sprite 0: rows outside its page"},
        {info("A", 0, 0, 1, 1, 0, 64), 1, "sprite 0: CLUT outside the CLUT space"},
    };
    for (const Case& c : cases) {
        Sprite_File file({c.record}, c.count);
        EXPECT_FATAL(file.publish(), "Load_Sprite_Info", std::string(f) + c.message);
    }
    // Three bytes can't hold the four-byte count.
    i32 word = 0;
    EXPECT_FATAL(Load_Sprite_Info(&word, 3, "LEVF\\LEVEL.SPR"), "Load_Sprite_Info",
                 "LEVF\\LEVEL.SPR: shorter than its count");
    // Edges that fit: a full-page sprite at the last page, a name of nine characters.
    Sprite_File good({info("ABCDEFGHI", 0, 8191 - 255, 256, 256, 0, 63)});
    good.publish();
    EXPECT_EQ(num_spies, 1);
    EXPECT_NE(Search_For_Sprite("ABCDEFGHI"), nullptr);
    // A count of zero in a four-byte file is valid and replaces the earlier set with an empty one.
    Sprite_File empty({}, 0);
    empty.publish();
    EXPECT_EQ(num_spies, 0);
}

} // namespace
