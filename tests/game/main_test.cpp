// The game flow around the menus on the headless host: the full-screen pictures, the loading
// bar, the key maps, the demo race and the race launch.
#include "game/main.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/results/results.h"
#include "engine/graphics/sprite.h"
#include "game/frontend/frontend.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/sound_bank.h"
#include "tools/race_start.h"

#include "tests/support/season_pad.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <vector>

namespace {

// Pictures and page layouts are measured in 320 x 240 units, and S turns them into screen pixels:
// with S at 2, x 32 becomes 64.
constexpr i32 S = SCREEN_SCALE;

// The game started in a scratch folder on the generated archive, or on the given one.
struct Flow : ::testing::Test {
    // Filled in by Race_Start and handed back to Race_Stop, which ends the session.
    Race_Place place;
    // Empty unless start_with wrote an archive of its own; TearDown deletes only such an archive,
    // never the generated one.
    std::string archive;
    void start(const std::string& path = std::string(ARENA_DATA_DIR) + "/DIRINFO") {
        // A fresh host has no display mode yet.
        current_mode = -1;
        ASSERT_EQ(Race_Start(path, &place), "");
        // Makes the next Misc_Loading_Screen the first one of the program, whatever earlier tests
        // have shown.
        first_loading_picture = 1;
    }
    // The front end's files with one of them replaced.
    void start_with(const std::string& name, const Bytes& data) {
        std::vector<Archive_File> files;
        Manifest m;
        ASSERT_EQ(Boot_Set(&files, &m), "");
        files.push_back({"VAGS\\BANK1.SBK", Mkdata_Sound_Bank()});
        // The file is replaced by its exact name. A name that is not in the set changes nothing
        // and raises no error.
        for (Archive_File& f : files)
            if (f.name == name) f.data = data;
        char dir[] = "/tmp/arena_flow_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        archive = std::string(dir) + "/DIRINFO";
        ASSERT_EQ(Archive_Write(archive, files), "");
        start(archive);
    }
    void TearDown() override {
        Race_Stop(place);
        if (!archive.empty()) {
            std::remove(archive.c_str());
            // "/DIRINFO" is 8 characters long, so cutting them off leaves the scratch folder. It
            // can only be removed once it is empty, hence after the file.
            std::remove(archive.substr(0, archive.size() - 8).c_str());
        }
        // These globals outlive the fixture, so the choices of one test would otherwise reach the
        // next.
        race_type = race_mode = race_track = race_car = 0;
        num_cars = 20;
        demo_mode = 0;
    }
};

std::vector<u8> file_bytes(const char* name) {
    // Reads through the game's own loader, so the game must have been started. The buffer is
    // reused by every call, and the returned vector is a copy that stays valid.
    static u8 buffer[LEVEL_DATA_BUFFER_SIZE];
    i32 n = File_Load(name, buffer, sizeof buffer);
    return std::vector<u8>(buffer, buffer + n);
}

// Whether the screen buffer holds the picture's pixels, each as an S x S block.
bool screen_shows(const std::vector<u8>& bmp, const u8* screen) {
    // The pixels start at byte 1078, behind the 54 bytes of headers and a colour table of 256
    // entries of 4 bytes. With S at 2, screen pixel x 3, y 5 is compared with picture pixel x 1, y
    // 2, which is byte 1078 + 2 * 320 + 1 = 1719. The picture must hold at least 77878 bytes, as
    // no length is checked here.
    for (i32 y = 0; y < 240 * S; y++)
        for (i32 x = 0; x < 320 * S; x++)
            if (screen[y * SCREEN_WIDTH + x] != bmp[1078 + (y / S) * 320 + x / S]) return false;
    return true;
}

// Flips that presented the picture.
const std::vector<u8>* shown_picture;
i32 shown_flips;
// The flip hook takes no arguments, so the picture to look for and the count are globals.
// shown_picture must be set before the hook is installed.
void count_picture_flips() {
    if (screen_shows(*shown_picture, Headless_Presented().pixels.data())) shown_flips++;
}

TEST_F(Flow, TheFirstPictureIsTheCopyrightAndEveryLaterOneTheLoadingPicture) {
    start();
    std::vector<u8> copyright = file_bytes("LEV0\\COPYRIGH.BMP");
    std::vector<u8> loading = file_bytes("LEV0\\LOADING.BMP");
    ASSERT_EQ(copyright.size(), 77878u);
    // If the two pictures were equal, the checks below could not tell which one was shown.
    ASSERT_NE(copyright, loading);
    const char* names[3] = {"copyright", "loading", "loading"};
    for (i32 k = 0; k < 3; k++) {
        const std::vector<u8>& bmp = k == 0 ? copyright : loading;
        shown_picture = &bmp;
        shown_flips = 0;
        Headless_Set_Flip_Hook(count_picture_flips);
        Misc_Loading_Screen();
        // Taken out before the checks, so that only flips made by Misc_Loading_Screen are counted.
        Headless_Set_Flip_Hook(nullptr);
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(first_loading_picture, 0);
        EXPECT_TRUE(screen_shows(bmp, _screenbuffer));
        // Both surfaces show it.
        EXPECT_EQ(shown_flips, 2);
        EXPECT_TRUE(screen_shows(bmp, Headless_Presented().pixels.data()));
        // The colour table at byte 54 holds blue, green, red.
        for (i32 i : {0, 17, 255}) {
            const Host_Palette_Entry& e = Headless_Presented().palette[i];
            EXPECT_EQ(e.blue, bmp[54 + 4 * i]);
            EXPECT_EQ(e.green, bmp[54 + 4 * i + 1]);
            EXPECT_EQ(e.red, bmp[54 + 4 * i + 2]);
        }
    }
}

TEST_F(Flow, APictureShorterThanItsPixelsIsFatalNamingTheFile) {
    Bytes picture(77877, 0);
    start_with("LEV0\\COPYRIGH.BMP", picture);
    EXPECT_FATAL(Misc_Loading_Screen(), "Display_BMP",
                 "LEV0\\COPYRIGH.BMP: shorter than a 320 x 240 picture (77877 bytes)");
}

// Level 0's data with the objects that are created and never drawn so large that the
// primitive pool has no room left for the menu pages: in the order they are created, each
// half the size of the one before (40-byte packets), so that whatever the drawn objects take,
// what is left is smaller than the last of them.
Bytes front_end_data_filling_the_pool(const Bytes& dat) {
    u32 offsets[MK_LEVEL_SLOTS];
    std::memcpy(offsets, dat.data(), sizeof offsets);
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    for (i32 i = 0; i < MK_LEVEL_SLOTS; i++) {
        // A slot ends at the nearest larger offset, or at the end of the file if there is none.
        // The slots therefore need not be stored in order, and slots sharing an offset get the
        // same bytes.
        u32 end = (u32)dat.size();
        for (u32 o : offsets)
            if (o > offsets[i] && o < end) end = o;
        slots[i].assign(dat.begin() + offsets[i], dat.begin() + end);
    }
    // Halving gives 1600, 800, 400, 200, 100, 50 and 25 faces. At one 40-byte packet a face that
    // is 64000 bytes for slot 22 down to 1000 for slot 16.
    i32 faces = 1600;
    // The order is the order of creation, not of slot numbers. Sorting this list would give the
    // sizes to the wrong objects and could leave room for the menu pages.
    for (i32 slot : {22, 23, 24, 25, 26, 15, 16}) {
        Shape_Desc big;
        big.points = {{-20, 20, 0}, {-20, -20, 0}, {20, 20, 0}, {20, -20, 0}};
        Shape_Group g;
        g.type = FAMILY_4PT_TEXT * 4;
        Shape_Face f;
        for (i32 i = 0; i < 4; i++)
            f.index[i] = i;
        // Every face uses the same four points, so the face count grows without more points.
        g.faces.assign(faces, f);
        big.groups.push_back(g);
        EXPECT_EQ(Shape_Build(big, 1, BOOT_CLUTS, &slots[slot]), "");
        faces /= 2;
    }
    return Level_Data_File(slots);
}

TEST_F(Flow, NoRoomForTheMenuPagesInThePrimitivePoolIsFatal) {
    std::vector<Archive_File> files;
    Manifest m;
    ASSERT_EQ(Boot_Set(&files, &m), "");
    Bytes dat;
    for (const Archive_File& f : files)
        if (f.name == "LEV0\\LEVEL.DAT") dat = f.data;
    // Without the file there would be no offsets to read in the function below.
    ASSERT_FALSE(dat.empty());
    start_with("LEV0\\LEVEL.DAT", front_end_data_filling_the_pool(dat));
    EXPECT_FATAL(Init_Front_End(), "Init_Front_End",
                 "Out of primitive pool space for the menu pages");
}

TEST_F(Flow, TheLoadingBarFillsWithProgressAndNeverRunsPast288) {
    start();
    Init_Front_End();
    // Over a full-screen picture, in its palette.
    Misc_Loading_Screen();
    // The index has one hexadecimal digit each for red, green and blue, and the colour expected
    // for a digit n is n * 16 + 8: 0x8CD stands for 136, 200, 216 and 0x111 for 24, 24, 24.
    const u8 done = rgb_lookup[0x111], remaining = rgb_lookup[0x8CD];
    // The pictures' palettes hold the bar's colours exactly.
    const Host_Palette_Entry& d = logicalpalette[done];
    const Host_Palette_Entry& r = logicalpalette[remaining];
    EXPECT_EQ((d.red << 16) | (d.green << 8) | d.blue, (24 << 16) | (24 << 8) | 24);
    EXPECT_EQ((r.red << 16) | (r.green << 8) | r.blue, (136 << 16) | (200 << 8) | 216);
    // Differs from both bar colours, so a pixel that still holds it was not drawn.
    const u8 marker = 0xEE;
    ASSERT_NE(marker, done);
    ASSERT_NE(marker, remaining);

    // p is the filled width: progress / 16 rounded down, and 256 at the most. 1000 gives 62, and
    // both 4097 and 100000 stay at 256.
    struct Case {
        i32 progress, p;
    } const cases[] = {{0, 0},      {16, 1},     {1000, 62},   {2048, 128},
                       {4096, 256}, {4097, 256}, {100000, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        std::memset(_screenbuffer, marker, sizeof _screenbuffer);
        i32 flips = Headless_Presented().flips;
        Load_Completion_Status(c.progress);
        EXPECT_EQ(Headless_Presented().flips, flips + 1);
        // A row in the middle of the bar stands for all of its rows.
        const u8* row = _screenbuffer + (208 + 6) * S * SCREEN_WIDTH;
        for (i32 x = 0; x < SCREEN_WIDTH; x++) {
            // For progress 1000 with S at 1, x 32 to 93 are done, 94 to 287 remaining, and
            // everything outside is untouched. From 4096 on the remaining part is empty.
            u8 want = marker;
            if (x >= 32 * S && x < (c.p + 32) * S) want = done;
            if (x >= (c.p + 32) * S && x < 288 * S) want = remaining;
            ASSERT_EQ(row[x], want) << "x " << x;
        }
        // Rows 208 to 219 (doubled in the 640x480 build) and no others.
        for (i32 y = 0; y < SCREEN_HEIGHT; y++) {
            bool bar = y >= 208 * S && y < 220 * S;
            // Column 200 lies inside the bar whatever the progress, in one colour or the other, so
            // it shows exactly which rows were drawn.
            ASSERT_EQ(_screenbuffer[y * SCREEN_WIDTH + 200 * S] != marker, bar) << "y " << y;
        }
    }
}

// The button a key gives under the map of one mode.
u16 button_of(u32 vk) {
    // The key only counts once the messages are handled and the controller is read, in that order.
    // The release goes the same way, so no button is still held when the next key is tried.
    Headless_Push_Key(vk, 1);
    Handle_Messages();
    Read_Controller();
    u16 held = padinfo.direct;
    Headless_Push_Key(vk, 0);
    Handle_Messages();
    Read_Controller();
    return held;
}

TEST_F(Flow, TheKeyMapsOfMenusAndRaces) {
    start();
    struct Case {
        i32 mode;
        u32 vk;
        u16 button;
    } const cases[] = {
        {0, 0x0D, PAD_CROSS},   {0, 0x1B, PAD_TRIANGLE}, {0, 0x70, PAD_SQUARE},
        {0, 0x71, PAD_CIRCLE},  {0, 0x25, PAD_LEFT},     {0, 0x26, PAD_UP},
        {0, 0x27, PAD_RIGHT},   {0, 0x28, PAD_DOWN},     {0, 'A', 0},
        {0, 0x20, 0},           {1, 0x0D, PAD_SELECT},   {1, 0x1B, PAD_START},
        {1, 0x70, PAD_L2},      {1, 0x71, PAD_R2},       {1, 0x20, PAD_L1},
        {1, 'W', PAD_TRIANGLE}, {1, 'S', PAD_CIRCLE},    {1, 'A', PAD_CROSS},
        {1, 'Z', PAD_SQUARE},   {1, 0x28, PAD_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.vk);
        // Values other than zero, so the checks below show that Setup_Pad clears them.
        padmap.centre = padmap.limits = 7;
        i32 type = Setup_Pad(c.mode);
        EXPECT_EQ(use_joystick, c.mode);
        EXPECT_EQ(padmap.centre, 0);
        EXPECT_EQ(padmap.limits, 0);
        EXPECT_EQ(type, padinfo.type);
        EXPECT_EQ(recorded_pad_type, padinfo.type);
        // A key without a button in the chosen map gives 0, as 'A' and the space bar do in the
        // menus.
        EXPECT_EQ(button_of(c.vk), c.button);
    }
}

// What the race saw of the set-up, at its first tick.
struct Seen {
    i32 ticks = 0;
    // No race sets any of these to -1, so a value still at -1 means that no tick was run.
    i32 level = -1, type = -1, mode = -1, car = -1, cars = -1, demo = -1, replay = -1;
    u8 cross_key = 0;
};
Seen seen;
// With -1 the quit and the key press never happen: the tick count is at least 1 when compared, and
// the frame count starts at 0.
i32 quit_at_tick = -1, quit_result = 0, key_at_frame = -1;

// The set-up is copied at the first tick because the code under test restores it before returning.
// The count is raised before the quit is compared, so a quit tick of 1 is the very first tick.
void watch_tick() {
    if (seen.ticks++ == 0) {
        seen.level = current_level;
        seen.type = race_type;
        seen.mode = race_mode;
        seen.car = race_car;
        seen.cars = num_cars;
        seen.demo = demo_mode;
        seen.replay = Replay_Mode;
        // Entry 12 is the key of the cross button: 'A' in the racing map, Return (0x0D) in the
        // menu map. One look at it tells which map is active.
        seen.cross_key = padmap.key[12];
    }
    if (seen.ticks == quit_at_tick) {
        // As the pause menu's quit would.
        quit_flag = 1;
        yes_quit = quit_result;
    }
}

i32 race_frames = 0;
void watch_frame() {
    // Frames are counted from 0, so a key frame of 3 presses the key in the fourth frame. It stays
    // down until the test releases it.
    if (race_frames++ == key_at_frame) Headless_Push_Key('A', 1);
}

// Must be called before each race: it clears what the last one left in seen and restarts the frame
// count. The result is what yes_quit is given at the quit tick.
void watch_races(i32 quit_tick, i32 result, i32 key_frame = -1) {
    seen = Seen();
    race_frames = 0;
    quit_at_tick = quit_tick;
    quit_result = result;
    key_at_frame = key_frame;
    race_tick_probe = watch_tick;
    race_frame_probe = watch_frame;
}

// The first race is left alone until it ends by itself and returns 0; the second is broken off by
// a key and returns 1.
TEST_F(Flow, ADemoRaceRunsOnARandomLevelAndGivesTheSetUpBack) {
    start();
    Init_Front_End();
    struct Case {
        i32 key_frame, result;
    } const cases[] = {{-1, 0}, {3, 1}};
    // A fixed seed makes the first level predictable. The later race is only held to the range 1
    // to 10, which is why want_level is cleared after the first pass.
    Srand(1);
    i32 want_level = 2; // the generator's first number is 41
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key_frame);
        // All four values differ from those of a demo race, so the checks show both that the demo
        // sets its own and that the old ones come back.
        race_type = RACE_TYPE_CHAMPIONSHIP;
        race_mode = RACE_MODE_STOCK_CAR;
        race_car = CAR_CLASS_AMATEUR;
        num_cars = 7;
        watch_races(-1, 0, c.key_frame);
        i32 r = DemoMode();
        // Without the release the key would still be down after this test.
        Headless_Push_Key('A', 0);
        EXPECT_EQ(r, c.result);
        if (want_level) {
            EXPECT_EQ(seen.level, want_level);
        }
        want_level = 0;
        EXPECT_GE(seen.level, 1);
        EXPECT_LE(seen.level, 10);
        if (c.key_frame < 0) {
            EXPECT_EQ(seen.ticks, 1501);
        }
        EXPECT_EQ(seen.type, RACE_TYPE_PRACTICE);
        EXPECT_EQ(seen.mode, RACE_MODE_WRECKING_RACING);
        EXPECT_EQ(seen.car, CAR_CLASS_PRO);
        EXPECT_EQ(seen.cars, 20);
        EXPECT_EQ(seen.demo, 1);
        EXPECT_EQ(seen.cross_key, 'A'); // the racing key map
        EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
        EXPECT_EQ(race_mode, RACE_MODE_STOCK_CAR);
        EXPECT_EQ(race_car, CAR_CLASS_AMATEUR);
        EXPECT_EQ(num_cars, 7);
        EXPECT_EQ(demo_mode, 0);
        // The front end is rebuilt.
        EXPECT_EQ(current_level, LEVEL_FRONT_END);
    }
}

