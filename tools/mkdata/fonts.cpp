/*
 * Turns small built-in bitmaps into lettering in two ways. Font_Draw takes each of the 96
 * characters from the menu or the table alphabet as a trimmed Glyph, lays all cells out first
 * because the atlas height depends on where rows wrap, then inks, emboldens and shadows each cell
 * and records its rectangle; Font_Bank_File serialises the tables this yields. Font_Print skips
 * atlases and stamps the plain 5 x 7 bitmaps straight into a picture, so the descender forms and
 * the narrow alphabet don't affect it. The shared state is constant tables alone.
 */
#include "tools/mkdata/fonts.h"

#include <algorithm>
#include <vector>

// Seven rows per character, 32 (space) to 127 (a solid block).
static const uint8_t glyphs[FONT_CHAR_COUNT][GLYPH_H] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x1F, 0x0A, 0x0A, 0x1F, 0x0A, 0x00},
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13},
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}, {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10},
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00}, {0x00, 0x00, 0x04, 0x00, 0x04, 0x04, 0x08},
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
    {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0F}, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},
    {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}, {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}, {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}, {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}, {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}, {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}, {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
};

// A code outside 32..127 is drawn as '?', so the table index stays in range. The row r isn't
// checked: callers must keep it in 0..GLYPH_H - 1.
uint8_t Glyph_Row(int c, int r) {
    if (c < FONT_FIRST_CHAR || c >= FONT_FIRST_CHAR + FONT_CHAR_COUNT) c = '?';
    return glyphs[c - FONT_FIRST_CHAR][r];
}

// The glyph's used columns: first and one past the last (space: two blank columns).
static void glyph_columns(int c, int* first, int* end) {
    // ORing the rows leaves a bit set for every column inked in any row. For 'I' the rows 0x0E and
    // 0x04 give 0x0E, so columns 1 to 3 are used: first is 1 and end is 4.
    uint8_t all = 0;
    for (int r = 0; r < GLYPH_H; r++)
        all |= Glyph_Row(c, r);
    // A blank glyph must leave here, since the two scans below stop only at a set bit. Its two
    // columns give a space its width.
    if (!all) {
        *first = 0;
        *end = 2;
        return;
    }
    *first = 0;
    while (!(all & (0x10 >> *first)))
        (*first)++;
    *end = GLYPH_W;
    while (!(all & (0x10 >> (*end - 1))))
        (*end)--;
}

