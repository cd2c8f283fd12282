/*
 * Sets up race starts on generated track data and checks where each car ends up standing. The
 * tests steer the set-up through globals such as car_order, num_cars and race_car, call grid(),
 * and then read the result back from car, car_fd, car_handling and car_info, which have to agree
 * on one place. Circuits are checked by strip and column, bowls by position on a circle. The last
 * two tests expect the set-up to stop with a fatal error, first for a bad car order and then for a
 * track too far from the origin.
 */
#include "game/follow/follow.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/writers.h"

#include <gtest/gtest.h>

namespace {

// The set-up works on globals that outlive a test, so the fixture saves car_order and puts it
// back; a test may then reorder or spoil the entries freely.
struct Grid : ::testing::Test {
    void SetUp() override {
        saved_order_ = std::vector<u8>(car_order, car_order + MAX_CARS);
        num_player_cars = 1;
        race_car = CAR_CLASS_ROOKIE;
    }
    void TearDown() override {
        std::copy(saved_order_.begin(), saved_order_.end(), car_order);
        current_level = 0;
        num_cars = 20;
    }
    // The generated level set up as Init_Game does, then the grid.
    static void grid(i32 level, i32 cars) {
        Load_Track_Dat(level, Generated_Dat(level));
        Init_Track_Strip_Numbers();
        // The count has to be set before the cars are placed, because a bowl's spacing depends on
        // it: on a full circle car 5 of 20 stands a quarter turn from car 0, and so does car 1 of
        // 4.
        num_cars = cars;
        Init_Race_Positions();
        Init_Cars();
    }
    std::vector<u8> saved_order_;
};

TEST_F(Grid, CircuitSlotsStandOneStripApartInTwoAlternatingColumns) {
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = (u8)(MAX_CARS - 1 - i); // car 19 on slot 0
    // Slot 0's strip number and column, the column step of the odd slots, and the last strip of
    // a lap of the generated circuit.
    const struct {
        // Slot i is expected on strip - i, in column for even slots and column + step for odd
        // ones. On level 3 slot 1 is on strip 534 in column 3 - 1 = 2.
        i32 strip, column, step, last_lap_strip;
    } grids[] = {{266, 2, 1, 267},  {656, 1, 1, 636}, {535, 3, -1, 515},
                 {614, 2, -1, 594}, {22, 2, 1, 39},   {242, 2, 1, 243}};
    // Cell centres and headings of the generated circuits' slots 0, 1 and 19.
    const struct {
        i32 level, slot, x, y, z, heading;
    } cells[] = {
        {1, 0, 43927, -84, -1596, 48},       {1, 1, 44201, -139, -2711, 80},
        {1, 19, 34394, -562, -18502, 544},   {2, 0, 69938, -586, -67066, 496},
        {2, 1, 69559, -595, -68032, 496},    {2, 19, 56450, 56, -79248, 608},
        {3, 0, -43513, 597, -66648, 1392},   {3, 1, -44098, 599, -65781, 1408},
        {3, 19, -57346, -116, -54619, 1552}, {4, 0, -88785, -546, -20018, 1888},
        {4, 1, -88600, -567, -18995, 1904},  {4, 19, -90594, -113, -1913, 2032},
        {5, 0, -5511, -114, -2283, 1792},    {5, 1, -6188, -70, -1485, 1888},
        {5, 19, 5426, 156, 3325, 3728},      {6, 0, 39970, -92, -1600, 48},
        {6, 1, 40231, -152, -2722, 96},      {6, 19, 29990, -514, -18035, 560},
    };
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_LIBERTY_CITY; level++) {
        grid(level, 20);
        const auto& g = grids[level - 1];
        for (i32 i = 0; i < 20; i++) {
            // car_order maps a slot to a car, while the car arrays are indexed by car. With the
            // reversed order slot 0 is car 19 and slot 19 is car 0, so mixing up the two indices
            // shows as a wrong strip.
            const Follow_Data& fd = car_fd[car_order[i]];
            EXPECT_EQ(fd.strip_number, g.strip - i) << level << " slot " << i;
            EXPECT_EQ(fd.column, g.column + (i & 1) * g.step) << level << " slot " << i;
        }
        for (const auto& c : cells) {
            if (c.level != level) continue;
            const i32 k = car_order[c.slot];
            EXPECT_EQ(car[k].position.vx, c.x) << level << " slot " << c.slot;
            EXPECT_EQ(car[k].position.vy, c.y) << level << " slot " << c.slot;
            EXPECT_EQ(car[k].position.vz, c.z) << level << " slot " << c.slot;
            EXPECT_EQ(car[k].angles.vy, c.heading) << level << " slot " << c.slot;
            EXPECT_EQ(car[k].angles.vx, 0);
            EXPECT_EQ(car[k].angles.vz, 0);
            EXPECT_EQ(car_fd[k].position.vx, c.x);
            EXPECT_EQ(car_fd[k].position.vz, c.z);
            // Handling keeps positions and angles with 12 fraction bits, so a whole unit is 4096
            // there.
            EXPECT_EQ(car_handling[k].pos.vx, c.x * 4096);
            EXPECT_EQ(car_handling[k].pos.vz, c.z * 4096);
            EXPECT_EQ(car_handling[k].ang.vy, c.heading * 4096);
        }
        // Slot 0 stands on the strip just behind the start line.
        EXPECT_EQ(car_info[car_order[0]].line_strip, g.last_lap_strip) << level;
    }
    // A shorter grid keeps the same pattern. Level 6, set up just before, gives columns 2, 3, 2
    // and so on, so values left over from it would not pass here.
    grid(LEVEL_BLACK_SAIL_VALLEY, 6);
    const i32 columns[6] = {3, 2, 3, 2, 3, 2};
    for (i32 i = 0; i < 6; i++)
        EXPECT_EQ(car_fd[car_order[i]].column, columns[i]) << i;
}