TEST_F(Flow, TheRaceLaunchRunsTheChosenTrackAndComesBackToTheMenus) {
    start();
    Init_Front_End();
    // A player who quits the practice-over page at once.
    season_pad::Reset();
    Headless_Set_Flip_Hook(season_pad::Season_Pad_Flip);
    // A level of -1 means that no race may start. The same selection field leads to different
    // levels by mode: track 2 of wrecking racing is level 7, and track 6 of stock car is level 4.
    struct Case {
        i32 type, mode, track, quit, level;
    } const cases[] = {
        {RACE_TYPE_PRACTICE, RACE_MODE_WRECKING_RACING, 2, 1, 7},
        {RACE_TYPE_PRACTICE, RACE_MODE_STOCK_CAR, 6, 0, 4},
        {RACE_TYPE_TOTAL_VUVOVIVADOZ, RACE_MODE_CRUNCHBOWL, 8, 1, 8},
        {RACE_TYPE_TIME_TRIALS, RACE_MODE_WRECKING_RACING, 3, 0, 5},
        {RACE_TYPE_TIME_TRIALS, RACE_MODE_STOCK_CAR, 0, 1, 1},
        // No race: a season in the bowl mode starts none, and there is no type 5.
        {RACE_TYPE_CHAMPIONSHIP, RACE_MODE_CRUNCHBOWL, 0, 0, -1},
        {5, RACE_MODE_WRECKING_RACING, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " track " << c.track);
        race_type = c.type;
        race_mode = c.mode;
        race_track = c.track;
        // The cases without a race do not load a level, so the starting point is set here for all
        // of them alike.
        current_level = LEVEL_FRONT_END;
        watch_races(2, c.quit);
        // The launch returns 0 whether the race was quit with 0 or 1, and also when there was no
        // race.
        EXPECT_EQ(Run_Selection(), 0);
        EXPECT_EQ(seen.level, c.level);
        // Without a race seen keeps its starting values, so the key map and the demo flag say
        // nothing.
        if (c.level > 0) {
            EXPECT_EQ(seen.cross_key, 'A');
            EXPECT_EQ(seen.demo, 0);
            // Back in the menus with the menu key map.
            EXPECT_EQ(current_level, LEVEL_FRONT_END);
            EXPECT_EQ(padmap.key[12], 0x0D);
        }
        EXPECT_EQ(race_type, c.type);
        EXPECT_EQ(race_track, c.track);
    }
    // The hook would otherwise go on pressing buttons in the tests that follow.
    Headless_Set_Flip_Hook(nullptr);
    season_pad::Reset();
}

