/*
 * Checks how Print turns a string with % codes into stored characters, banks and textured quads.
 * Plain characters go to i_text and become one quad each in both buffers, while codes change the
 * attributes of the current bank; an attribute change after text has been stored opens another
 * bank that continues the line. Position, colour, font and offsets live in globals that carry over
 * from one Print to the next until Print_Reset, so each test builds its own Text_Screen. The last
 * tests cover the limits of the text buffer and the bank table, and the escaping of names.
 */
#include "engine/graphics/font.h"
#include "tests/engine/graphics/text_fixture.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>

namespace {

using namespace text_test;

// Positions are offsets from the screen centre, so a quad at depth 256 lies at CX + x, CY + y.
const i32 CX = SCREEN_WIDTH / 2, CY = SCREEN_HEIGHT / 2;

const Text_Bank& last_bank() {
    return i_info[current_bank];
}

TEST(Print, CodeTable) {
    struct Case {
        const char* text;
        const char* stored;
        // Compared for equality, so a code that sets a flag too many fails as well.
        i32 flags; // of the last bank
        // Stays 0 when codes come before any text, since they then alter the bank that is already
        // open.
        i32 banks; // banks opened by the string
        void (*check)(const Text_Bank&);
    };
    auto none = [](const Text_Bank&) {};
    // Digits after %V and %H pick an entry of value[], set in the loop below: %V3 prints -42, %H4
    // prints 255 as FF, and %V9%V0 prints 2 followed by 0. An unknown letter after a code is
    // swallowed with it, and the text goes on.
    const Case cases[] = {
        {"AB%%C", "AB%C", 0, 0, none},
        {"A%QB", "AB", 0, 0, none},
        {"A%qB", "AB", 0, 0, none},
        {"AB%", "AB", 0, 0, none},
        {"%V3", "-42", 0, 0, none},
        {"%H4", "FF", 0, 0, none},
        {"%H3", "FFFFFFD6", 0, 0, none},
        {"%V9%V0", "20", 0, 0, none},
        {"%JCX", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.justify, JUSTIFY_CENTRE); }},
        {"%JRX", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.justify, JUSTIFY_RIGHT); }},
        {"%JRX%JQY", "XY", 0, 1, [](const Text_Bank& b) { EXPECT_EQ(b.justify, JUSTIFY_RIGHT); }},
        {"%JR%JLX", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.justify, JUSTIFY_LEFT); }},
        {"%C255,128,0,X", "X", TEXT_COLOUR, 0,
         [](const Text_Bank& b) {
             EXPECT_EQ(b.col.r, 255);
             EXPECT_EQ(b.col.g, 128);
             EXPECT_EQ(b.col.b, 0);
         }},
        {"%A10,-20,256,X", "X", TEXT_POSITION | TEXT_DESTINATION, 0,
         [](const Text_Bank& b) {
             EXPECT_EQ(b.sx, 10);
             EXPECT_EQ(b.sy, -20);
             EXPECT_EQ(b.sz, 256);
             // %A gives one position for both start and destination, so the text has nowhere to
             // move; %P and %D in the next case set them apart.
             EXPECT_EQ(b.dx, 10);
             EXPECT_EQ(b.dz, 256);
         }},
        {"%P1,2,3,%D4,5,6,X", "X", TEXT_POSITION | TEXT_DESTINATION, 0,
         [](const Text_Bank& b) {
             EXPECT_EQ(b.sx + b.sy + b.sz, 6);
             EXPECT_EQ(b.dx, 4);
             EXPECT_EQ(b.dy, 5);
             EXPECT_EQ(b.dz, 6);
         }},
        {"%F2X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.font, 2); }},
        {"%RX", "X", TEXT_3D, 0, none},
        {"%SP10,X", "X", TEXT_MOVE_TIME, 0, [](const Text_Bank& b) { EXPECT_EQ(b.pos_rate, 10); }},
        {"%SP-5 X", "X", TEXT_MOVE_TIME, 0, [](const Text_Bank& b) { EXPECT_EQ(b.pos_rate, -5); }},
        {"%SS7,X", "X", TEXT_FADE_TIME, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_rate, 7); }},
        {"%SQX", "X", 0, 0, none},
        {"%T+X", "X", TEXT_FADE, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_mode, FADE_IN); }},
        {"%T-X", "X", TEXT_FADE, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_mode, FADE_OUT); }},
        {"%T/X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_mode, FADE_SOLID); }},
        {"%F3%T/X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_mode, FADE_OUT); }},
        {"%T+%T=X", "X", TEXT_FADE, 0,
         [](const Text_Bank& b) { EXPECT_EQ(b.fade_mode, FADE_NONE); }},
        {"%T?X", "X", 0, 0, none},
        {"%SP9,%ZPqX", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.pos_rate, 0); }},
        {"%SS9,%ZSqX", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_rate, 0); }},
        {"%ZQX", "X", 0, 0, none},
        {"AB%C0,0,0,CD", "ABCD", TEXT_COLOUR, 1, none},
        {"%R%JC%T/View Replay", "View Replay", TEXT_3D, 0, none},
        // A number ends after ten characters, without consuming the eleventh.
        {"%SS12345678901X", "1X", TEXT_FADE_TIME, 0,
         [](const Text_Bank& b) { EXPECT_EQ(b.fade_rate, (i16)1234567890); }},
        // Cut off by the end of the string: what was read applies, nothing past it is read.
        {"%C255,128,0", "", TEXT_COLOUR, 0, [](const Text_Bank& b) { EXPECT_EQ(b.col.g, 128); }},
        {"%C7", "", TEXT_COLOUR, 0, [](const Text_Bank& b) { EXPECT_EQ(b.col.r, 7); }},
        {"%SP12", "", TEXT_MOVE_TIME, 0, [](const Text_Bank& b) { EXPECT_EQ(b.pos_rate, 12); }},
        {"%SP", "", TEXT_MOVE_TIME, 0, none},
        {"%SS9,%ZS", "", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.fade_rate, 0); }},
        {"AB%F", "AB", 0, 1, none},
        {"%J", "", 0, 0, none},
        {"%T", "", 0, 0, none},
        {"%Z", "", 0, 0, none},
        {"%S", "", 0, 0, none},
        {"%V", "", 0, 0, none},
        {"%H", "", 0, 0, none},
        {"%A1,2", "", TEXT_POSITION | TEXT_DESTINATION, 0,
         [](const Text_Bank& b) { EXPECT_EQ(b.sz, 0); }},
        // Bad numbers, digits and characters print safely.
        {"%F9X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.font, 0); }},
        {"%F6X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.font, 0); }},
        {"%F-X", "X", 0, 0, [](const Text_Bank& b) { EXPECT_EQ(b.font, 0); }},
        {"%VxY%H:Z", "YZ", 0, 0, none},
        {"%C-,x99999999999,Q", "9,Q", TEXT_COLOUR, 0,
         [](const Text_Bank& b) {
             // A lone minus and the x both read as 0. The third number takes ten of the eleven
             // nines, which leaves "9,Q" to be printed.
             EXPECT_EQ(b.col.r + b.col.g, 0);
             EXPECT_EQ(b.col.b, 0xFF); // 9999999999 wrapped to 32 bits, low byte
         }},
        {"\x80\x01\x7F"
         "A",
         "  \x7F"
         "A",
         0, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text_Screen screen;
        value[3] = -42, value[4] = 255, value[9] = 2;
        // Banks are counted from here, so the check does not depend on which bank is open at the
        // start.
        i32 bank0 = current_bank;
        print_exact(0, c.text);
        EXPECT_EQ(screen.text(), c.stored);
        EXPECT_EQ(last_bank().flags, c.flags);
        EXPECT_EQ(current_bank - bank0, c.banks);
        c.check(last_bank());
    }
}

TEST(Print, CentredAndRightJustifiedTextMovesLeft) {
    struct Case {
        const char* text;
        i32 shift;
    };
    // AB is 7 + 5 = 12 wide: centring moves it left by half, right justification by all of it.
    const Case cases[] = {{"%JCAB", 6}, {"%JRAB", 12}, {"%JLAB", 0}, {"AB", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text_Screen screen;
        Print(0, c.text);
        EXPECT_EQ(i_info[0].sx, -c.shift);
        // The destination shifts along with the start; otherwise justified text would have a
        // distance left to move.
        EXPECT_EQ(i_info[0].dx, -c.shift);
        for (i32 b = 0; b < 2; b++)
            EXPECT_EQ(text_polys[b][0].x0, CX - c.shift);
    }
}

TEST(Print, QuadsOfOneCharacterInBothBuffers) {
    Text_Screen screen;
    Print_Locate(-20, 10, 256);
    Print(5, "AB");
    // 'A' of font 0: glyph at (1 + 2 * 33, 2) from the sprite origin (10, 20), 8 x 9.
    for (i32 b = 0; b < 2; b++) {
        const PrimFT4& a = text_polys[b][0];
        // The glyph starts at u = 10 + 67 = 77 and v = 20 + 2 = 22. Its right edge is width - 1 =
        // 7 further and its lower edge 9 further, giving 84 and 31; the screen corners use the
        // same 7 and 9.
        EXPECT_EQ(a.u0, 10 + 67);
        EXPECT_EQ(a.v0, 22);
        EXPECT_EQ(a.u1, 10 + 67 + 7);
        EXPECT_EQ(a.v1, 22);
        EXPECT_EQ(a.u2, 77);
        EXPECT_EQ(a.v2, 31);
        EXPECT_EQ(a.u3, 84);
        EXPECT_EQ(a.v3, 31);
        EXPECT_EQ(a.x0, CX - 20);
        EXPECT_EQ(a.x2, CX - 20);
        EXPECT_EQ(a.x1, CX - 13);
        EXPECT_EQ(a.x3, CX - 13);
        EXPECT_EQ(a.y0, CY + 10);
        EXPECT_EQ(a.y1, CY + 10);
        EXPECT_EQ(a.y2, CY + 19);
        EXPECT_EQ(a.code, PRIM_FT4_KEYED);
        EXPECT_EQ(a.tpage, 0);
        EXPECT_EQ(a.clut, 1);
        EXPECT_EQ(a.r0, i_info[0].col.r);
        // 'B' follows at the advance width - 1 + space width.
        EXPECT_EQ(text_polys[b][1].x0, CX - 13);
        EXPECT_EQ(text_polys[b][1].x1, CX - 8);
    }
    EXPECT_EQ(i_info[0].ot_offset, 5);
    // At twice the depth everything is half the size around the centre.
    Print_Reset();
    // The scale is 65536 / 512 = 128 in 1/256 units: -20 becomes -10, 10 becomes 5, and the height
    // 9 becomes 4.5, floored to 4.
    Print_Locate(-20, 10, 512);
    Print(0, "A");
    EXPECT_EQ(text_polys[0][0].x0, CX - 10);
    EXPECT_EQ(text_polys[0][0].x1, CX - 10 + 3); // (7 x 65536 / 512) >> 8 = 3.5, floored
    EXPECT_EQ(text_polys[0][0].y2, CY + 5 + 4);
}

TEST(Print, AttributeChangeOpensABankThatContinuesTheLine) {
    Text_Screen screen;
    Print_InkRGB(128, 128, 128);
    // The colour code arrives after two stored characters, so it opens bank 1. AB keeps the grey
    // ink, and CD starts at x = 12, where AB ended.
    Print(0, "AB%C0,0,0,CD");
    ASSERT_EQ(current_bank, 1);
    EXPECT_EQ(i_info[0].num_chars, 2);
    EXPECT_EQ(i_info[1].num_chars, 2);
    EXPECT_EQ(i_info[1].i_offset, 2);
    EXPECT_EQ(i_info[1].sx, 12);
    EXPECT_EQ(text_polys[0][2].x0, CX + 12);
    EXPECT_EQ(text_polys[0][2].r0, 0);
    EXPECT_EQ(text_polys[0][1].r0, 128);
    // A second Print without a locate goes on where the first ended.
    Print(0, "A");
    EXPECT_EQ(current_bank, 2);
    // C and D each advance 7 from x = 12, so this A lands at 26.
    EXPECT_EQ(text_polys[1][4].x0, CX + 12 + 7 + 7);
    // The result packs the index of the first character in the upper 16 bits and the index after
    // the last one in the lower: five characters were stored before, seven after. The lower half
    // is an end, not a count.
    EXPECT_EQ(Print(0, "AA"), 5 << 16 | 7);
    Print_Reset();
    EXPECT_EQ(Print(0, "A"), 0 << 16 | 1);
    EXPECT_EQ(current_bank, 0);
}

TEST(Print, FontsAndTheirDrawStyles) {
    Text_Screen screen;
    // Font 4 brings its own draw style, so the text is subtracted without any %T code.
    Print_Font(4);
    Print(0, "A");
    EXPECT_EQ(text_polys[0][0].code, 0x2E);
    EXPECT_EQ(text_polys[0][0].tpage, 2 | 0x40); // FONT2 (page 1 + 1 row) of CFONT2's page
    EXPECT_EQ(text_polys[0][0].clut, 5);
    Print_Font(1); // keeps the fade mode
    Print(0, "A");
    // Font 1 changes the glyphs and the CLUT but leaves the mode that font 4 set.
    EXPECT_EQ(i_info[current_bank].fade_mode, FADE_OUT);
    EXPECT_EQ(text_polys[0][1].code, 0x2E);
    EXPECT_EQ(text_polys[0][1].clut, 2);
    Print_Font(2); // FONT3: one more texel after every character
    // The explicit solid mode is needed to get back to keyed quads, because the mode would
    // otherwise carry over from font 4.
    Print(0, "%T/AA");
    // The glyph is 4 wide: one less for its advance, plus the font's space width of 1.
    EXPECT_EQ(text_polys[0][3].x0 - text_polys[0][2].x0, 4 - 1 + 1);
    EXPECT_EQ(text_polys[0][3].code, PRIM_FT4_KEYED);
    Print_Font(7); // no such font: the text stays in font 2
    Print(0, "A");
    EXPECT_EQ(i_info[current_bank].font, 2);
    // Duplicated fonts share the glyphs and take the new sprite's origin.
    EXPECT_EQ(font_offsets[3].u_offset, 10);
    EXPECT_EQ(font_offsets[3].tpage, 2);
    EXPECT_EQ(font_offsets[5].space_width, 0);
    EXPECT_EQ(font_offsets[2].space_width, 1);
    // The duplicate's glyph table must match byte for byte; only the offsets may differ.
    EXPECT_EQ(std::memcmp(font_tables[1], font_tables[4], FONT_CHARS * 4), 0);
}

TEST(Print, TooMuchTextIsRefusedBeforeTheBufferEnds) {
    {
        // Room for eight characters, the last of them kept for the terminating zero, so seven can
        // be printed.
        Text_Screen screen(64, 8);
        Print(0, "1234567"); // maxchars - 1 characters fit
        EXPECT_EQ(text_offset, 7);
        Print_Reset();
        EXPECT_FATAL(Print(0, "12345678"), "Print:", "TOO MUCH TEXT!");
        // The offset still counts the seven characters that fit, and the zero after them is
        // intact: the eighth was refused before it was written.
        EXPECT_EQ(text_offset, 7);
        EXPECT_EQ(i_text[7], 0);
    }
    {
        Text_Screen screen(64, 8);
        // Prints as 11 characters from a two-character code, so the limit has to hold for the
        // expanded digits and not just for the string passed in.
        value[0] = -1000000000;
        EXPECT_FATAL(Print(0, "%V0"), "Print:", "TOO MUCH TEXT!");
        EXPECT_EQ(i_text[7], 0);
    }
}

TEST(Print, TooManyBanksAreRefusedBeforeTheTableEnds) {
    // A table of two banks: A takes the first, and the colour change before B opens the second.
    Text_Screen screen(2);
    Print(0, "A%C1,1,1,B");
    EXPECT_EQ(current_bank, 1);
    // What lies behind the last bank in the heap must stay as it is.
    Text_Bank before;
    // Taken before the refused calls and compared afterwards, so a bank written first and refused
    // later would show up here.
    std::memcpy(&before, &i_info[2], sizeof before);
    EXPECT_FATAL(Print(0, "C"), "Text functions:", "OUT OF BANKS");
    // Setting a position after text needs a new bank too, so it meets the same limit as Print.
    EXPECT_FATAL(Print_Locate(0, 0, 256), "Text functions:", "OUT OF BANKS");
    EXPECT_EQ(current_bank, 1);
    EXPECT_EQ(std::memcmp(&before, &i_info[2], sizeof before), 0);
}

TEST(Print, EscapedNamesPrintAsTheyRead) {
    Text_Screen screen;
    char name[32];
    // The 14 characters contain two percent signs, each doubled, which makes 16; the terminating
    // zero is not counted.
    EXPECT_EQ(Escape_Print_Text(name, sizeof name, "50%V1 %C0,0,0,"), 16);
    char line[64];
    // snprintf halves the doubled signs of the format, so Print receives %R%JL%T/ as real codes,
    // while those in the name stay doubled.
    std::snprintf(line, sizeof line, "%%R%%JL%%T/%s", name);
    Print(0, line);
    EXPECT_EQ(screen.text(), "50%V1 %C0,0,0,");
    // Had the name's %C acted as a code after "50%V1 ", it would have opened a second bank.
    EXPECT_EQ(current_bank, 0);
    struct Case {
        i32 size;
        const char* out;
    };
    // The size includes the terminating zero. Four bytes hold "a%%" exactly; with three, the
    // doubled sign no longer fits and is dropped whole, as half of it would begin a code; with
    // one, only the zero is written.
    for (Case c : {Case{4, "a%%"}, Case{3, "a"}, Case{1, ""}}) {
        char small[8];
        Escape_Print_Text(small, c.size, "a%b");
        EXPECT_STREQ(small, c.out);
    }
}

} // namespace