TEST_F(Grid, Level7TakesEverySlotFromItsTable) {
    grid(LEVEL_SCA_MOTORPLEX, 20);
    // Strip and column for each slot. Slots 0 to 15 run down from strip 449 to 434, then slots 16
    // to 19 continue on 573 to 570, so no single start and step describes this grid.
    const i32 slots[20][2] = {{449, 1}, {448, 2}, {447, 1}, {446, 2}, {445, 1}, {444, 3}, {443, 2},
                              {442, 3}, {441, 3}, {440, 4}, {439, 3}, {438, 4}, {437, 4}, {436, 5},
                              {435, 4}, {434, 5}, {573, 1}, {572, 2}, {571, 1}, {570, 2}};
    for (i32 i = 0; i < 20; i++) {
        EXPECT_EQ(car_fd[car_order[i]].strip_number, slots[i][0]) << i;
        EXPECT_EQ(car_fd[car_order[i]].column, slots[i][1]) << i;
    }
    EXPECT_EQ(Strip_Number(Strip_At(car_fd[car_order[16]].strip)), 573); // on the branch
    EXPECT_EQ(car_info[car_order[0]].line_strip, 0); // slot 0 on the line itself
}

TEST_F(Grid, BowlCarsStandOnACircleFacingItsCentre) {
    const struct {
        // Headings count 4096 to a full turn: 0 looks along +z and 1024 along +x. They are not
        // wrapped, so the car at x = -12000 may have 1024 or -3072, which are the same direction.
        // On level 11 twenty cars fill only half the circle: car 10 is a quarter turn from car 0,
        // where on level 8 it stands opposite.
        i32 level, cars, car, x, z, heading;
    } cases[] = {
        {LEVEL_DEATH_BOWL, 1, 0, -12000, 0, 1024}, {LEVEL_COLOSSEUM, 1, 0, 0, -12000, 0},
        {LEVEL_COLOSSEUM, 20, 5, 12000, 0, -1024}, {LEVEL_COLOSSEUM, 20, 10, 0, 12000, -2048},
        {LEVEL_DEATH_BOWL, 20, 10, 0, -12000, 0},  {LEVEL_DEATH_BOWL, 20, 0, -12000, 0, 1024},
        {LEVEL_THE_PIT, 4, 1, 12000, 0, -1024},    {LEVEL_RED_PIKE_ARENA, 4, 3, -12000, 0, -3072},
    };
    for (const auto& c : cases) {
        grid(c.level, c.cars);
        EXPECT_EQ(car[c.car].position.vx, c.x) << c.level << " " << c.car;
        EXPECT_EQ(car[c.car].position.vy, 0);
        EXPECT_EQ(car[c.car].position.vz, c.z) << c.level << " " << c.car;
        EXPECT_EQ(car[c.car].angles.vy, c.heading) << c.level << " " << c.car;
        EXPECT_EQ(car_fd[c.car].position.vx, c.x);
        // The follow data holds the height of the bowl's surface under the car, although the car's
        // own position starts at height 0.
        EXPECT_EQ(car_fd[c.car].position.vy, Mk_Bowl_Height(c.level, c.x, c.z));
        EXPECT_EQ(car_info[c.car].line_strip, 0);
    }
}

