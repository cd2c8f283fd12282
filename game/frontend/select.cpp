#include "game/frontend/select.h"
#include "game/frontend/name.h"
#include "game/racetype.h"

#include <cstring>

// The set-up pages are still to come: each returns at once, changing nothing.
i32 Select_RaceMode() {
    return 0;
}
i32 Select_Car() {
    return 0;
}
i32 Select_Track() {
    return 0;
}

// Tracks 0..6 are the circuits, 7..10 the bowls.
static constexpr i32 FIRST_BOWL_TRACK = 7;

i32 Select_ChampQS() {
    std::strcpy(player_names[0], "Player");
    num_players = 1;
    race_track = 0;
    num_cars = 20;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    return 1;
}

i32 Select_Pract() {
    num_players = 1;
    race_type = RACE_TYPE_PRACTICE;
    num_cars = 20;
    if (race_track >= FIRST_BOWL_TRACK) race_track = 0;
    return 1;
}

i32 Select_TimeT() {
    num_players = 1;
    race_type = RACE_TYPE_TIME_TRIALS;
    num_cars = 1;
    if (race_track >= FIRST_BOWL_TRACK) race_track = 0;
    return 1;
}

i32 Select_Total() {
    num_players = 1;
    race_type = RACE_TYPE_TOTAL_VUVOVIVADOZ;
    num_cars = 20;
    if (race_track < FIRST_BOWL_TRACK) race_track = FIRST_BOWL_TRACK;
    return 1;
}

i32 Select_KXPract() {
    num_players = 1;
    race_type = RACE_TYPE_PRACTICE;
    num_cars = 20;
    if (race_track < FIRST_BOWL_TRACK) race_track = FIRST_BOWL_TRACK;
    return 1;
}
