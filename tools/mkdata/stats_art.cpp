/*
 * Draws the pictures of the statistics and information pages and appends them, with the sprites
 * that show them, to the caller's two lists. Each icon takes two steps that must stay together:
 * the pair lambda appends the plain and the pressed image, then overlay paints a pictogram on the
 * last two images in the list. The panels and portraits need no such step and are appended as
 * finished images. Face_Picture builds a portrait from a seed alone, painting from back to front,
 * so the same seed gives the same face again.
 */
#include "tools/mkdata/stats_art.h"
#include "tools/mkdata/canvas.h"

#include <cstdio>

namespace {

// A pictogram drawn on both forms of the icon pair just appended (the pressed face sinks a
// texel), inside the icon's upper part.
template <typename Draw>
void overlay(const Palette& pal, std::vector<Texture_Image>* images, Draw draw) {
    // The pair is found by position, not by name: with 10 images in the list, pass 0 repaints
    // image 8 and pass 1 image 9. Anything appended between the pair and this call would be
    // painted instead. The list needs at least two images.
    for (int pressed = 0; pressed < 2; pressed++) {
        Texture_Image& img = (*images)[images->size() - 2 + pressed];
        Canvas c(pal, img.name, img.w, img.h);
        // The finished icon replaces the blank canvas, so draw paints over it and the label
        // survives.
        c.img = img;
        draw(c, img.w / 2 + pressed, 3 + (img.h - 14) / 2 + pressed);
        img = c.img;
    }
}

} // namespace

// The seed must not be negative, since it indexes the colour tables by remainder.
Texture_Image Face_Picture(const Palette& pal, const std::string& name, int w, int h, int seed,
                           bool keyed) {
    static const int teams[8][3] = {{200, 40, 40},  {40, 88, 200},  {232, 184, 40},
                                    {40, 152, 72},  {152, 56, 168}, {232, 120, 24},
                                    {56, 168, 184}, {216, 216, 216}};
    static const int skins[5][3] = {
        {232, 184, 152}, {200, 152, 104}, {152, 104, 72}, {104, 72, 56}, {248, 208, 184}};
    static const int hairs[5][3] = {
        {40, 24, 8}, {136, 88, 40}, {232, 200, 104}, {24, 24, 24}, {168, 56, 24}};
    Canvas c(pal, name, w, h);
    if (!keyed) {
        // One shade per row: red runs from 24 to just under 64 down the picture, while blue is
        // fixed by the seed, 79 for seed 3 (87 % 80 + 72).
        for (int y = 0; y < h; y++)
            c.fill(0, y, w, 1, c.ink(24 + y * 40 / h, 32 + y * 48 / h, 72 + (seed * 29) % 80));
        c.frame(0, 0, w, h, 2, c.ink(200, 200, 216));
    }
    // The three picks step at different rates, so faces that share a shirt still differ: seeds 1
    // and 9 both take team 1, but skins 0 and 4. No team and skin pair repeats within the first 40
    // seeds.
    const int* team = teams[seed % 8];
    const int* skin = skins[(seed / 2) % 5];
    const int* hair = hairs[(seed * 3 + 1) % 5];
    int cx = w / 2, head_r = h / 4 - (seed % 3), head_y = h * 2 / 5;
    // Shoulders: a wide half-disc in the team colour with a collar.
    int shirt = c.ink(team[0], team[1], team[2]);
    // The shoulders widen by a texel a side every second row. At 128 x 112 they start at row 84
    // with a half-width of 48 and end at 61, still inside the picture.
    for (int y = h * 3 / 4; y < h; y++) {
        int half = w * 3 / 8 + (y - h * 3 / 4) / 2;
        c.fill(cx - half, y, 2 * half, 1, shirt);
    }
    c.fill(cx - w / 16, h * 3 / 4, w / 8, h / 8, c.ink(skin[0], skin[1], skin[2]));
    // Head, hair over its top, eyes and a mouth.
    c.disc(cx, head_y, head_r, 0, c.ink(skin[0], skin[1], skin[2]));
    int hair_ink = c.ink(hair[0], hair[1], hair[2]);
    // The hair circle is two texels wider than the head, so hair stands out past the temples. The
    // hairline drops by up to three rows with the seed. For seed 0 at 128 x 112 it covers rows 16
    // to 34, clear of the eyes at row 41.
    for (int y = head_y - head_r; y < head_y - head_r / 3 + seed % 4; y++)
        for (int x = cx - head_r; x <= cx + head_r; x++) {
            int d2 = (x - cx) * (x - cx) + (y - head_y) * (y - head_y);
            if (d2 <= (head_r + 2) * (head_r + 2)) c.dot(x, y, hair_ink);
        }
    int eye = c.ink(24, 24, 40), eye_y = head_y - head_r / 8;
    c.fill(cx - head_r / 2 - 1, eye_y, 4, 3, eye);
    c.fill(cx + head_r / 2 - 2, eye_y, 4, 3, eye);
    c.fill(cx - head_r / 3, head_y + head_r / 2, 2 * head_r / 3, 2, c.ink(152, 40, 40));
    return c.img;
}