// The menu alphabet's glyphs that reach below the line, rows 0..8.
static const struct {
    char c;
    // Same bit order as the 5 x 7 glyphs, bit 4 leftmost, but all nine rows are given, because an
    // entry replaces the plain glyph whole.
    uint8_t rows[FONT_ROWS];
} descenders[] = {
    {',', {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08, 0x00}},
    {';', {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x04, 0x08, 0x00}},
    {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
};

// The table alphabet: each glyph's rows from the top, '#' ink, rows below those given blank.
// Characters missing here take the menu alphabet's glyph.
static const struct {
    char c;
    // The parser checks no bounds, so a pattern may have at most FONT_ROWS rows and GLYPH_W
    // columns. Dots count towards the width, which lets the space be two columns wide without ink.
    const char* rows;
} narrow[] = {
    {' ', "..|..|..|..|..|..|.."},
    {'!', "#|#|#|#|#|.|#"},
    {'"', "#.#|#.#"},
    {'\'', "#|#"},
    {'(', ".#|#.|#.|#.|#.|#.|.#"},
    {')', "#.|.#|.#|.#|.#|.#|#."},
    {'+', "...|...|.#.|###|.#."},
    {',', "..|..|..|..|..|.#|.#|#."},
    {'-', "...|...|...|###"},
    {'.', ".|.|.|.|.|.|#"},
    {'/', "..#|..#|.#.|.#.|.#.|#..|#.."},
    {'0', ".##.|#..#|#..#|#..#|#..#|#..#|.##."},
    {'1', ".#.|##.|.#.|.#.|.#.|.#.|###"},
    {'2', ".##.|#..#|...#|..#.|.#..|#...|####"},
    {'3', "###.|...#|...#|.##.|...#|...#|###."},
    {'4', "#..#|#..#|#..#|####|...#|...#|...#"},
    {'5', "####|#...|###.|...#|...#|#..#|.##."},
    {'6', ".##.|#...|#...|###.|#..#|#..#|.##."},
    {'7', "####|...#|..#.|..#.|.#..|.#..|.#.."},
    {'8', ".##.|#..#|#..#|.##.|#..#|#..#|.##."},
    {'9', ".##.|#..#|#..#|.###|...#|...#|.##."},
    {':', ".|.|#|.|.|#"},
    {';', "..|..|.#|..|..|.#|.#|#."},
    {'?', ".##.|#..#|...#|..#.|.#..|....|.#.."},
    {'A', ".##.|#..#|#..#|####|#..#|#..#|#..#"},
    {'B', "###.|#..#|#..#|###.|#..#|#..#|###."},
    {'C', ".###|#...|#...|#...|#...|#...|.###"},
    {'D', "###.|#..#|#..#|#..#|#..#|#..#|###."},
    {'E', "####|#...|#...|###.|#...|#...|####"},
    {'F', "####|#...|#...|###.|#...|#...|#..."},
    {'G', ".###|#...|#...|#.##|#..#|#..#|.###"},
    {'H', "#..#|#..#|#..#|####|#..#|#..#|#..#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..##|...#|...#|...#|...#|#..#|.##."},
    {'K', "#..#|#..#|#.#.|##..|#.#.|#..#|#..#"},
    {'L', "#...|#...|#...|#...|#...|#...|####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#..#|##.#|##.#|#.##|#.##|#..#|#..#"},
    {'O', ".##.|#..#|#..#|#..#|#..#|#..#|.##."},
    {'P', "###.|#..#|#..#|###.|#...|#...|#..."},
    {'Q', ".##.|#..#|#..#|#..#|#..#|#.#.|.#.#"},
    {'R', "###.|#..#|#..#|###.|#.#.|#..#|#..#"},
    {'S', ".###|#...|#...|.##.|...#|...#|###."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#..#|#..#|#..#|#..#|#..#|#..#|.##."},
    {'V', "#..#|#..#|#..#|#..#|#..#|.##.|.##."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#..#|#..#|.##.|.##.|.##.|#..#|#..#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "####|...#|..#.|.##.|.#..|#...|####"},
    {'a', "....|....|.##.|...#|.###|#..#|.###"},
    {'b', "#...|#...|###.|#..#|#..#|#..#|###."},
    {'c', "...|...|.##|#..|#..|#..|.##"},
    {'d', "...#|...#|.###|#..#|#..#|#..#|.###"},
    {'e', "....|....|.##.|#..#|####|#...|.###"},
    {'f', ".##|#..|###|#..|#..|#..|#.."},
    {'g', "....|....|.###|#..#|#..#|#..#|.###|...#|###."},
    {'h', "#...|#...|###.|#..#|#..#|#..#|#..#"},
    {'i', "#|.|#|#|#|#|#"},
    {'j', ".#|..|.#|.#|.#|.#|.#|.#|#."},
    {'k', "#..|#..|#.#|#.#|##.|#.#|#.#"},
    {'l', "#|#|#|#|#|#|#"},
    {'m', ".....|.....|####.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', "....|....|###.|#..#|#..#|#..#|#..#"},
    {'o', "....|....|.##.|#..#|#..#|#..#|.##."},
    {'p', "....|....|###.|#..#|#..#|#..#|###.|#...|#..."},
    {'q', "....|....|.###|#..#|#..#|#..#|.###|...#|...#"},
    {'r', "...|...|#.#|##.|#..|#..|#.."},
    {'s', "....|....|.###|#...|.##.|...#|###."},
    {'t', "...|.#.|###|.#.|.#.|.#.|..#"},
    {'u', "....|....|#..#|#..#|#..#|#..#|.###"},
    {'v', "....|....|#..#|#..#|#..#|.##.|.##."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', "....|....|#..#|#..#|.##.|#..#|#..#"},
    {'y', "....|....|#..#|#..#|#..#|#..#|.###|...#|.##."},
    {'z', "....|....|####|..#.|.#..|#...|####"},
};

// A glyph as pixels, rows 0..FONT_ROWS - 1, trimmed to its inked columns (a space: two blank
// ones).
struct Glyph {
    int w = 0;
    // Columns from w on stay false. Rows 7 and 8 hold ink only for characters with a descender.
    bool ink[FONT_ROWS][GLYPH_W] = {};
};

// Starts from the 5 x 7 glyph on rows 0..6, swaps in the nine-row form if the character has one,
// then shifts the ink left so that its first used column becomes column 0.
static Glyph menu_glyph(int c) {
    uint8_t rows[FONT_ROWS] = {};
    for (int r = 0; r < GLYPH_H; r++)
        rows[r] = Glyph_Row(c, r);
    // The copy overwrites all nine rows, so nothing of the plain 'g', whose tail is squeezed into
    // row 6, shows through the longer one.
    for (const auto& d : descenders)
        if (d.c == c) std::copy(d.rows, d.rows + FONT_ROWS, rows);
    uint8_t all = 0;
    for (uint8_t row : rows)
        all |= row;
    Glyph g;
    if (!all) {
        g.w = 2;
        return g;
    }
    // Trimming comes after the swap, as a descender form can use other columns than the plain one.
    // For ',' the rows 0x04 and 0x08 combine to 0x0C, so first is 1, end is 3 and the width 2.
    int first = 0, end = GLYPH_W;
    while (!(all & (0x10 >> first)))
        first++;
    while (!(all & (0x10 >> (end - 1))))
        end--;
    g.w = end - first;
    for (int r = 0; r < FONT_ROWS; r++)
        for (int k = 0; k < g.w; k++)
            g.ink[r][k] = rows[r] & (0x10 >> (first + k));
    return g;
}

// Parses the character's pattern into pixels; one without a pattern, such as '#' or '%', comes
// from menu_glyph and may be five pixels wide.
static Glyph table_glyph(int c) {
    for (const auto& n : narrow) {
        if (n.c != c) continue;
        Glyph g;
        int r = 0, k = 0;
        for (const char* p = n.rows; *p; p++) {
            if (*p == '|') {
                r++, k = 0;
                continue;
            }
            g.ink[r][k] = *p == '#';
            k++;
            // The longest row sets the width, so rows of one pattern needn't be equally long.
            g.w = std::max(g.w, k);
        }
        return g;
    }
    return menu_glyph(c);
}

std::string Font_Draw(const Font_Style& st, Font_Atlas* atlas) {
    // Every cell has room for all nine rows, descender or not, so all characters of a font share
    // one height and baseline. With top 4 and scale 2 that is 4 + 18 = 22 texels.
    const int cell_h = st.top + FONT_ROWS * st.scale;
    // The height is stored in a single byte of the character record.
    if (cell_h > 255) return "font glyphs taller than a page";
    // Lay the cells out in rows first to learn the height.
    const int page_w = 254;
    int u = 0, v = 0, used_w = 0;
    // u and v are the cell's top left corner in the atlas; w covers lead, glyph and the bold
    // column but not the guard column.
    struct Cell {
        int u, v, w;
        Glyph g;
    } cells[FONT_CHAR_COUNT];
    for (int i = 0; i < FONT_CHAR_COUNT; i++) {
        const int c = FONT_FIRST_CHAR + i;
        Glyph g = st.alphabet == ALPHABET_TABLE ? table_glyph(c) : menu_glyph(c);
        const int w = st.lead + g.w * st.scale + (st.bold ? 1 : 0); // the columns drawn
        // The guard column must fit too. At scale 2 without lead or bold, a glyph five pixels wide
        // takes 10 + 1 columns: 23 of them fill 253, and the next would end at 264, so it starts a
        // new row. The extra texel added to v keeps a blank line between rows.
        if (u + w + 1 > page_w) {
            u = 0;
            v += cell_h + 1;
        }
        cells[i] = {u, v, w, g};
        // The guard column: a glyph's quad reaches one column past its cell and, scaled up,
        // shows part of it.
        u += w + 1;
        used_w = std::max(used_w, u);
    }
    // Rounds up to an even width: 253 becomes 254, and 254 stays.
    atlas->w = (used_w + 1) & ~1;
    atlas->h = v + cell_h + 1;
    // Within this limit every v also fits its byte in the character record. The pixels and the
    // table haven't been touched yet when this returns.
    if (atlas->h > 256) return "font atlas larger than a page";
    atlas->pixels.assign((size_t)atlas->w * atlas->h, FONT_BACKGROUND);
    for (int i = 0; i < FONT_CHAR_COUNT; i++) {
        const Cell& c = cells[i];
        // Addresses a texel relative to the cell's corner. It doesn't check bounds, so x must stay
        // below c.w and y below cell_h, or a neighbouring cell is overwritten.
        auto texel = [&](int x, int y) -> uint8_t& {
            return atlas->pixels[(size_t)(c.v + y) * atlas->w + c.u + x];
        };
        for (int r = 0; r < FONT_ROWS; r++)
            for (int k = 0; k < c.g.w; k++) {
                if (!c.g.ink[r][k]) continue;
                // Bold widens a stroke into the next pixel unless that would close a gap of a
                // single texel.
                const bool next = k + 1 < c.g.w && c.g.ink[r][k + 1];
                // Matters at scale 1 only. In "#.#" the first pixel has ink two columns on, so it
                // isn't widened and the hole stays open; the last one is, giving texels 0, 2 and
                // 3. At larger scales the gap is at least two texels and survives one being
                // filled.
                const bool after = k + 2 < c.g.w && c.g.ink[r][k + 2];
                const int wide = st.bold && !next && (st.scale > 1 || !after) ? 1 : 0;
                for (int dy = 0; dy < st.scale; dy++)
                    for (int dx = 0; dx < st.scale + wide; dx++)
                        texel(st.lead + k * st.scale + dx, st.top + r * st.scale + dy) = FONT_GLYPH;
            }
        // The shadow reaches back up and left along the diagonal, and a texel higher, so that
        // drawn three units right and three or four down it joins its glyph; and a texel to
        // each side, so that its letters run together into one shade under the caption.
        if (st.shadow) {
            // A separate mask keeps the sideways spread below to one texel; spreading within the
            // atlas itself would feed each new shadow texel into the next test. It is the size of
            // the cell, so the shadow can't enter the guard column or another cell.
            std::vector<bool> dark((size_t)c.w * cell_h);
            for (int y = 0; y < cell_h; y++)
                for (int x = 0; x < c.w; x++)
                    if (texel(x, y) == FONT_GLYPH)
                        for (int s = 0; s <= st.shadow && x - s >= 0 && y - s >= 0; s++) {
                            // With shadow 3, a glyph texel at (5, 6) marks (5, 6), (4, 5), (3, 4)
                            // and (2, 3), each with the texel above it. With the spread to each
                            // side the reach is shadow + 1 left and up, so a smaller lead or top
                            // cuts the shadow off at the cell's edge.
                            dark[(size_t)(y - s) * c.w + x - s] = true;
                            if (y - s > 0) dark[(size_t)(y - s - 1) * c.w + x - s] = true;
                        }
            for (int y = 0; y < cell_h; y++)
                for (int x = 0; x < c.w; x++) {
                    const size_t at = (size_t)y * c.w + x;
                    bool near =
                        dark[at] || (x > 0 && dark[at - 1]) || (x + 1 < c.w && dark[at + 1]);
                    // Only background is replaced, so the glyph's own texels keep their value even
                    // where the mask covers them.
                    if (near && texel(x, y) == FONT_BACKGROUND) texel(x, y) = FONT_SHADOW;
                }
        }
        // Entries are indexed from FONT_FIRST_CHAR: 'A' is entry 33. The width includes the guard
        // column, while the height leaves out the blank line below.
        atlas->table[i] = {(uint8_t)c.u, (uint8_t)c.v, (uint8_t)(c.w + 1), (uint8_t)cell_h};
    }
    return "";
}

// Writes a 16-byte header, then one block per font in the order given, so a font's position in the
// vector is its index in the bank.
Bytes Font_Bank_File(const std::vector<Font_Table>& fonts) {
    Bytes out(12, 0);
    Put_U32(out, (uint32_t)fonts.size());
    for (const Font_Table& t : fonts) {
        // The size counts the whole block, this field and the padding included: 16 + 96 * 4 = 400.
        // The record of 'A' in the second font thus starts at 16 + 400 + 16 + 33 * 4 = 564.
        Put_U32(out, 16 + FONT_CHAR_COUNT * 4);
        for (int i = 0; i < 12; i++)
            Put_U8(out, 0);
        for (const Font_Char_Record& c : t) {
            Put_U8(out, c.x);
            Put_U8(out, c.y);
            Put_U8(out, c.width);
            Put_U8(out, c.height);
        }
    }
    return out;
}

// Spacing is proportional: each character takes its used columns plus one blank, at most GLYPH_W +
// 1 columns. label in hud_art.cpp sizes its picture by that maximum, so a wider advance here would
// cut its text. The picture must already hold w * h bytes.
void Font_Print(Bytes& picture, int w, int h, int x, int y, int scale, const std::string& text,
                uint8_t ink) {
    for (char ch : text) {
        int first, end;
        glyph_columns((uint8_t)ch, &first, &end);
        for (int r = 0; r < GLYPH_H; r++)
            for (int k = first; k < end; k++) {
                if (!(Glyph_Row((uint8_t)ch, r) & (0x10 >> k))) continue;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++) {
                        // Subtracting first puts the leftmost inked column at x. At scale 2 and x
                        // = 10, the columns 1 to 3 of 'I' start at 10, 12 and 14, and the next
                        // character starts at 18.
                        int px = x + (k - first) * scale + dx, py = y + r * scale + dy;
                        // Texels outside the picture are dropped one by one, so text may hang over
                        // an edge. Without the test on px, they would land in the row above or
                        // below.
                        if (px >= 0 && px < w && py >= 0 && py < h)
                            picture[(size_t)py * w + px] = ink;
                    }
            }
        // The advance happens for blank characters too: a space moves x by three glyph pixels, its
        // two columns and the gap.
        x += (end - first + 1) * scale;
    }
}
