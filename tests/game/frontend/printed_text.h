// The texts of a menu page as the player sees them: each text bank's quads of this frame drawn
// alone, so that its ink is known to the pixel; and modal pages run from the flip hook, looked
// at once the slab has stood flat.
#pragma once

#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "tests/game/frontend/menu_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace menu_test {

// A rectangle in page units relative to the page centre, edges included.
struct Box {
    i32 left, top, right, bottom;
};

// What packets draw when drawn alone: the pixels they change on a screen cleared to white, or
// else on one cleared to grey (so that ink of either colour shows, and shadows that darken).
struct Ink {
    std::vector<bool> pixels; // by screen pixel
    bool any = false;
    Box box{}; // in page units
    bool at(i32 x, i32 y) const {
        return x >= 0 && y >= 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT &&
               pixels[(size_t)y * SCREEN_WIDTH + x];
    }
};

inline Ink Drawn_Alone(const std::vector<void*>& packets) {
    static u8 saved[sizeof _screenbuffer];
    std::memcpy(saved, _screenbuffer, sizeof saved);
    Ink ink;
    ink.pixels.assign((size_t)SCREEN_WIDTH * SCREEN_HEIGHT, false);
    i32 x0 = SCREEN_WIDTH, y0 = SCREEN_HEIGHT, x1 = -1, y1 = -1;
    for (u8 clear : {rgb_lookup[0xFFF], rgb_lookup[0x888]}) {
        std::memset(_screenbuffer, clear, sizeof _screenbuffer);
        for (void* p : packets)
            DrawPrim(p);
        for (i32 y = 0; y < SCREEN_HEIGHT; y++)
            for (i32 x = 0; x < SCREEN_WIDTH; x++)
                if (_screenbuffer[y * SCREEN_WIDTH + x] != clear) {
                    ink.pixels[(size_t)y * SCREEN_WIDTH + x] = true;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
    }
    std::memcpy(_screenbuffer, saved, sizeof saved);
    ink.any = x1 >= 0;
    // Page units: the page centre is screen point (160, 120) of the 320x240 design.
    ink.box = {x0 / S - PAGE_CENTRE_X, y0 / S - SCREEN_HEIGHT / S / 2, x1 / S - PAGE_CENTRE_X,
               y1 / S - SCREEN_HEIGHT / S / 2};
    return ink;
}

// A text of the page as printed: its characters, font, start, quads and ink.
struct Printed {
    std::string text;
    i32 font = 0;
    i32 x = 0, y = 0;
    std::vector<PrimFT4*> quads;
    Ink ink;
};

// Every text bank of the page that holds characters, with the ink of this frame's quads.
inline std::vector<Printed> Printed_Texts() {
    std::vector<Printed> out;
    for (i32 b = 0; b <= current_bank && b < font_maxbanks; b++) {
        const Text_Bank& t = i_info[b];
        if (t.num_chars <= 0) continue;
        Printed p;
        p.text.assign(i_text + t.i_offset, (size_t)t.num_chars);
        p.font = t.font, p.x = t.sx, p.y = t.sy;
        std::vector<void*> packets;
        for (i32 i = 0; i < t.num_chars; i++) {
            p.quads.push_back(&text_polys[buffer_num][t.i_offset + i]);
            packets.push_back(p.quads.back());
        }
        p.ink = Drawn_Alone(packets);
        out.push_back(std::move(p));
    }
    return out;
}

// Runs a modal page from the flip hook: whenever the slab has stood flat for 20 frames, the
// next step runs: a look at the page (LOOK) or a key tapped.
constexpr u32 LOOK = 0x10000;
struct Page_Run {
    std::vector<u32> steps;
    std::function<void()> look;
    size_t next = 0;
    i32 quiet = 0;
    u32 release = 0;
    void install() {
        on_flip = [this] {
            if (flips > 20000) throw Pacer_Runaway{};
            if (release) key(release, 0), release = 0;
            quiet = slab_angles.vx != 0 ? 0 : quiet + 1;
            if (quiet < 20 || next >= steps.size()) return;
            quiet = 0;
            u32 s = steps[next++];
            if (s == LOOK)
                look();
            else
                key(s, 1), release = s;
        };
    }
    // Runs the page to its end; a page that returned on a key's press leaves it down.
    void run(const std::function<i32()>& page) {
        install();
        page();
        if (release) key(release, 0), release = 0;
        on_flip = nullptr;
    }
};

} // namespace menu_test
