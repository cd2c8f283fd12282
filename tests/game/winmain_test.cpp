// The whole program on the headless host and its virtual clock, from the entry to the quit
// dialog, with keys pushed by presented frame: the intro, the copyright picture, the title
// menu turning in with its music, three idle demo races, a practice race launched by GO and
// the quit.
#include "engine/graphics/draw.h"
#include "engine/system/file.h"
#include "game/initcode/init.h"
#include "engine/system/mem.h"
#include "game/frontend/frontend.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/main.h"
#include "game/racetype.h"
#include "host/headless/headless.h"
#include "tools/race_start.h"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr i32 S = SCREEN_SCALE;
constexpr u32 VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26, VK_DOWN = 0x28;

// The pause menu's quit: down to QUIT, SELECT, up to "yes", SELECT; one key every third
// presented frame of the menu.
const u32 quit_keys[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN};
constexpr i32 QUIT_KEYS = sizeof quit_keys / sizeof quit_keys[0];
i32 menu_flip = -1;  // presented frames since START was pressed in the practice race; -1 none
i32 quit_flips = -1; // presented frames when START was pressed

// What one presented frame showed.
struct Flip {
    i32 tilt;     // the slab's tilt
    bool title;   // the title page's tables were current
    i32 race;     // races begun so far
    bool in_race; // between a race's first tick and its end
};

struct Race_Seen {
    i32 level, demo, type, ticks;
};

std::vector<Flip> flips;
std::vector<Race_Seen> races;
i32 races_begun = 0;
bool in_race = false;
bool awaiting_race_frame = false;
i32 race_frame = 0;
i32 first_picture = -1; // flip of the first frame that was not blank
std::vector<u8> copyright;
bool first_picture_is_copyright = false;
i32 movie_frames_before_game = -1;
std::vector<std::string> music_at_title;
int music_playing_at_title = 0;
i32 title_idle = 0;       // title frames shown flat since the last turn-in's bounce
i32 since_turn_in = 1000; // flips since the title turned in to its full turn
std::vector<std::pair<i32, u32>> releases;

struct Runaway {};

void press(u32 vk) {
    Headless_Push_Key(vk, 1);
    releases.push_back({(i32)flips.size() + 1, vk});
}

bool shows(const std::vector<u8>& bmp, const Headless_Frame& f) {
    for (i32 y = 0; y < 240 * S; y++)
        for (i32 x = 0; x < 320 * S; x++)
            if (f.pixels[y * f.width + x] != bmp[1078 + (y / S) * 320 + x / S]) return false;
    return true;
}

void on_flip() {
    const Headless_Frame& f = Headless_Presented();
    // A race presents each frame just before its frame probe: a second flip without one means
    // the race is over.
    bool menu_keys = false;
    if (menu_flip >= 0) {
        // The pause menu presents its own frames inside a tick.
        menu_keys = true;
    } else if (in_race) {
        if (awaiting_race_frame) in_race = false;
        awaiting_race_frame = true;
    }
    bool title = screen_poly_list == title_polys;
    flips.push_back({slab_angles.vx, title, races_begun, in_race});
    if (flips.size() > 40000) throw Runaway{};
    if (first_picture < 0 && f.bits == 8 && !f.pixels.empty()) {
        bool blank = true;
        for (u8 p : f.pixels)
            if (p != f.pixels[0]) {
                blank = false;
                break;
            }
        if (!blank) {
            first_picture = (i32)flips.size() - 1;
            first_picture_is_copyright = shows(copyright, f);
            movie_frames_before_game = Headless_Movie_Frames();
        }
    }
    for (const auto& r : releases)
        if (r.first == (i32)flips.size()) Headless_Push_Key(r.second, 0);
    if (menu_keys) {
        if (menu_flip % 3 == 0 && menu_flip / 3 < QUIT_KEYS) press(quit_keys[menu_flip / 3]);
        if (++menu_flip > 3 * QUIT_KEYS + 6) menu_flip = -1;
    }

    // The title page standing flat after its turn-in and bounce (8 + 15 frames).
    if (title && slab_angles.vx == 4096) {
        since_turn_in = 0;
    } else {
        since_turn_in++;
    }
    title_idle = title && slab_angles.vx == 0 && since_turn_in > 15 ? title_idle + 1 : 0;
    if (title_idle == 1 && music_at_title.empty()) {
        music_at_title = Headless_Music_Calls();
        music_playing_at_title = Host_Music_Playing();
    }

    i32 demos = 0, practices = 0;
    for (const Race_Seen& r : races)
        (r.demo ? demos : practices)++;
    if (in_race) return;
    // After the third demo: down twice to GO, and cross.
    if (demos == 3 && practices == 0) {
        if (title_idle == 30 || title_idle == 40) press(VK_DOWN);
        if (title_idle == 50) press(VK_RETURN);
    }
    // After the practice race: the quit dialog, "yes", confirmed.
    if (practices == 1) {
        if (title_idle == 30) press(VK_ESCAPE);
        if (title_idle == 40) press(VK_LEFT);
        if (title_idle == 50) press(VK_RETURN);
    }
}

void on_tick() {
    if (!in_race) {
        in_race = true;
        awaiting_race_frame = false;
        race_frame = 0;
        races_begun++;
        races.push_back({current_level, demo_mode, race_type, 0});
    }
    races.back().ticks++;
}

void on_frame() {
    awaiting_race_frame = false;
    // The second and third demos are stopped by a button.
    if (demo_mode && races.size() >= 2 && race_frame == 5) press('A');
    // The practice race is left through the pause menu: START, then its quit.
    if (!demo_mode && race_frame == 5) {
        press(VK_ESCAPE);
        menu_flip = 0;
        quit_flips = (i32)flips.size();
    }
    race_frame++;
}

