/*
 * Runs the generator's builders on small inputs and compares the bytes they produce with sizes and
 * offsets worked out by hand. The builders hand back an error text, empty on success, and fill
 * their result through a pointer, so a test asserts on the text before it reads the result.
 * Shapes, archive, compression, fonts and textures are tested separately, each test making its own
 * input. The last test runs the whole generator twice and compares the written files.
 */
#include "tools/mkdata/archive.h"
#include "tools/mkdata/fonts.h"
#include "tools/mkdata/lzss.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/textures.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty result and no error, so callers have to check the
// size themselves.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(Mkdata, ShapeSizesCountPacketsAndTheClosingHeader) {
    Shape_Desc s;
    s.points = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
    Shape_Group quads{FAMILY_4PT_TEXT * 4, {Shape_Face{}, Shape_Face{}}};
    // Only the second quad gets a fourth index of 3, which lets the test find that record by its
    // contents.
    quads.faces[1].index[3] = 3;
    Shape_Group tri{FAMILY_3PT_FLAT * 4, {Shape_Face{}}};
    s.groups = {quads, tri};
    Bytes out;
    ASSERT_EQ(Shape_Build(s, 1, 1, &out), "");
    // Packet bytes: 40 for each textured quad and 20 for the flat triangle, 100 in all.
    EXPECT_EQ(Get_U16(out, SHAPE_PRIM_SIZE), 2u * 40 + 20);
    // Each group is a 4-byte header and its records, and a 4-byte closing header ends the list: 44
    // + 20 + 4 = 68.
    EXPECT_EQ(Get_U16(out, SHAPE_POLY_SIZE), (4u + 2 * 20) + (4 + 16) + 4);
    // The farthest corner, (100, 100, 0), is 141.42 from the origin, and the radius is rounded up
    // so that the sphere still holds it.
    EXPECT_EQ(Get_U16(out, 0), 142u) << "bounding sphere";
    EXPECT_EQ(Get_U16(out, 14), 3u);
    EXPECT_EQ(Get_U16(out, 16), 1u);
    EXPECT_EQ(Get_U16(out, 18), 2u);
    EXPECT_EQ(Get_U16(out, 28), 2u);
    size_t polys = Get_U32(out, 40);
    // The 44-byte shape header and four points of 8 bytes put the face list at 76.
    EXPECT_EQ(polys, 44u + 4 * 8);
    EXPECT_EQ(out.size(), polys + Get_U16(out, SHAPE_POLY_SIZE));
    EXPECT_EQ(out[polys + 2], 12);          // face type
    EXPECT_EQ(out[polys + 3], 20);          // record size
    EXPECT_EQ(out[polys + 4 + 7], 0x2C);    // the code of the first quad
    // Past the group header (4) and the first record (20), the indices start at byte 12 of the
    // record, so the fourth is at 12 + 3 * 2 = 18.
    EXPECT_EQ(out[polys + 4 + 20 + 18], 3); // its fourth index
    // The last byte is the closing header's record size, and a size of 0 is what stops a reader of
    // the list.
    EXPECT_EQ(out[out.size() - 1], 0);

    // With four points the highest valid index is 3, so 4 is the first one refused.
    s.groups[1].faces[0].index[2] = 4;
    EXPECT_EQ(Shape_Build(s, 1, 1, &out), "face index out of range");
    // The bad index is still in place, so this also shows that the flags are checked before the
    // faces.
    s.flags = 1;
    EXPECT_EQ(Shape_Build(s, 1, 1, &out), "shape flag bit 0 must be clear");
}