TEST_F(Flow, TheLoadingPageShowsTheTrackAndWhoRacesNext) {
    start();
    Init_Front_End();
    League_Driver zed = {}, long_name = {};
    std::strcpy(zed.name, "Zed");
    std::memcpy(long_name.name, "ABCDEFGHIJKLMNOP", 16); // no end mark inside the field
    // Both bytes are the letter 'A', so a copy of the name that ran on into the points would add
    // letters to the expected text.
    long_name.league_points = 0x4141;
    struct Case {
        i32 level;
        League_Driver* driver;
        const char* picture;
        u8 cross_key; // 'A' in the racing key map, Return in the menus
        const char* next;
    } const cases[] = {
        {5, nullptr, "CAPRIO", 'A', ""},
        {11, nullptr, "DETHBOWL", 'A', ""},
        {0, nullptr, "CAMCORDR", 0x0D, ""},
        {15, nullptr, "CAMCORDR", 0x0D, ""},
        {1, &zed, "PINEHILL", 'A', "%R%JC%T/Zed to race next !"},
        {2, &long_name, "CHALKCAN", 'A', "%R%JC%T/ABCDEFGHIJKLMNOP to race next !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        current_level = c.level;
        Loading_Screen_From_Slab(c.driver);
        EXPECT_STREQ(loading_sprite_name, c.picture);
        EXPECT_EQ(padmap.key[12], c.cross_key);
        EXPECT_STREQ(race_next_text, c.next);
        EXPECT_EQ(slab_angles.vx, 0); // turned in
        // Undoes the page in each pass, so every case starts from the default picture, the menu
        // keys and the slab turned away.
        Loading_Screen_To_Slab();
        EXPECT_STREQ(loading_sprite_name, "CAMCORDR");
        EXPECT_EQ(padmap.key[12], 0x0D);
        EXPECT_EQ(slab_angles.vx, 1024); // edge-on
    }
}

TEST_F(Flow, AReplayWatchedFromTheMenusRunsOnItsLevel) {
    start();
    Init_Front_End();
    Replay_Level = 6;
    // The race is quit at its second tick with result 1, yet the viewer still returns 0.
    watch_races(2, 1);
    EXPECT_EQ(View_Frontend_Replay(), 0);
    EXPECT_EQ(seen.level, 6);
    EXPECT_EQ(seen.replay, 1);
    EXPECT_EQ(seen.cross_key, 'A');
    EXPECT_EQ(Replay_Mode, 0);
    EXPECT_EQ(current_level, LEVEL_FRONT_END);
}

// Here the way back leads to the results pages, not to the front end. Finding the SAVEGAME sprite
// shows that their graphics were loaded again after the race had replaced them.
TEST_F(Flow, AReplayWatchedFromTheSeasonPagesComesBackToTheResultsGraphics) {
    start();
    Init_Results();
    struct Case {
        i32 (*viewer)();
        const char* what;
    } const cases[] = {{View_Results_Replay, "View_Results_Replay"}, {View_Repl, "View_Repl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay_Level = 9;
        watch_races(2, 1);
        EXPECT_EQ(c.viewer(), 0);
        EXPECT_EQ(seen.level, 9);
        EXPECT_EQ(seen.replay, 1);
        EXPECT_EQ(Replay_Mode, 0);
        EXPECT_EQ(current_level, LEVEL_RESULTS);
        EXPECT_NE(Search_For_Sprite("SAVEGAME"), nullptr);
    }
}

TEST_F(Flow, ALoadedSaveOfNoSeasonOnlySelectsTheRacingKeys) {
    start();
    Init_Front_End();
    // Starts from the menu map, so that 'A' on the cross button afterwards can only come from
    // Call_Loaded_Game.
    Setup_Pad(0);
    race_type = RACE_TYPE_PRACTICE;
    current_level = 3;
    // No race is expected; if one did start, it would be quit at its first tick and show up in
    // seen.ticks.
    watch_races(1, 1);
    Call_Loaded_Game();
    EXPECT_EQ(seen.ticks, 0);
    EXPECT_EQ(padmap.key[12], 'A');
    EXPECT_EQ(current_level, 3);
}

TEST_F(Flow, TheOutroEndsTheProgramWithStatusZero) {
    start();
    // While the guard exists, the end of the program arrives here as an exception carrying the
    // exit status.
    Fatal_Guard guard;
    // Stays at -1 if Play_Xtro returns normally, which then fails the check for status 0.
    i32 status = -1;
    try {
        Play_Xtro();
    } catch (const Fatal_Exit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Host_Window_Exists(), 0);
}

} // namespace
