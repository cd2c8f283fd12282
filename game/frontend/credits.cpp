/*
 * Shows the credits as a series of timed pages that up and down can also turn. View_Credits runs
 * its own frame loop instead of Option_Loop, and each page turn goes through show, which prints
 * the page and restarts the countdown. The loop ends on triangle or when the last page's time runs
 * out.
 */
#include "game/frontend/credits.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/debug.h"

i32 credits_page = 0;
i32 credits_countdown = 0;

static constexpr CVector GREY = {128, 128, 128, 0};

static Sprite credits_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly credits_polys[2] = {
    {2, "IVIEWSTA", POLY_PLAIN, &credits_sprites[0]},
    {0, nullptr, 0, nullptr},
};
static Screen_Text credits_texts[3] = {
    {3, 0, GREY, -104, -96, PAGE_Z, 0, "%R%JL%T/Credits"},
    {4, 3, GREY, -101, -93, PAGE_Z, 0, "%R%JL%T/Credits"},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line credits_lines[3] = {
    {3, 54, 52, 91, 255, 255, 255, 0},
    {4, 57, 55, 91, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

// A heading at y with up to four names under it.
struct Credit {
    i16 y;
    const char* heading;
    const char* names[4];
};
// Unfilled credits and names are zeroed by the initialiser, and the printing loops stop at the
// first null heading or name.
struct Credits_Page {
    Credit credits[4];
};

// The team, made up for this game.
static const Credits_Page pages[CREDITS_PAGES] = {
    {{{-50, "%JC%T/Game Design", {"%JC%T/Ada Quill", "%JC%T/Bram Okoro"}},
      {0, "%JC%T/Programming", {"%JC%T/Cass Venn", "%JC%T/Dorian Pike", "%JC%T/Edie Marsh"}}}},
    {{{-50, "%JC%T/Cars and Tracks Art", {"%JC%T/Finn Arlo", "%JC%T/Greta Sole"}},
      {0, "%JC%T/Menus and Fonts", {"%JC%T/Hugo Tann"}}}},
    {{{-50, "%JC%T/Music", {"%JC%T/Ivy Larkin", "%JC%T/Jude Merrow"}},
      {0, "%JC%T/Played By", {"%JC%T/The Gravel Choir", "%JC%T/Lamp Street"}}}},
    {{{-50, "%JC%T/Track Design", {"%JC%T/Kai Bellow"}},
      {-12, "%JC%T/Sound Effects", {"%JC%T/Lena Frost"}},
      {26, "%JC%T/Commentary", {"%JC%T/Milo Reed"}}}},
    {{{-50, "%JC%T/Producer", {"%JC%T/Nell Varga"}},
      {-12, "%JC%T/Testing", {"%JC%T/Otto Brisk", "%JC%T/Pia Calder"}}}},
};

// The credit lines are screen text, not printed on the slab; their depth gives the page's
// scale in either build.
static constexpr i32 CREDIT_DEPTH = 256 / SCREEN_SCALE;

// Submits the title texts first, even for a page out of range, which then returns 0 with no
// credits printed. View_Credits uses this with -1 to leave the title alone.
i32 Show_Credits_Page(i32 page) {
    Setup_Screen_Text(credits_texts);
    if (page < 0 || page >= CREDITS_PAGES) return 0;
    CVector heading_ink = GREY, name_ink = {192, 192, 192, 0};
    for (const Credit& c : pages[page].credits) {
        if (!c.heading) break;
        Print_Font(1);
        Print_Ink(&heading_ink);
        Print_Locate(0, c.y, CREDIT_DEPTH);
        Print(1, c.heading);
        // The heading is printed a second time in font 4, 3 right and 3 down, as its shadow.
        Print_Font(4);
        Print_Locate(3, c.y + 3, CREDIT_DEPTH);
        Print(2, c.heading);
        Print_Font(2);
        Print_Ink(&name_ink);
        for (i32 k = 0; k < 4 && c.names[k]; k++) {
            // Names start 18 below the heading and follow every 10: a heading at 0 with three
            // names puts them at 18, 28 and 38. The next heading's y must clear the last name.
            Print_Locate(0, c.y + 18 + 10 * k, CREDIT_DEPTH);
            Print(1, c.names[k]);
        }
    }
    return 1;
}

// Shows page n and restarts the countdown.
static void show(i32 n) {
    credits_page = n;
    Show_Credits_Page(n);
    credits_countdown = CREDITS_FRAMES;
}

i32 View_Credits() {
    Setup_Screen_Polys(credits_polys);
    Setup_Screen_Text(credits_texts);
    Setup_Screen_Lines(credits_lines);
    Rotate_Slab_On(nullptr);
    show(0);
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        u16 k = padinfo.dirnew;
        if (k & PAD_TRIANGLE) break;
        if (k & PAD_DOWN) {
            Play_Click_FX();
            // On the last page this shows the same page again with a fresh countdown, so pressing
            // down holds it. Up does the same on page 0.
            show(credits_page < CREDITS_PAGES - 1 ? credits_page + 1 : credits_page);
        } else if (k & PAD_UP) {
            Play_Click_FX();
            show(credits_page > 0 ? credits_page - 1 : 0);
        }
        // Checked after the keys, so a page turned by hand has its countdown restarted before this
        // test. A page that runs out is replaced before the frame is drawn, so each gets
        // CREDITS_FRAMES frames unless a key cuts in.
        if (credits_countdown == 0) {
            if (credits_page == CREDITS_PAGES - 1) break;
            show(credits_page + 1);
        }
        Option_Draw_Frame();
        credits_countdown--;
    }
    // The screen text does not turn with the slab: only the title goes with it.
    Show_Credits_Page(-1);
    Rotate_Slab_Off(nullptr);
    return 0;
}