// Where each face type keeps its fields, as its drawers read them.
TEST(Mkdata, FaceRecordsOfEveryType) {
    // Types first to last share one layout. size is the record's bytes, packet the bytes its
    // drawing packet takes, and the rest are byte offsets within the record.
    struct Layout {
        int first, last, size, packet, i0, texture, normal; // -1: not in the record
    };
    const Layout layouts[] = {
        {0, 3, 16, 20, 8, -1, -1},    {4, 7, 16, 24, 8, -1, -1},    {8, 11, 20, 32, 12, 8, 2},
        {12, 15, 20, 40, 12, 8, 2},   {16, 16, 24, 28, 16, -1, -1}, {17, 17, 20, 28, 8, -1, -1},
        {18, 18, 24, 28, 16, -1, -1}, {19, 19, 20, 28, 8, -1, -1},  {20, 20, 28, 36, 20, -1, -1},
        {21, 21, 24, 36, 8, -1, -1},  {22, 22, 28, 36, 20, -1, -1}, {23, 23, 24, 36, 8, -1, -1},
        {24, 24, 28, 40, 20, 16, -1}, {25, 25, 24, 40, 12, 8, 18},  {26, 26, 28, 40, 20, 16, -1},
        {27, 27, 24, 40, 12, 8, 18},  {28, 28, 32, 52, 24, 20, -1}, {29, 29, 28, 52, 12, 8, 20},
        {30, 30, 32, 52, 24, 20, -1}, {31, 31, 28, 52, 12, 8, 20},  {32, 43, 20, 40, 12, 8, -1},
    };
    for (const Layout& l : layouts)
        for (int type = l.first; type <= l.last; type++) {
            SCOPED_TRACE(type);
            Shape_Desc s;
            s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
            s.normals = {{0, 0, 4096}, {0, 4096, 0}};
            Shape_Face f;
            // Indices run from 1 to 4, and texture, clut and normal are not 0 either, so a field
            // left at zero cannot pass for a written one.
            for (int i = 0; i < 4; i++)
                f.index[i] = i + 1;
            f.texture = 2;
            f.clut = 5;
            f.normal = 1;
            s.groups = {{type, {f}}};
            Bytes out;
            ASSERT_EQ(Shape_Build(s, 3, 6, &out), "");
            // The record follows the 4-byte group header, so the byte just before it is the
            // header's record size.
            size_t rec = Get_U32(out, 40) + 4;
            EXPECT_EQ(out[rec - 1], l.size);
            EXPECT_EQ(Get_U16(out, SHAPE_PRIM_SIZE), (uint32_t)l.packet);
            EXPECT_EQ(Get_U16(out, SHAPE_POLY_SIZE), 4u + l.size + 4);
            EXPECT_EQ(Get_U16(out, rec + l.i0), 1u);
            // The third index is the last one that triangles and quads both have.
            EXPECT_EQ(Get_U16(out, rec + l.i0 + 4), 3u);
            if (l.texture >= 0) {
                EXPECT_EQ(Get_U16(out, rec + l.texture), 2u);
                EXPECT_EQ(Get_U16(out, rec + l.texture + 2), 5u);
            }
            // Odd types are the lit ones: type 9 must hold its normal index at byte 2, while for
            // type 8 that field is not checked.
            bool lit = type & 1;
            if (l.normal >= 0 && lit) {
                EXPECT_EQ(Get_U16(out, rec + l.normal), 1u);
            }
            bool pict_lit = (type >= 24 && type < 32) && lit;
            if (!pict_lit) {
                EXPECT_NE(out[rec + 7], 0) << "the code byte of the colour word";
            }
        }
}

TEST(Mkdata, ArchiveRules) {
    Bytes image;
    std::vector<Archive_File> files(ARCHIVE_MAX_FILES);
    for (size_t i = 0; i < files.size(); i++)
        files[i].name = "F" + std::to_string(i);
    ASSERT_EQ(Archive_Build(files, &image), "");
    EXPECT_EQ(image.size(), 6 * ARCHIVE_SECTOR) << "empty files after the directory's sectors";
    EXPECT_EQ(image[Archive_Entry_Offset(426)], 0) << "the end mark";
    files.push_back({"LAST", {}});
    EXPECT_NE(Archive_Build(files, &image), "");
    // The name has 18 characters and the entry's start sector sits at byte 18, which leaves no
    // room for a closing zero.
    EXPECT_NE(Archive_Build({{"LEV0\\COPYRIGH.BMPX", {}}}, &image), "");
    EXPECT_NE(Archive_Build({{"A", {}}, {"A", {}}}, &image), "");
    // The directory fills sectors 0 to 5 even for two files. A's 2049 bytes spill into a second
    // sector, so A starts at 6, B at 8, and the image ends after 9.
    ASSERT_EQ(Archive_Build({{"A", Bytes(2049, 1)}, {"B", Bytes(1, 2)}}, &image), "");
    EXPECT_EQ(Get_U16(image, 18), 6u);
    EXPECT_EQ(Get_U16(image, 24 + 18), 8u);
    EXPECT_EQ(image.size(), 9 * ARCHIVE_SECTOR);
}

TEST(Mkdata, LzssEncodesTheRunExampleAndWholeGroups) {
    // The length 127 in four bytes, then a flag byte whose one set bit marks the literal 0x5A. The
    // seven copies that complete the group of eight repeat 18 bytes each: 1 + 7 * 18 = 127.
    Bytes expected = {127, 0, 0, 0, 0x01, 0x5A};
    for (int i = 0; i < 7; i++)
        expected.insert(expected.end(), {0xFF, 0xFF});
    EXPECT_EQ(Lzss_Encode(Bytes(127, 0x5A)), expected);
    Bytes out;
    // Five distinct bytes cannot fill a group: three zero bytes of padding follow them.
    Bytes stream = Lzss_Encode({1, 2, 3, 4, 5});
    ASSERT_EQ(Lzss_Decode(stream, &out), "");
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(Lzss_Decode(Lzss_Encode({}), &out), "");
    EXPECT_TRUE(out.empty());
}

