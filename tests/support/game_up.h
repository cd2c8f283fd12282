// The game started on the headless host with the sample archive and the front end built, in a
// scratch folder that holds an empty memory card; races are replaced by a stand-in.
#pragma once

#include "game/game.h"
#include "game/main.h"
#include "tests/support/fatal.h"
#include "tools/race_start.h"

#include <gtest/gtest.h>
#include <string>

struct Game_Up : ::testing::Test {
    Race_Place place;
    void SetUp() override {
        current_mode = -1; // a fresh host has no display mode yet
        ASSERT_EQ(Race_Start(std::string(ARENA_DATA_DIR) + "/DIRINFO", &place), "");
        Init_Front_End();
    }
    void TearDown() override {
        race_stand_in = nullptr;
        Race_Stop(place);
        race_type = race_mode = race_track = race_car = 0;
        num_cars = 20;
        num_players = 1;
        pad_option = 0;
    }
};
