// The race set-up pages: race mode and type, the car page with its class colours and turning
// car, and the track page with its locks, on the headless host with paced keys.
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "game/frontend/name.h"
#include "game/frontend/select.h"
#include "tests/game/frontend/menu_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace menu_test;

// Each case runs Select_RaceMode from known globals and checks what it leaves behind. Both pages
// open on an icon of their own, not on the stored choice: the time trial case starts with mode 1,
// and a cross with no step before it gives mode 0.
TEST_F(Menu, RaceModeAndTypePagesSetTheRaceUpOnlyWhenAChoiceIsConfirmed) {
    struct Case {
        const char* what;
        // The values before the pages open. The track is kept if it suits the confirmed mode and
        // otherwise moves to the first one that does: circuit 3 becomes 7 under mode 2, bowl 9
        // becomes 0 under mode 0, and bowl 10 stays under mode 2.
        i32 mode, type, track;
        std::vector<u32> keys;
        i32 result, mode_after, type_after, track_after, cars_after;
    };
    const Case cases[] = {
        // The name page follows a season type: up and left to the end cell, an empty name.
        {"stock car championship",
         0,
         0,
         3,
         {VK_RIGHT, VK_CROSS, VK_CROSS, VK_UP, VK_LEFT, VK_CROSS},
         1,
         1,
         4,
         0,
         20},
        {"backed out of both pages", 2, 2, 8, {VK_CROSS, VK_TRIANGLE, VK_TRIANGLE}, 0, 2, 2, 8, 20},
        {"time trial from a bowl",
         1,
         0,
         9,
         {VK_CROSS, VK_RIGHT, VK_RIGHT, VK_CROSS},
         1,
         0,
         1,
         0,
         1},
        {"total from a circuit",
         0,
         0,
         3,
         {VK_RIGHT, VK_RIGHT, VK_CROSS, VK_RIGHT, VK_CROSS},
         1,
         2,
         2,
         7,
         20},
        {"bowl practice keeps a bowl",
         0,
         1,
         10,
         {VK_LEFT, VK_RIGHT, VK_RIGHT, VK_CROSS, VK_CROSS},
         1,
         2,
         0,
         10,
         20},
        // No wrap, and up and down do nothing: the last icons of both rows.
        {"multiplayer",
         2,
         0,
         5,
         {VK_LEFT, VK_LEFT, VK_LEFT, VK_UP, VK_DOWN, VK_CROSS, VK_RIGHT, VK_RIGHT, VK_RIGHT,
          VK_RIGHT, VK_CROSS, VK_UP, VK_LEFT, VK_CROSS},
         1,
         0,
         3,
         0,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // num_cars is set again for each case because the time trial leaves it at 1, which would
        // carry over into the cases after it.
        race_mode = c.mode, race_type = c.type, race_track = c.track, num_cars = 20;
        Pacer pace;
        pace.keys = c.keys;
        pace.install();
        EXPECT_EQ(Select_RaceMode(), c.result);
        EXPECT_EQ(pace.next, c.keys.size()) << "every key was used";
        EXPECT_EQ(race_mode, c.mode_after);
        EXPECT_EQ(race_type, c.type_after);
        EXPECT_EQ(race_track, c.track_after);
        EXPECT_EQ(num_cars, c.cars_after);
    }
}

// The normal-shade row of a sprite's CLUT.
const u8* row_of(const char* name) {
    // One step of cy covers 16 shade rows of 256 bytes, which is 4096, and 2048 goes on to shade
    // row 8. A cy of 2 and a cx of 16 give 8192 + 2048 + 16 = 10256. A missing sprite gives null,
    // so check for it before copying from the result.
    const Sprite_Info* info = Search_For_Sprite(name);
    return info ? _clutspace + info->cy * 4096 + 2048 + info->cx : nullptr;
}

// What one frame of the car page showed: the class, the lit notches of its three bars, and the 16
// colours then in the CAR1 row, which is the row the page overwrites.
struct Car_Frame {
    i32 race_car, notches[3];
    u8 model[16];
};

TEST_F(Menu, TheCarPageRecoloursTheCarWhileOpenAndBothExitsPutTheColoursBack) {
    u8 loaded[3][16];
    // In class order, so that loaded can be indexed by race_car: CAR1 holds the colours of class
    // 0, CAR3 those of class 1 and CAR2 those of class 2.
    const char* names[3] = {"CAR1", "CAR3", "CAR2"};
    for (i32 k = 0; k < 3; k++) {
        ASSERT_NE(row_of(names[k]), nullptr) << names[k];
        std::memcpy(loaded[k], row_of(names[k]), 16);
    }
    // If the rows were alike, the colour comparison further down would pass even when the page
    // recoloured nothing.
    ASSERT_NE(std::memcmp(loaded[0], loaded[1], 16), 0) << "three distinct colour rows";
    ASSERT_NE(std::memcmp(loaded[0], loaded[2], 16), 0);
    struct Case {
        i32 entry;
        std::vector<u32> keys;
        i32 result, race_car;
    };
    // The classes wrap at both ends: left from Rookie reaches Pro, and two steps right from Pro
    // pass Rookie and stop on Amateur. The triangle case steps to Amateur first, so getting Rookie
    // back shows that the choice was undone.
    const Case cases[] = {
        {CAR_CLASS_ROOKIE, {VK_RIGHT, VK_TRIANGLE}, 0, CAR_CLASS_ROOKIE},
        {CAR_CLASS_ROOKIE, {VK_LEFT, VK_CROSS}, 1, CAR_CLASS_PRO},
        {CAR_CLASS_PRO, {VK_RIGHT, VK_RIGHT, VK_CROSS}, 1, CAR_CLASS_AMATEUR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.entry << " keys " << c.keys.size());
        race_car = c.entry;
        std::vector<Car_Frame> frames;
        Pacer pace;
        pace.keys = c.keys;
        pace.snap = [&] {
            Car_Frame f{race_car, {0, 0, 0}, {}};
            // Fifteen notch sprites make three bars of five, and an unlit notch is parked at x
            // -1000. Sprites 5 to 9, for example, count towards notches[1], the top speed.
            for (i32 i = 0; i < 15; i++)
                f.notches[i / 5] += screen_poly_list[i].sprite->x != -1000;
            std::memcpy(f.model, row_of("CAR1"), 16);
            frames.push_back(f);
        };
        pace.install();
        EXPECT_EQ(Select_Car(), c.result);
        EXPECT_EQ(race_car, c.race_car);
        // The later cases depend on this too, since loaded was read only once, before the first
        // page opened.
        EXPECT_EQ(std::memcmp(row_of("CAR1"), loaded[0], 16), 0) << "the loaded colours back";
        // Every class shown had its notches and its colours.
        i32 seen = 0;
        for (const Car_Frame& f : frames) {
            if (f.race_car < 0 || f.race_car > 2) continue;
            const Car_Ratings& r = car_class_ratings[f.race_car];
            // This filter would also drop a class whose acceleration bar was wrong, so the check
            // on seen after the loop is what makes sure the final class was really compared.
            if (f.notches[0] != r.acceleration) continue; // a frame of another page
            EXPECT_EQ(f.notches[1], r.top_speed);
            EXPECT_EQ(f.notches[2], r.grip);
            EXPECT_EQ(std::memcmp(f.model, loaded[f.race_car], 16), 0) << "class " << f.race_car;
            // One bit for each class compared: Rookie and then Pro give 1 | 4 = 5.
            seen |= 1 << f.race_car;
        }
        EXPECT_TRUE(seen & (1 << c.race_car));
    }
    EXPECT_EQ(car_class_ratings[0].grip, 5);
    EXPECT_EQ(car_class_ratings[2].acceleration, 5);
}

TEST_F(Menu, AColourRowOutsideTheClutSpaceOrAMissingSpriteLeavesTheCarsColoursAlone) {
    u8 loaded[16];
    std::memcpy(loaded, row_of("CAR1"), 16);
    struct Case {
        const char* sprite;
        i16 cx, cy;
        const char* rename; // or the sprite vanishes
    };
    // A case either moves the sprite's colour row or, when rename is set, hides the sprite under
    // another name and leaves cx and cy unused. With cy 63 and cx 2050 the row would start at 63 *
    // 4096 + 2048 + 2050 = 262146, beyond the 64 * 4096 = 262144 bytes of the space.
    const Case cases[] = {
        {"CAR3", 0, 64, nullptr},    // the row past the end of the space
        {"CAR3", 2050, 63, nullptr}, // its 16 bytes run past the end
        {"CAR3", 0, -1, nullptr},    // before the start
        {"CAR3", 0, 0, "CARX"},      // missing
        {"CAR1", 0, 0, "CARX"},      // the model's own row missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " " << c.cx << " " << c.cy);
        // This points at the live record, so the edits below change what later lookups find. The
        // copy in kept puts the record right before the next case.
        Sprite_Info* info = Search_For_Sprite(c.sprite);
        ASSERT_NE(info, nullptr);
        Sprite_Info kept = *info;
        if (c.rename)
            std::strcpy(info->name, c.rename);
        else
            info->cx = c.cx, info->cy = c.cy;
        u8 before[16];
        // When CAR1 itself is renamed, row_of would give null for it, so CAR2's row is watched
        // instead.
        const u8* model = row_of(std::strcmp(c.sprite, "CAR1") ? "CAR1" : "CAR2");
        std::memcpy(before, model, 16);
        // The record is spoiled before both calls, so the bad row or name is met whichever of them
        // looks it up. Amateur is shown because its colours come from CAR3, the sprite most of the
        // cases spoil.
        Setup_Car_Colours();
        race_car = CAR_CLASS_AMATEUR;
        Show_Car_Class(&car_class_ratings[race_car]);
        EXPECT_EQ(std::memcmp(model, before, 16), 0);
        *info = kept;
    }
    // With the names restored CAR1 can be found again, which covers the last case, where its own
    // row could not be watched.
    EXPECT_EQ(std::memcmp(row_of("CAR1"), loaded, 16), 0);
}

struct Track_Frame {
    i32 track, locked, buzzes;
    std::string message, picture, plate;
};

// Four playable circuits open tracks 0 to 3 and one playable bowl opens track 7. The locked tracks
// after them ask for division 3, then 2, then 1: circuits 4, 5 and 6, and bowls 8, 9 and 10.
TEST_F(Menu, TheTrackPageStepsOntoLockedTracksAndRefusesThemWithTheirDivision) {
    playable_tracks = 4;
    playable_bowls = 1;
    const std::string d3 = "%R%JC%T/Reach division 3 to unlock !",
                      d2 = "%R%JC%T/Reach division 2 to unlock !",
                      d1 = "%R%JC%T/Reach division 1 to unlock !";
    struct Step {
        u32 key;
        i32 track, locked;
        std::string message;
        i32 buzz;
    };
    struct Case {
        const char* what;
        i32 mode, type, track;
        std::vector<Step> steps;
        i32 result, track_after;
    };
    // Stepping wraps within the track's own group: circuit 6 goes on to 0, and bowl 10 to 7. A
    // cross on a locked track buzzes and stays there, while triangle returns to the track the page
    // opened with, here from 5 back to 3.
    const Case cases[] = {
        {"circuits",
         0,
         RACE_TYPE_PRACTICE,
         3,
         {{VK_RIGHT, 4, 1, d3, 0},
          {VK_CROSS, 4, 1, d3, 1},
          {VK_RIGHT, 5, 1, d2, 0},
          {VK_RIGHT, 6, 1, d1, 0},
          {VK_RIGHT, 0, 0, "", 0},
          {VK_LEFT, 6, 1, d1, 0},
          {VK_LEFT, 5, 1, d2, 0},
          {VK_TRIANGLE, 3, 0, "", 0}},
         0,
         3},
        {"bowls",
         2,
         RACE_TYPE_TOTAL_VUVOVIVADOZ,
         7,
         {{VK_RIGHT, 8, 1, d3, 0},
          {VK_RIGHT, 9, 1, d2, 0},
          {VK_RIGHT, 10, 1, d1, 0},
          {VK_CROSS, 10, 1, d1, 1},
          {VK_RIGHT, 7, 0, "", 0},
          {VK_LEFT, 10, 1, d1, 0},
          {VK_RIGHT, 7, 0, "", 0},
          {VK_CROSS, 7, 0, "", 0}},
         1,
         7},
        {"a season does not move",
         1,
         RACE_TYPE_CHAMPIONSHIP,
         0,
         {{VK_RIGHT, 0, 0, "", 0}, {VK_LEFT, 0, 0, "", 0}, {VK_CROSS, 0, 0, "", 0}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race_mode = c.mode, race_type = c.type, race_track = c.track;
        std::vector<Track_Frame> frames;
        std::vector<size_t> key_at; // the frame before each key took effect
        Pacer pace;
        for (const Step& s : c.steps)
            pace.keys.push_back(s.key);
        size_t used = 0;
        pace.snap = [&] {
            // This runs before the current frame is stored. If frames 0 to 30 are stored when a
            // key is first seen as used, 30 is noted, and frame 31, added next, shows what the key
            // did.
            if (pace.next != used) key_at.push_back(frames.size() - 1), used = pace.next;
            frames.push_back({race_track, track_locked, channels_playing(SFX_BUZZ),
                              track_texts[2].text, track_picture_name, track_plate_name});
        };
        pace.install();
        EXPECT_EQ(Select_Track(), c.result);
        EXPECT_EQ(race_track, c.track_after);
        ASSERT_EQ(key_at.size(), c.steps.size());
        // The last key closes the page, so it is judged by the result and the final track above
        // rather than by a frame.
        for (size_t i = 0; i + 1 < c.steps.size(); i++) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            ASSERT_LT(key_at[i] + 1, frames.size());
            const Track_Frame& f = frames[key_at[i] + 1];
            EXPECT_EQ(f.track, s.track);
            EXPECT_EQ(f.locked, s.locked);
            EXPECT_EQ(f.message, s.message);
            // The count is compared with the frame before the key, not with zero, because an
            // earlier buzz may still be sounding.
            EXPECT_EQ(f.buzzes > frames[key_at[i]].buzzes, s.buzz == 1) << "a new buzz";
            char picture[12];
            std::snprintf(picture, sizeof picture, "TRACK%02d", (int)track_lookup[s.track]);
            EXPECT_EQ(f.picture, picture);
            EXPECT_EQ(f.plate, std::string(picture) + "L");
        }
    }
    playable_tracks = playable_bowls = 0;
}

TEST_F(Menu, BackingOutOnALockedTrackAndOpeningAgainAcceptsTheCurrentTrackAtOnce) {
    playable_tracks = 4;
    race_mode = 0, race_type = RACE_TYPE_PRACTICE, race_track = 3;
    Pacer pace;
    pace.keys = {VK_RIGHT, VK_TRIANGLE};
    pace.install();
    EXPECT_EQ(Select_Track(), 0);
    EXPECT_EQ(race_track, 3);
    // The pacer stays installed from the first visit, so new keys and a rewound index are enough
    // to drive the second.
    pace.keys = {VK_CROSS};
    pace.next = 0;
    EXPECT_EQ(Select_Track(), 1);
    // The first visit ended on locked track 4. A lock flag left over from it would make the page
    // refuse track 3.
    EXPECT_EQ(track_locked, 0);
    EXPECT_EQ(race_track, 3);
    playable_tracks = 0;
}

TEST(TrackSprites, NamesFollowTheLevelOfTheTrack) {
    const struct {
        i32 track;
        const char *picture, *plate;
    } cases[] = {
        {0, "TRACK01", "TRACK01L"}, {2, "TRACK07", "TRACK07L"}, {10, "TRACK11", "TRACK11L"}};
    for (const auto& c : cases) {
        race_track = c.track;
        Set_Track_Sprites();
        EXPECT_STREQ(track_picture_name, c.picture);
        EXPECT_STREQ(track_plate_name, c.plate);
    }
    race_track = 0;
}

// Pixels of the left half of the flat page in the colours of a class's loaded row.
i32 class_pixels(const u8 (&row)[16]) {
    // Entry 0 of the row is not counted. The break keeps a pixel from counting twice when two
    // entries of the row hold the same colour.
    i32 n = 0;
    for (i32 y = 0; y < SCREEN_HEIGHT; y++)
        for (i32 x = 0; x < SCREEN_WIDTH / 2; x++)
            for (i32 t = 1; t < 16; t++)
                if (_screenbuffer[y * SCREEN_WIDTH + x] == row[t]) {
                    n++;
                    break;
                }
    return n;
}

TEST_F(Menu, TheCarPageDrawsTheTurningCarInTheClassColours) {
    u8 rookie[16], pro[16];
    // Both rows are copied before the page opens, because CAR1's row takes on the colours of
    // whichever class is shown.
    std::memcpy(rookie, row_of("CAR1"), 16);
    std::memcpy(pro, row_of("CAR2"), 16);
    race_car = CAR_CLASS_ROOKIE;
    Pacer pace;
    pace.keys = {VK_LEFT, VK_TRIANGLE};
    // By class shown on the flat page: the most pixels seen in its own colours, the fewest in
    // the other's.
    i32 own[3] = {0, 0, 0}, other[3] = {1 << 30, 1 << 30, 1 << 30};
    std::vector<i32> first_pixels;
    pace.snap = [&] {
        if (slab_angles.vx != 0 || race_car == CAR_CLASS_AMATEUR) return;
        i32 r = class_pixels(rookie), p = class_pixels(pro);
        bool is_rookie = race_car == CAR_CLASS_ROOKIE;
        own[race_car] = std::max(own[race_car], is_rookie ? r : p);
        // The fewest pixels of a class's colours seen while the other class is up stand for the
        // board's share. If Rookie colours cover 1500 pixels under Rookie and never fewer than 500
        // under Pro, the car accounts for 1000. The huge starting value lets the first frame
        // measured replace it.
        other[race_car] = std::min(other[race_car], is_rookie ? p : r);
        if (is_rookie && first_pixels.size() < 40) first_pixels.push_back(r);
    };
    pace.install();
    EXPECT_EQ(Select_Car(), 0);
    // The limit is 300 pixels at scale 1, and it grows with the square of S as the drawn area
    // does.
    const i32 enough = 300 * S * S;
    EXPECT_GT(own[CAR_CLASS_ROOKIE], enough);
    EXPECT_GT(own[CAR_CLASS_PRO], enough);
    // Some of these colours are the board's too: the car's own part of them goes.
    EXPECT_GT(own[CAR_CLASS_ROOKIE] - other[CAR_CLASS_PRO], enough) << "the Rookie colours go";
    EXPECT_GT(own[CAR_CLASS_PRO] - other[CAR_CLASS_ROOKIE], enough);
    // It turns: the car's outline changes from frame to frame.
    ASSERT_GE(first_pixels.size(), 20u);
    EXPECT_NE(first_pixels[0], first_pixels[10]);
}

// The turning car, drawn alone at each of the 256 steps of its turn, keeps left of the page's
// texts (page x 160), below its title's underline and inside the board's frame.
TEST_F(Menu, TheTurningCarStaysInsideItsPartOfTheCarPageAtEveryAngle) {
    const SVector start = carselect_angles;
    // The page's eye: at its place, looking down +z unturned (the menus' frame).
    Matrix unturned = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    Set_World_Matrix(&unturned);
    Set_World_Position(&slab_camera_pos);
    i32 left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (i32 step = 0; step < 256; step++) {
        std::vector<bool> drawn(sizeof _screenbuffer, false);
        // A pixel is the car's when it differs from the cleared screen under both clears.
        for (u8 clear : {(u8)0, (u8)255}) {
            carselect_angles = {640, 1920, (i16)(2048 - 16 * step + 16), 0};
            Double_Buffer();
            std::memset(_screenbuffer, clear, sizeof _screenbuffer);
            Draw_Select_Car();
            DrawOTag(&cdb->ot[otsize - 1]);
            for (size_t i = 0; i < sizeof _screenbuffer; i++)
                if (_screenbuffer[i] != clear) drawn[i] = true;
        }
        i32 pixels = 0;
        for (size_t i = 0; i < drawn.size(); i++) {
            if (!drawn[i]) continue;
            pixels++;
            const i32 x = (i32)(i % SCREEN_WIDTH), y = (i32)(i / SCREEN_WIDTH);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_GT(pixels, 1000 * S * S) << "step " << step;
    }
    carselect_angles = start;
    // Screen pixel (x, y) shows page point (x / S, y / S + 8).
    EXPECT_GE(left, 8 * S);
    EXPECT_LT(right, 160 * S);
    EXPECT_GE(top, (60 - 8) * S);
    EXPECT_LT(bottom, (244 - 8) * S);
    std::printf("the turning car spans page x %d..%d, y %d..%d\n", left / S, right / S, top / S + 8,
                bottom / S + 8);
}

// The best match over the shade rows of a picture's CLUT between the picture's texels and the
// flat page's pixels at (16, 85), sampled on a grid: the fraction in percent. Page point (x, y)
// shows at screen pixel (S x, S (y - 8)).
i32 picture_match(const Sprite_Info* info) {
    i32 samples = 0, match[16] = {};
    for (i32 v = 2; v < info->th - 2; v += 4)
        for (i32 u = 2; u < info->tw - 2; u += 4) {
            u8 pixel =
                _screenbuffer[(S * (85 - 8 + v) + S / 2) * SCREEN_WIDTH + S * (16 + u) + S / 2];
            samples++;
            // The quad spans one pixel less than the picture: allow a texel either way.
            for (i32 shade = 0; shade < 16; shade++) {
                bool hit = false;
                for (i32 dv = -1; dv <= 1; dv++)
                    for (i32 du = -1; du <= 1; du++) {
                        u8 texel = _texturespace[(info->ty + v + dv) * 256 + info->tx + u + du];
                        hit |= _clutspace[(info->cy * 16 + shade) * 256 + texel] == pixel;
                    }
                match[shade] += hit;
            }
        }
    i32 best = 0;
    for (i32 m : match)
        best = std::max(best, m);
    return samples ? best * 100 / samples : 0;
}

TEST_F(Menu, TheTrackPageShowsThePictureOfTheTrack) {
    race_mode = 0, race_type = RACE_TYPE_PRACTICE, race_track = 2;
    playable_tracks = 4;
    const Sprite_Info* own = Search_For_Sprite("TRACK07");
    // The night of Liberty City: the circuits' pictures share their grass and skies by day.
    const Sprite_Info* other = Search_For_Sprite("TRACK06");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    i32 own_match = 0, other_match = 100;
    Pacer pace;
    pace.keys = {VK_TRIANGLE};
    pace.snap = [&] {
        if (slab_angles.vx != 0 || pace.next != 0) return;
        own_match = picture_match(own);
        other_match = picture_match(other);
    };
    pace.install();
    EXPECT_EQ(Select_Track(), 0);
    EXPECT_GT(own_match, 60) << other_match;
    EXPECT_LT(other_match, own_match - 30) << "S.C.A. Motorplex, not Liberty City";
    playable_tracks = 0;
}

} // namespace
