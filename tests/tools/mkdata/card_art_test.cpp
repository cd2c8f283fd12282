// The file manager's pictures as the generator writes them, in both front-end sprite files.
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/card_art.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Reads the 32-bit count, then one name per 24-byte record; record 1 has its name at 4 + 24 + 14 =
// 42. Each name must end in a zero byte, and repeated names merge into one.
std::set<std::string> sprite_names(const Bytes& spr) {
    std::set<std::string> out;
    uint32_t n = Get_U32(spr, 0);
    for (uint32_t i = 0; i < n; i++)
        out.insert(std::string((const char*)spr.data() + 4 + 24 * i + 14));
    return out;
}

TEST(CardArt, TheCardPageAndItsDialogsFindTheirSpritesOnBothFrontEndLevels) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Boot_Set(&files, &m), "");
    for (const char* level : {"LEV0\\LEVEL.SPR", "LEVF\\LEVEL.SPR"}) {
        SCOPED_TRACE(level);
        const Archive_File* spr = nullptr;
        for (const Archive_File& f : files)
            if (f.name == level) spr = &f;
        ASSERT_NE(spr, nullptr);
        std::set<std::string> names = sprite_names(spr->data);
        for (const char* name :
             {"HELMET", "MEMLOAD", "MEMLOADP", "MEMSAVE", "MEMSAVEP", "MEMDEL", "MEMDELP",
              "IMEMCARD", "RINGS", "CARD_ERR", "CARD_YN", "CARDTICK", "CARDCROS", "TICK2",
              "BACKSPCE", "SMALRING", "CARDTEXT", "CARDCURS"})
            EXPECT_TRUE(names.count(name)) << name;
        // The block quads take the helmet's texels to u + 16 and v + 16 as bytes: no wrap.
        for (uint32_t i = 0; i < Get_U32(spr->data, 0); i++) {
            const size_t at = 4 + 24 * i;
            if (std::string((const char*)spr->data.data() + at + 14) != "HELMET") continue;
            EXPECT_LE(Get_U16(spr->data, at), 255 - 16);
            EXPECT_LE(Get_U16(spr->data, at + 2) % 256, 255 - 16);
        }
    }
}

// Keyed sprites leave out texels whose low nibble is 0: every letter must keep some ink.
TEST(CardArt, EveryLetterOfTheGridShowsInItsCellWhenKeyed) {
    std::vector<Texture_Image> images;
    std::vector<Menu_Sprite> sprites;
    Card_Art(Palette_Standard(), &images, &sprites);
    const Texture_Image* grid = nullptr;
    const Texture_Image* helmet = nullptr;
    for (const Texture_Image& t : images) {
        if (t.name == "CARDTEXT") grid = &t;
        if (t.name == "HELMET") helmet = &t;
    }
    ASSERT_NE(grid, nullptr);
    // The exact size is asserted because the loops below index the pixels from it: 13 cells of 8
    // across and 2 rows of 9 down.
    ASSERT_EQ(grid->w, 13 * 8);
    ASSERT_EQ(grid->h, 2 * 9);
    // Letter k sits in column k % 13 of row k / 13. O is k = 14, so its cell starts at x = 8, y =
    // 9, which is pixel 9 * 104 + 8 = 944.
    for (int k = 0; k < 26; k++) {
        int shown = 0;
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 8; x++)
                shown += (grid->pixels[(size_t)(9 * (k / 13) + y) * grid->w + 8 * (k % 13) + x] &
                          15) != 0;
        // At least five texels must show. A texel of 0x30 does not count, while 0x31 does.
        EXPECT_GT(shown, 4) << (char)('A' + k);
    }
    // The block icon shows 16 x 16 texels.
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(helmet->w, 16);
    EXPECT_EQ(helmet->h, 16);
}

} // namespace