TEST(Mkdata, FontGlyphWidthsCountTheirLeadAndTheColumnPastThem) {
    Font_Atlas a;
    ASSERT_EQ(Font_Draw({ALPHABET_TABLE, 1, false, 0, 0, 0}, &a), "");
    const Font_Char_Record& i = a.table['i' - 32];
    const Font_Char_Record& m = a.table['M' - 32];
    const Font_Char_Record& e = a.table['e' - 32];
    // Without lead or shadow, a width is the ink's columns and one background column: 5 + 1 for M.
    EXPECT_EQ(m.width, 5 + 1);
    EXPECT_EQ(e.width, 4 + 1);
    EXPECT_EQ(i.width, 1 + 1);
    EXPECT_EQ(m.height, FONT_ROWS);
    EXPECT_EQ(a.w % 2, 0);
    EXPECT_EQ(a.pixels[m.y * a.w + m.x], FONT_GLYPH);
    Font_Atlas b;
    ASSERT_EQ(Font_Draw({ALPHABET_MENU, 2, true, 3, 2, 2}, &b), "");
    // Scale 2 makes the ink 10 columns wide; the shadow adds 1, the lead 2 and the background
    // column 1, giving 14.
    EXPECT_EQ(b.table['M' - 32].width, 5 * 2 + 1 + 2 + 1);
    EXPECT_EQ(b.table['M' - 32].height, 3 + FONT_ROWS * 2);
    // In front of every glyph of every font, its lead holds no ink (its shadow may reach into
    // it), and the last column its quad reaches (which a scaled-up quad shows in part) is
    // background, not the next glyph.
    const Font_Style styles[] = {{ALPHABET_MENU, 2, true, 0, 2, 2},
                                 {ALPHABET_MENU, 1, true, 2, 1, 2},
                                 {ALPHABET_TABLE, 1, false, 0, 0, 0}};
    for (const Font_Style& st : styles) {
        Font_Atlas f;
        ASSERT_EQ(Font_Draw(st, &f), "");
        for (int c = 0; c < FONT_CHAR_COUNT; c++) {
            const Font_Char_Record& g = f.table[c];
            for (int r = 0; r < g.height; r++) {
                const uint8_t* row = &f.pixels[(size_t)(g.y + r) * f.w + g.x];
                for (int col = 0; col < st.lead; col++)
                    ASSERT_NE(row[col], FONT_GLYPH) << "char " << c + 32 << " column " << col;
                // The width includes the background column, so it is the one at width - 1.
                ASSERT_EQ(row[g.width - 1], FONT_BACKGROUND) << "char " << c + 32 << " row " << r;
            }
        }
    }
}

TEST(Mkdata, TexturePackingAndFilesKeepTexturesWhole) {
    std::vector<Texture_Image> images;
    for (int i = 0; i < 5; i++) {
        Texture_Image t;
        t.name = "T" + std::to_string(i);
        t.w = 200;
        t.h = 100;
        t.pixels.assign(20000, (uint8_t)i);
        images.push_back(t);
    }
    // Two images of 100 rows fit in a 256-row page, so five need all three pages from page 3 on.
    ASSERT_EQ(Texture_Pack(images, 3, 3), "");
    EXPECT_EQ(images[0].y, 3 * 256);
    EXPECT_EQ(images[2].y, 4 * 256) << "a third would cross the page";
    std::vector<Bytes> files;
    ASSERT_EQ(Texture_Files(images, 50000, &files), "");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(Get_U32(files[0], 0), 5u);
    // The first file alone carries the count and five 16-byte records. With two textures of 20004
    // bytes it comes to 40092, and a third would pass the 50000 limit.
    EXPECT_EQ(files[0].size(), 4 + 5 * 16 + 2 * 20004u);
    EXPECT_EQ(files[2].size(), 20004u);
    // At 300 texels it is wider than a 256-texel page, so no position can hold it whole.
    images = {Texture_Image{"BIG", 300, 2, Bytes(600)}};
    EXPECT_NE(Texture_Pack(images, 0, 1), "");
}

TEST(Mkdata, WritesTheSameDataEveryTime) {
    // Folders of this process alone: other test runs may write their own at the same time.
    std::string base =
        testing::TempDir() + "arena_mkdata_" ARENA_VARIANT "_" + std::to_string(getpid());
    std::string a = base + "_a", b = base + "_b";
    ASSERT_EQ(Mkdata_Write_All(a), "");
    ASSERT_EQ(Mkdata_Write_All(b), "");
    Bytes one = read_file(a + "/DIRINFO");
    // Two unreadable files would compare equal as empty buffers, so the size is checked first.
    EXPECT_GT(one.size(), 100000u);
    EXPECT_EQ(one, read_file(b + "/DIRINFO"));
    EXPECT_EQ(read_file(a + "/MANIFEST.txt"), read_file(b + "/MANIFEST.txt"));
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

} // namespace