TEST_F(Grid, CarsStartStillWithTheirClassesFireAndLapPlaces) {
    race_car = CAR_CLASS_AMATEUR;
    i32 fires = 0;
    for (i32 race = 0; race < 4; race++) {
        grid(LEVEL_CAPRIO_COUNTY, 20);
        // Four races with 18 cars each make 72 draws. The wide bounds below only rule out a budget
        // that is nearly always or nearly never 300.
        for (i32 i = 2; i < 20; i++)
            fires += car_handling[i].fire_budget == 300;
    }
    EXPECT_GT(fires, 10); // the others 0 or 300 at random
    EXPECT_LT(fires, 62);
    // These checks see the state left by the last of the four races.
    for (i32 i = 0; i < 20; i++) {
        const Handling_Data& h = car_handling[i];
        EXPECT_EQ(h.car_class, i == 0 ? CAR_CLASS_AMATEUR : CAR_CLASS_PRO) << i;
        if (i < 2) {
            EXPECT_EQ(h.fire_budget, 300) << i;
        }
        EXPECT_TRUE(h.fire_budget == 0 || h.fire_budget == 300);
        EXPECT_EQ(h.motion_mode, MOTION_DRIVE);
        // The values are joined with OR, so the result is 0 only if each of them is 0.
        EXPECT_EQ(h.vel.vx | h.vel.vz | h.ang_vel.vy | h.speed | h.throttle, 0);
        EXPECT_EQ(h.no_fly_ticks, 16);
        EXPECT_EQ(h.drive_factor, 4096);
        EXPECT_EQ(h.drive_layout, 2);
        EXPECT_EQ(h.shadow_level, 64);
        // Slot i stands i strips behind strip 22, the strip before the line (lap position 23).
        EXPECT_EQ(car_info[car_order[i]].line_strip, 39 - i);
        EXPECT_EQ(car_info[car_order[i]].furthest_strip, 39 - i);
        EXPECT_EQ(car_info[i].crossings, 0);
    }
    EXPECT_EQ(Now_Timing_Lap, 1);
}

TEST_F(Grid, ACarOrderEntryOutside0To19IsRefused) {
    car_order[3] = 25;
    EXPECT_FATAL(grid(LEVEL_CAPRIO_COUNTY, 20),
                 "Init_Cars:", "LEV5: car_order entry 3 is 25, outside 0..19");
}

// The generated level 5 moved 600000 units along x: its cells are as sound as before, but a car
// standing on them has a position that 20.12 cannot hold.
TEST_F(Grid, ATrackBeyondWhatACarCanHoldIsRefusedBeforeTheCarsStart) {
    Bytes dat = Generated_Dat(LEVEL_CAPRIO_COUNTY);
    size_t vertices = 0;
    // Each strip has two rows of equal length, hence twice the size of row0.
    for (const Mk_Strip& s : Mk_Circuit(LEVEL_CAPRIO_COUNTY).strips)
        vertices += 2 * s.row0.size();
    // The word at byte 8 of the data is the offset of the vertex table, whose entries are 12
    // bytes: x, y and z as little-endian 32-bit words.
    const size_t slot2 = Get_U32(dat, 8);
    for (size_t i = 0; i < vertices; i++) {
        const size_t at = slot2 + 12 * i;
        // Unsigned addition wraps, so a negative x stored in two's complement is moved correctly
        // too.
        const u32 x = Get_U32(dat, at) + 600000;
        for (int b = 0; b < 4; b++)
            dat[at + b] = (u8)(x >> (8 * b));
    }
    // x comes from a fresh copy because dat has already been moved; y and z were left alone and
    // can be read from dat.
    const i32 x0 = (i32)Get_U32(Generated_Dat(LEVEL_CAPRIO_COUNTY), slot2) + 600000;
    const i32 y0 = (i32)Get_U32(dat, slot2 + 4), z0 = (i32)Get_U32(dat, slot2 + 8);
    const std::string where =
        "(" + std::to_string(x0) + ", " + std::to_string(y0) + ", " + std::to_string(z0) + ")";
    // As Init_Game sets a race up, the cars after the track.
    auto set_up = [&] {
        Load_Track_Dat(LEVEL_CAPRIO_COUNTY, dat);
        Init_Track_Strip_Numbers();
        num_cars = 20;
        Init_Race_Positions();
        Init_Cars();
    };
    // A signed 32-bit value with 12 fraction bits holds whole units from -524288 to 524287. The
    // error has to name the track's first vertex, which shows that the load stops before a car is
    // placed.
    EXPECT_FATAL(set_up(), "Init_Track_Follow_Data:",
                 "LEV5\\LEVEL.DAT: strip at 0: vertex 0 at " + where +
                     " lies outside -524288..524287");
}

} // namespace
