// The front end started on the generated data with the menu key map, and keys scripted by
// presented frame: an event at flip k acts on the controller read that follows the k-th flip.
#pragma once

#include "engine/graphics/draw.h"
#include "engine/libs/libgpu.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/frontend/frontend.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "host/headless/headless.h"
#include "tools/race_start.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace menu_test {

constexpr i32 S = SCREEN_SCALE;

// Virtual keys of the menu key map.
constexpr u32 VK_CROSS = 0x0D, VK_TRIANGLE = 0x1B, VK_SQUARE = 0x70, VK_CIRCLE = 0x71;
constexpr u32 VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

struct Key_Event {
    i32 flip;
    u32 vk;
    i32 down;
};

inline std::vector<Key_Event> script;
inline i32 flips = 0;
// Called after every flip (after the scripted keys of that flip), when set.
inline std::function<void()> on_flip;

inline void key(u32 vk, i32 down) {
    Translate_Keypress(vk, down ? 0 : (i32)0x80000000);
}

inline void flip_hook() {
    flips++;
    for (const Key_Event& e : script)
        if (e.flip == flips) key(e.vk, e.down);
    if (on_flip) on_flip();
}

// A tap: the key goes down after flip k and up after flip k + 1, so the read after flip k
// sees it newly pressed.
inline void tap(i32 k, u32 vk) {
    script.push_back({k, vk, 1});
    script.push_back({k + 1, vk, 0});
}

// Channels now playing the sample.
inline i32 channels_playing(i32 sample) {
    i32 n = 0;
    for (const SoundChannel& c : sound_channels)
        n += c.sample && c.sample_id == (i16)sample_bank[sample].id;
    return n;
}

// Every packet linked in the current ordering table, with its slot.
struct Linked {
    i32 slot;
    void* packet;
};
inline std::vector<Linked> linked_packets() {
    std::vector<Linked> out;
    for (i32 s = otsize - 1; s >= 0; s--)
        for (u32 h = cdb->ot[s]; h != OT_END_OF_SLOT && h != OT_END_OF_TABLE;) {
            void* p = Prim_Pointer(h);
            out.push_back({s, p});
            h = ((Prim_Head*)p)->tag;
        }
    return out;
}

struct Pacer_Runaway {};

// Taps the keys one at a time, each once the page has stood flat for 30 flips (so that no page
// turn or pressed icon swallows it); snap runs after every flip.
struct Pacer {
    std::vector<u32> keys;
    size_t next = 0;
    i32 quiet = 0, release = 0;
    std::function<void()> snap;
    void install() {
        on_flip = [this] {
            if (release) key(release, 0), release = 0;
            if (snap) snap();
            if (slab_angles.vx != 0) quiet = 0;
            if (++quiet >= 30 && next < keys.size()) {
                key(keys[next], 1);
                release = keys[next++];
                quiet = 0;
            }
            if (flips > 20000) throw Pacer_Runaway{};
        };
    }
};

struct Menu : ::testing::Test {
    Race_Place place;
    void SetUp() override {
        current_mode = -1;
        ASSERT_EQ(Race_Start(std::string(ARENA_DATA_DIR) + "/DIRINFO", &place), "");
        Init_Front_End();
        // No page is current (tables of earlier tests are gone).
        screen_poly_list = nullptr;
        screen_line_list = nullptr;
        Setup_Pad(0);
        Read_Controller();
        script.clear();
        flips = 0;
        on_flip = nullptr;
        Headless_Set_Flip_Hook(flip_hook);
    }
    void TearDown() override {
        Headless_Set_Flip_Hook(nullptr);
        on_flip = nullptr;
        script.clear();
        Race_Stop(place);
        // The menus as at load, for the tests that follow in this process.
        screen_poly_list = nullptr;
        screen_line_list = nullptr;
        slab_angles = {1024, 0, 0, 0};
        race_type = race_mode = race_track = race_car = 0;
        num_cars = 20;
        num_players = 1;
        quick_racetype_offset = 0;
    }
};

} // namespace menu_test
