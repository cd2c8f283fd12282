#include "game/racetype.h"

#include <gtest/gtest.h>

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