std::string Stats_Art(const Palette& pal, std::vector<Texture_Image>* images,
                      std::vector<Menu_Sprite>* sprites) {
    // Each sized for its ring by where its page puts the ring's corner from the icon's:
    // straight above or one unit right, always two up.
    const Icon_Size on = Ringed_Icon(RING_LARGE, 0, -2), right = Ringed_Icon(RING_LARGE, 1, -2);
    // An overlay call has to follow each use directly, including both uses of the name STATS,
    // which are separate images of different sizes for different levels.
    auto pair = [&](const char* name, const char* pressed, const char* label, Rgb colour,
                    Icon_Size size, Sprite_Levels levels = BOTH_LEVELS) {
        Menu_Icon_Pair(pal, name, pressed, label, colour, size, levels, images, sprites);
    };
    // The statistics selection page.
    pair("VIEWDRIV", "VIEWDRIP", "DRIVER", {200, 72, 40}, on);
    overlay(pal, images, [](Canvas& c, int x, int y) {
        c.disc(x, y - 4, 6, 0, c.ink(248, 248, 248));
        c.fill(x - 10, y + 4, 20, 6, c.ink(248, 248, 248));
    });
    pair("VIEWTRAK", "VIEWTRAP", "TRACK", {40, 136, 72}, on);
    overlay(pal, images, [](Canvas& c, int x, int y) {
        c.disc(x, y, 11, 6, c.ink(248, 248, 248));
        c.fill(x + 6, y - 2, 8, 4, c.ink(232, 40, 40));
    });
    pair("VIEWCHAM", "VIEWCHAP", "CHAMP", {200, 168, 40}, right);
    overlay(pal, images, [](Canvas& c, int x, int y) {
        c.fill(x - 8, y - 9, 16, 10, c.ink(248, 248, 248));
        c.fill(x - 2, y + 1, 4, 6, c.ink(248, 248, 248));
        c.fill(x - 7, y + 7, 14, 3, c.ink(248, 248, 248));
    });
    // The information page's statistics icon, and the season pages' one under the small ring,
    // one unit right and two up from its corner.
    auto bars = [](Canvas& c, int x, int y) {
        // Bars 5, 10, 15 and 20 high, all standing on row y + 8: each top is raised by the bar's
        // own height.
        for (int k = 0; k < 4; k++)
            c.fill(x - 11 + 6 * k, y + 8 - 5 * (k + 1), 4, 5 * (k + 1), c.ink(248, 248, 248));
    };
    pair("STATS", "STATSP", "STATS", {56, 104, 184}, on, MENU_LEVEL);
    overlay(pal, images, bars);
    pair("STATS", "STATSP", "STATS", {56, 104, 184}, Ringed_Icon(RING_SMALL, 1, -2), RESULTS_LEVEL);
    overlay(pal, images, bars);
    pair("FASTLAP", "FASTLAPP", "LAPS", {40, 152, 168}, on);
    overlay(pal, images, [](Canvas& c, int x, int y) {
        c.disc(x, y + 1, 10, 7, c.ink(248, 248, 248));
        c.fill(x - 2, y - 13, 4, 4, c.ink(248, 248, 248));
        c.line(x, y + 1, x + 4, y - 4, 2, c.ink(248, 248, 248));
    });
    pair("CREDITS", "CREDITSP", "CREDITS", {152, 72, 184}, right);
    overlay(pal, images, [](Canvas& c, int x, int y) {
        // Rows 1 and 3 start three texels further in and are six narrower, so 18 texels sit
        // centred under 24.
        for (int k = 0; k < 4; k++)
            c.fill(x - 12 + (k & 1) * 3, y - 9 + 5 * k, 24 - (k & 1) * 6, 2, c.ink(248, 248, 248));
    });

    // The page panels.
    static const char* const panels[][2] = {{"IVIEWSTA", "STATS"}, {"IFASTLAP", "LAPS"}};
    for (const auto& p : panels) {
        Canvas panel = framed(pal, p[0], 36, 36, {40, 56, 104}, {200, 200, 216}, 2);
        panel.centred(14, 1, p[1], panel.ink(248, 248, 248));
        images->push_back(panel.img);
        sprites->push_back({panel.img.name, panel.img.name});
    }

    // The drivers' portraits, drawn keyed.
    for (int d = 0; d < 20; d++) {
        // The driver number is also the face's seed. DRIVER19, the longest name, has 8 characters,
        // within the 9 a sprite record can hold.
        char name[24];
        std::snprintf(name, sizeof name, "DRIVER%d", d);
        images->push_back(Face_Picture(pal, name, 128, 112, d, true));
        sprites->push_back({name, name});
    }
    return "";
}
