// The option pages' pictures: every sprite the configuration, volume and name pages look up,
// and the letter grid drawn cell for cell where the name page's cursor frames it.
#include "game/frontend/name.h"
#include "tools/mkdata/fonts.h"
#include "tools/mkdata/options_art.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Options_Art fills two lists: images with pixels, and sprites that refer to an image by name. The
// test joins them first, because pages look up the sprite's name and not the image's.
TEST(OptionsArt, EveryOptionPageSpriteIsThereAndPressedFormsMatchTheirIcons) {
    const Palette pal = Palette_Standard();
    std::vector<Texture_Image> images;
    std::vector<Menu_Sprite> sprites;
    ASSERT_EQ(Options_Art(pal, &images, &sprites), "");
    // The pointers lead into `images`, which must not grow while the map is in use. A sprite whose
    // image does not exist gets no entry, so it fails the lookups below just like a missing
    // sprite.
    std::map<std::string, const Texture_Image*> by_name;
    for (const Menu_Sprite& s : sprites)
        for (const Texture_Image& t : images)
            if (t.name == s.image) by_name[s.name] = &t;
    for (const char* name : {"ICONFIG", "ICONTROL", "IVOLUME", "SFXVOL", "NOTCH", "SPEAKER",
                             "SPEAKERD", "LARROWA", "ARROW", "CURSOR", "LETTERS", "ICHAMP"})
        EXPECT_TRUE(by_name.count(name)) << name;
    const char* pairs[][2] = {{"PADCONFG", "PADCNFGP"},
                              {"SOUNDVOL", "SOUNDVLP"},
                              {"CNTRSCRN", "CNTRSCNP"},
                              {"KEYBOARD", "KEYBOARP"},
                              {"JOYSTICK", "JOYSTICP"}};
    for (auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        // Needed before the dereferences below, since operator[] on a missing name would insert a
        // null pointer.
        ASSERT_TRUE(by_name.count(p[0]) && by_name.count(p[1]));
        EXPECT_EQ(by_name[p[0]]->w, by_name[p[1]]->w);
        EXPECT_EQ(by_name[p[0]]->h, by_name[p[1]]->h);
        // Equal sizes keep the icon in place when it is pressed; different pixels make the press
        // visible.
        EXPECT_NE(by_name[p[0]]->pixels, by_name[p[1]]->pixels);
    }
    for (const Texture_Image& t : images)
        EXPECT_EQ(t.w % 2, 0) << t.name;
}

TEST(OptionsArt, TheLetterGridHoldsTheNamePagesCharactersInTheCursorsCells) {
    const Palette pal = Palette_Standard();
    std::vector<Texture_Image> images;
    std::vector<Menu_Sprite> sprites;
    ASSERT_EQ(Options_Art(pal, &images, &sprites), "");
    const Texture_Image *grid = nullptr, *cursor = nullptr;
    for (const Texture_Image& t : images) {
        if (t.name == "LETTERS") grid = &t;
        if (t.name == "CURSOR") cursor = &t;
    }
    ASSERT_TRUE(grid && cursor);
    // The cursor at (48 + 16c, 123 + 17r) frames cell (c, r) of the grid at (32, 120).
    EXPECT_EQ(cursor->w, 16);
    EXPECT_EQ(cursor->h, 17);
    // These two fix the cell origin inside the picture at (16, 3). The grid must then be at least
    // 16 + 14 * 16 = 240 wide and 3 + 5 * 17 = 88 high to hold its cells.
    EXPECT_EQ(LETTER_CELL_X + 32, 48);
    EXPECT_EQ(LETTER_CELL_Y + 120, 123);
    ASSERT_GE(grid->w, LETTER_CELL_X + 14 * 16);
    ASSERT_GE(grid->h, LETTER_CELL_Y + 5 * 17);
    // Pixels are palette indexes, so white is looked up once as an index and compared for
    // equality.
    const int white = Palette_Nearest(pal, 248, 248, 248, true);
    for (int r = 0; r < NAME_GRID_ROWS; r++)
        for (int c = 0; c < NAME_GRID_COLUMNS; c++) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            // `name_grid` is what the name page acts on and `letter_rows` is what the picture
            // shows. They must agree cell by cell, or the cursor would pick another character than
            // the one it frames. The delete and end cells hold codes, drawn as the glyphs 0x7F and
            // 0x01.
            i16 cell = name_grid[r][c];
            char drawn = letter_rows[r][c];
            EXPECT_EQ(drawn, cell == NAME_CELL_DELETE ? '\x7F'
                             : cell == NAME_CELL_END  ? '\x01'
                                                      : (char)cell);
            // A space has no ink and would fail the `inked` check; negative codes are not compared
            // by texel either.
            if (cell < 0 || cell == ' ') continue;
            // The glyph alone, where the cell draws it; every texel inside the frame agrees.
            Bytes glyph((size_t)16 * 17, 0);
            Font_Print(glyph, 16, 17, LETTER_INSET_X, LETTER_INSET_Y, 1, std::string(1, drawn), 1);
            // Top left texel of the cell: row 1, column 2 starts at (16 + 32, 3 + 17) = (48, 20).
            int x0 = LETTER_CELL_X + 16 * c, y0 = LETTER_CELL_Y + 17 * r, differ = 0, inked = 0;
            // Leaves out the cell's outermost rows and columns, where the cursor's frame lies, and
            // compares the 14 by 15 texels within.
            for (int v = 1; v < 16; v++)
                for (int u = 1; u < 15; u++) {
                    bool in_glyph = glyph[(size_t)v * 16 + u] != 0;
                    bool white_here = grid->pixels[(size_t)(y0 + v) * grid->w + x0 + u] == white;
                    // Counts missing ink and stray white alike. A blank glyph over a blank cell
                    // would also give 0, which is why the ink is counted separately.
                    differ += in_glyph != white_here;
                    inked += in_glyph;
                }
            EXPECT_GT(inked, 0);
            EXPECT_EQ(differ, 0);
        }
}

} // namespace