struct Whole_Program : ::testing::Test {
    std::string home, folder;
    void SetUp() override {
        namespace fs = std::filesystem;
        flips.clear();
        races.clear();
        releases.clear();
        races_begun = 0;
        in_race = false;
        first_picture = -1;
        music_at_title.clear();
        music_playing_at_title = 0;
        title_idle = 0;
        since_turn_in = 1000;
        menu_flip = quit_flips = -1;
        home = fs::current_path().string();
        char name[] = "/tmp/arena_program_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        const std::string data = ARENA_DATA_DIR;
        fs::copy_file(data + "/DIRINFO", folder + "/DIRINFO");
        fs::copy_file(data + "/INTRO.AVI", folder + "/INTRO.AVI");
        fs::create_directory_symlink(data + "/music", folder + "/music");
        fs::current_path(folder);
        Headless_Reset();
        Restore_Load_Images();
        Headless_Set_Flip_Hook(on_flip);
        race_tick_probe = on_tick;
        race_frame_probe = on_frame;
        current_mode = -1;
        first_loading_picture = 1;
        Srand(1);
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        Headless_Set_Flip_Hook(nullptr);
        race_tick_probe = race_frame_probe = nullptr;
        Clear_Race_Models();
        std::error_code ec;
        fs::current_path(home, ec);
        fs::remove_all(folder, ec);
    }
};

// Flat title frames between the end of a title turn-in (and its bounce) and the next turn-off.
std::vector<i32> idle_runs() {
    std::vector<i32> runs;
    for (size_t i = 0; i < flips.size(); i++) {
        if (!(flips[i].title && flips[i].tilt == 4096)) continue;
        size_t j = i + 16;
        i32 n = 0;
        while (j < flips.size() && flips[j].title && flips[j].tilt == 0 && !flips[j].in_race)
            n++, j++;
        // Only a run that ends in a turn-off (tilt 128) towards a demo.
        size_t next = (size_t)flips[j < flips.size() ? j : i].race;
        if (j < flips.size() && flips[j].tilt == 128 && next < races.size() && races[next].demo)
            runs.push_back(n);
        i = j - 1;
    }
    return runs;
}

TEST_F(Whole_Program, FromTheIntroThroughIdleDemosAndARaceToTheQuitDialog) {
    // The copyright picture's bytes, as the archive holds them.
    static u8 buffer[LEVEL_DATA_BUFFER_SIZE];
    Read_Directory("DIRINFO");
    i32 n = File_Load("LEV0\\COPYRIGH.BMP", buffer, sizeof buffer);
    ASSERT_EQ(n, 77878);
    copyright.assign(buffer, buffer + n);

    i32 result = -1;
    try {
        result = WinMain(nullptr, nullptr, nullptr, 1);
    } catch (const Runaway&) {
        std::string tail;
        for (size_t i = flips.size() - 12; i < flips.size(); i++)
            tail += " " + std::to_string(flips[i].tilt) + (flips[i].title ? "t" : "") +
                    (flips[i].in_race ? "r" : "");
        FAIL() << "the program did not end after " << flips.size() << " frames, " << races.size()
               << " races; first picture at " << first_picture << "; last frames:" << tail;
    }
    EXPECT_EQ(result, 1);
    EXPECT_GT(movie_frames_before_game, 0) << "the intro was not played";
    ASSERT_GE(first_picture, 0);
    EXPECT_TRUE(first_picture_is_copyright);

    // The title music plays once the title has first turned in: game track 12 is file 13.
    ASSERT_FALSE(music_at_title.empty());
    EXPECT_EQ(music_playing_at_title, 1);
    std::string last_play;
    for (const std::string& c : music_at_title)
        if (c.rfind("play ", 0) == 0) last_play = c;
    EXPECT_EQ(last_play.substr(0, 19), "play music/track13.");

    // Three demos (the first on level 2, from the generator's first number 41), then the
    // practice race on the first menu track.
    ASSERT_EQ(races.size(), 4u);
    EXPECT_EQ(races[0].level, 2);
    for (i32 i = 0; i < 3; i++) {
        EXPECT_EQ(races[i].demo, 1);
        EXPECT_GE(races[i].level, 1);
        EXPECT_LE(races[i].level, 10);
    }
    EXPECT_EQ(races[0].ticks, 1501); // ran its full length
    EXPECT_LT(races[1].ticks, 1501); // stopped by a button
    EXPECT_LT(races[2].ticks, 1501);
    EXPECT_EQ(races[3].demo, 0);
    EXPECT_EQ(races[3].type, RACE_TYPE_PRACTICE);
    EXPECT_EQ(races[3].level, track_lookup[0]);
    // It ended inside the pause menu, after the menu's keys: no more race frames were drawn.
    ASSERT_GE(quit_flips, 0);
    for (size_t i = (size_t)quit_flips; i < (size_t)(quit_flips + 3 * QUIT_KEYS); i++)
        EXPECT_FALSE(flips[i].title) << i;
    EXPECT_EQ(yes_quit, 1);

    // The idle frames before each demo: 1800 at first, 240 after a demo that ran out and 1800
    // after one that was stopped; the frame that counts down to 0 starts the demo undrawn.
    std::vector<i32> runs = idle_runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], 1799);
    EXPECT_EQ(runs[1], 239);
    EXPECT_EQ(runs[2], 1799);
}

} // namespace
