#include "game/racetype.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(Racetype, MenuTracksTurnIntoLevels) {
    const i32 levels[NUM_TRACKS] = {1, 2, 7, 5, 3, 6, 4, 10, 8, 9, 11};
    for (i32 t = 0; t < NUM_TRACKS; t++) {
        EXPECT_EQ(track_lookup[t], levels[t]) << t;
        // Tracks 0..6 are circuits, 7..10 bowls.
        EXPECT_EQ(track_lookup[t] >= FIRST_BOWL_LEVEL, t >= 7) << t;
    }
    EXPECT_STREQ(track_names[2], "S.C.A. Motorplex");
    EXPECT_STREQ(track_names[6], "Ultimate Vuvovivadoz");
}

TEST(Racetype, AChampionshipGridStandsInLeagueOrderAndEveryOtherInCarOrder) {
    // Division d, place p: slot 19 - (5d + p). The league start: driver 7 leads Division 1,
    // the human (driver 0) is last of Division 4.
    const u8 bottom_up[MAX_CARS] = {0,  6, 15, 12, 9, 17, 5, 18, 13, 19,
                                    11, 2, 8,  14, 4, 10, 1, 16, 3,  7};
    for (i32 k = 0; k < MAX_CARS; k++) {
        champ_info[bottom_up[k]].division = (u16)(3 - k / 5);
        champ_info[bottom_up[k]].place = (u16)(4 - k % 5);
    }
    race_type = RACE_TYPE_CHAMPIONSHIP;
    Order_Cars();
    for (i32 s = 0; s < MAX_CARS; s++)
        EXPECT_EQ(car_order[s], bottom_up[s]) << "slot " << s;

    for (i32 type : {RACE_TYPE_PRACTICE, RACE_TYPE_TIME_TRIALS, RACE_TYPE_TOTAL_VUVOVIVADOZ,
                     RACE_TYPE_MULTIPLAYER}) {
        race_type = type;
        Order_Cars();
        for (i32 s = 0; s < MAX_CARS; s++)
            EXPECT_EQ(car_order[s], s) << "type " << type << " slot " << s;
    }

    // A table from a damaged save that leaves a slot twice or out of range: the plain order.
    race_type = RACE_TYPE_CHAMPIONSHIP;
    struct Bad {
        u16 division, place;
    };
    for (Bad b : {Bad{3, 4}, Bad{5, 0}, Bad{0, 60}}) {
        champ_info[bottom_up[3]].division = b.division; // (3, 4) is driver 0's
        champ_info[bottom_up[3]].place = b.place;
        Order_Cars();
        for (i32 s = 0; s < MAX_CARS; s++)
            EXPECT_EQ(car_order[s], s) << "division " << b.division << " place " << b.place;
    }
    race_type = RACE_TYPE_PRACTICE;
    std::memset(champ_info, 0, sizeof champ_info);
}
