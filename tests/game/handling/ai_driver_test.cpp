// Computer drivers: the angle and throttle helpers, the choice of command lists, the command
// lists' opcodes, lanes, passing and blocking on a straight circuit, and the bowl driver's
// targets, back-off and ramming.
#include "engine/libs/libgte.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const i32* const DET = AI_CommandListDetermine;
const i32* const GSR = AI_CommandListGeneral_Steer_Right;
const i32* const GSL = AI_CommandListGeneral_Steer_Left;
const i32* const SRR = AI_CommandListSharp_Reverse_Right;
const i32* const SRL = AI_CommandListSharp_Reverse_Left;
const i32* const PSR = AI_CommandListPanic_Swerve_Right;
const i32* const PSL = AI_CommandListPanic_Swerve_Left;

std::string list_name(const i32* l) {
    if (l == nullptr) return "none";
    if (l == DET) return "Determine";
    if (l == GSR) return "General_Steer_Right";
    if (l == GSL) return "General_Steer_Left";
    if (l == SRR) return "Sharp_Reverse_Right";
    if (l == SRL) return "Sharp_Reverse_Left";
    if (l == PSR) return "Panic_Swerve_Right";
    if (l == PSL) return "Panic_Swerve_Left";
    return "another list";
}

TEST(DriverHelpers, RecommendedAcceleration) {
    const struct {
        i32 byte, speed, bonus, throttle;
    } cases[] = {
        {100, 450, 0, -25600},                          // above the target of 400: a brake
        {100, 399, 300, 13100}, {100, 400, -50, 12750}, // at the target: still driving
        {100, 401, 300, -512},  {0, 0, -700, -700},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Recommended_Acceleration(c.byte, c.speed, c.bonus), c.throttle)
            << c.byte << " " << c.speed << " " << c.bonus;
}

TEST(DriverHelpers, CarOrientation) {
    const struct {
        i32 f, code;
    } cases[] = {{0, 0},    {1024, 0}, {1025, 3}, {2048, 3},
                 {2049, 1}, {3071, 1}, {3072, 2}, {4095, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Get_Car_Orientation(c.f), c.code) << c.f;
}

// The steering moves by the rate, or by 66 - rsin(limit / 2) x 64 / 4096 for a rate of 0,
// never past the limit of the change nor past full lock.
TEST(DriverHelpers, InterpolateDirectionVectors) {
    const struct {
        bool left;
        i32 steering, limit, rate, after;
    } cases[] = {
        {true, 0, 1024, 0, -21},                             // rsin(512) = 2896: 66 - 45
        {false, 0, 1024, 0, 21},     {true, 0, 2048, 0, -2}, // rsin(1024) = 4096: 66 - 64
        {true, 0, 0, 0, 0},                                  // no change allowed
        {true, 100, 10, 64, 90},     {false, 100, 10, 64, 110},   {true, -500, 4096, 64, -512},
        {false, 480, 4096, 64, 512}, {false, -512, 40, 64, -472},
    };
    for (const auto& c : cases) {
        Handling_Data h = {};
        h.steering = c.steering;
        if (c.left)
            Interpolate_Direction_Vectors_Left(&h, c.limit, c.rate);
        else
            Interpolate_Direction_Vectors_Right(&h, c.limit, c.rate);
        EXPECT_EQ(h.steering, c.after)
            << (c.left ? "left " : "right ") << c.steering << " " << c.limit << " " << c.rate;
    }
}

TEST(DriverHelpers, StripDistanceAndDirectionCosines) {
    const i32 saved = num_strips;
    num_strips = 40;
    EXPECT_EQ(Strip_Distance(5, 9), 4);
    EXPECT_EQ(Strip_Distance(38, 2), 4);
    EXPECT_EQ(Strip_Distance(7, 7), 0);
    num_strips = saved;

    const struct {
        i32 diff, diff_after, out;
    } cases[] = {{300, 300, 3796}, {-300, 3796, 300}, {0, 0, 4096}, {-4096, 0, 4096}};
    for (const auto& c : cases) {
        i32 diff = c.diff, out = -1;
        Get_Direction_Cosines(&diff, &out);
        EXPECT_EQ(diff, c.diff_after) << c.diff;
        EXPECT_EQ(out, c.out) << c.diff;
    }
}

// Every row of the choice, on a road of lanes 128..131 (middle 129) or, where the row needs
// it, 128..133 (middle 130). "keep": the list and the countdown stay as they were.
TEST(DriverChoice, DetermineAIRowByRow) {
    const struct {
        i32 f, lane, width;
        const i32* before;
        const i32* chosen; // null: kept
        i32 orientation;
    } cases[] = {
        // slightly off to the left
        {200, 128, 4, DET, SRR, 0},
        {200, 128, 4, SRR, nullptr, 0},
        {100, 128, 4, DET, GSL, 0},
        {500, 130, 4, DET, GSL, 0},
        {500, 130, 4, GSL, SRR, 0},
        {500, 130, 4, GSR, GSL, 0}, // the other general steer is another list
        // facing backwards, turned right
        {2500, 128, 4, DET, GSR, 1},
        {2500, 128, 4, GSR, SRL, 1},
        {2500, 129, 6, DET, GSR, 1},
        {2500, 129, 4, DET, SRR, 1},
        {2500, 129, 4, SRR, nullptr, 1},
        {2100, 131, 4, DET, GSL, 1}, // g 1996
        {2100, 131, 4, GSL, SRR, 1},
        {2500, 131, 4, DET, SRL, 1}, // g 1596
        {2500, 131, 4, SRL, nullptr, 1},
        {2500, 131, 6, DET, GSL, 1},
        {2500, 130, 4, DET, SRL, 1},
        {3071, 130, 4, SRL, nullptr, 1},
        // slightly off to the right
        {3500, 131, 4, DET, SRL, 2},
        {3500, 131, 4, SRL, nullptr, 2},
        {4000, 131, 4, DET, GSR, 2}, // g 96
        {3500, 129, 4, DET, GSR, 2},
        {3500, 129, 4, GSR, SRL, 2},
        // facing backwards, turned left
        {2000, 128, 4, DET, GSR, 3},
        {2000, 128, 4, GSR, SRL, 3},
        {1500, 128, 4, DET, SRR, 3},
        {1500, 128, 4, SRR, nullptr, 3},
        {1500, 131, 4, DET, GSL, 3},
        {1500, 131, 4, GSL, SRR, 3},
        {1500, 129, 4, DET, SRR, 3},
        {1500, 130, 4, DET, SRL, 3},
        {2048, 130, 4, SRL, nullptr, 3},
    };
    for (const auto& c : cases) {
        const i32 right = 128 + c.width - 1, middle = right - c.width / 2;
        Handling_Data h = {};
        h.ai_list = c.before;
        h.ai_command = c.before + 1;
        h.ai_countdown = 3;
        const i32 code = Determine_AI(&h, c.f, 4096 - c.f, c.lane, right, 128, middle, c.width);
        const std::string row = "f " + std::to_string(c.f) + " lane " + std::to_string(c.lane) +
                                " width " + std::to_string(c.width) + " after " +
                                list_name(c.before);
        EXPECT_EQ(code, c.orientation) << row;
        if (c.chosen) {
            EXPECT_EQ(list_name(h.ai_list), list_name(c.chosen)) << row;
            EXPECT_EQ(h.ai_command, c.chosen) << row;
            EXPECT_EQ(h.ai_countdown, 175) << row;
        } else {
            EXPECT_EQ(h.ai_list, c.before) << row;
            EXPECT_EQ(h.ai_command, c.before + 1) << row;
            EXPECT_EQ(h.ai_countdown, 3) << row;
        }
    }
}

// The drivers on a straight flat circuit along +z, 40 strips of four columns (lanes 128..131,
// lane direction and heading along the road), level 1's tables.
struct Drivers : ::testing::Test {
    void SetUp() override {
        saved_ = {num_cars, current_level, race_type, race_mode, current_season, current_frame};
        track_ = Straight_Track(40, 4, false);
        Load_Track(LEVEL_PINE_HILLS, track_);
        offsets_ = Mk_Strip_Offsets(track_);
        num_cars = 4;
        race_type = RACE_TYPE_CHAMPIONSHIP;
        race_mode = RACE_MODE_WRECKING_RACING;
        current_season = 0;
        current_frame = 0;
        for (i32 c = 0; c < MAX_CARS; c++) {
            car[c] = {};
            car_handling[c] = {};
            car_fd[c] = {};
            PointyBits[c] = {};
            car_info[c] = {};
        }
        for (i32 c = 0; c < num_cars; c++) {
            InitialiseAI(c);
            place(c, 2 * c, 1);
        }
    }
    void TearDown() override {
        num_cars = saved_[0];
        current_level = saved_[1];
        race_type = saved_[2];
        race_mode = saved_[3];
        current_season = saved_[4];
        current_frame = saved_[5];
    }
    Track_Strip* strip(i32 k) { return Strip_At(offsets_[k]); }
    // A car at rest on the centre of a cell, facing along the road turned by `turn`.
    void place(i32 c, i32 k, i32 column, i32 turn = 0) {
        car_fd[c] = Follow_At(offsets_[k], column);
        car[c].position = car_fd[c].position;
        car[c].angles.vy = (i16)(-turn & 0xFFF);
        Handling_Data& h = car_handling[c];
        h.pos = {car[c].position.vx * 4096, car[c].position.vy * 4096, car[c].position.vz * 4096,
                 0};
        h.ang.vy = car[c].angles.vy * 4096;
        h.motion_mode = MOTION_DRIVE;
    }
    // Steering mode: no list runs.
    static void free_driver(i32 c) {
        car_handling[c].ai_list = car_handling[c].ai_command = nullptr;
    }
    static void tick(i32 c) {
        AI_Fetch_Current_Status();
        AI_Com_Server(c);
    }
    Mk_Track track_;
    std::vector<u32> offsets_;
    std::vector<i32> saved_;
};

// A car that cannot drive gets no controls, on a circuit and in a bowl.
TEST_F(Drivers, WreckedOrGroundedCarsGetNoControls) {
    const struct {
        i32 level, wrecked, mode;
    } cases[] = {
        {LEVEL_PINE_HILLS, 1, MOTION_DRIVE},
        {LEVEL_PINE_HILLS, 0, MOTION_GROUNDED},
        {LEVEL_COLOSSEUM, 1, MOTION_DRIVE},
        {LEVEL_COLOSSEUM, 0, MOTION_GROUNDED},
    };
    for (const auto& c : cases) {
        current_level = c.level;
        Handling_Data& h = car_handling[1];
        h.wrecked = c.wrecked;
        h.motion_mode = c.mode;
        h.steering = 300;
        h.throttle = 20000;
        h.barrier_hit = 1;
        for (i32 t = 0; t < 3; t++) {
            tick(1);
            EXPECT_EQ(h.steering, 0) << c.level << " " << c.wrecked << " " << c.mode;
            EXPECT_EQ(h.throttle, 0) << c.level << " " << c.wrecked << " " << c.mode;
        }
        EXPECT_EQ(h.ai_list, DET);
    }
}

// At the start every driver runs the Determine list: at rest it stops at once and chooses in
// the same tick. Aligned with the road a car chooses the left general steer; at the left
// edge, turned a little, the right sharp reverse.
TEST_F(Drivers, EveryDriverStartsOnTheDetermineListAndChoosesAtOnce) {
    const struct {
        i32 column, turn;
        const i32* chosen;
    } cases[] = {{1, 0, GSL}, {3, 0, GSL}, {0, 300, SRR}, {0, 100, GSL}, {2, -300, GSR}};
    for (const auto& c : cases) {
        InitialiseAI(1);
        place(1, 5, c.column, c.turn);
        EXPECT_EQ(car_handling[1].ai_list, DET);
        tick(1);
        const Handling_Data& h = car_handling[1];
        EXPECT_EQ(list_name(h.ai_list), list_name(c.chosen)) << c.column << " " << c.turn;
        EXPECT_EQ(h.ai_command, c.chosen);
        EXPECT_EQ(h.ai_countdown, 175);
        EXPECT_EQ(h.throttle, 0);
        EXPECT_EQ(h.fwd_speed, 0);
    }
}

// Opcode 1 brakes with at least 10000 either way until the speed is below 35, then stops the
// car dead and goes on.
TEST_F(Drivers, BrakeToAStop) {
    const struct {
        i32 fwd_speed, speed, throttle;
        bool stopped;
    } cases[] = {
        {100, 100, -10000, false}, // -3200 raised to a brake of 10000
        {400, 400, -12800, false}, {-100, 100, 10000, false}, {-1000, 1000, 32000, false},
        {0, 35, 0, false},         {30, 34, 0, true},         {-20, 20, 0, true},
    };
    for (const auto& c : cases) {
        InitialiseAI(1);
        Handling_Data& h = car_handling[1];
        h.fwd_speed = c.fwd_speed;
        h.speed = c.speed;
        tick(1);
        EXPECT_EQ(h.throttle, c.throttle) << c.fwd_speed << " " << c.speed;
        EXPECT_EQ(h.ai_list != DET, c.stopped) << c.fwd_speed << " " << c.speed;
        EXPECT_EQ(h.fwd_speed, c.stopped ? 0 : c.fwd_speed);
    }
}

// A hold of n ticks (opcode 8) lasts n + 1 ticks, the tick it starts in included.
TEST_F(Drivers, AHoldOfNLastsNPlusOneTicks) {
    for (i32 n : {0, 1, 5}) {
        const i32 list[] = {AI_OP_HOLD, n, AI_OP_THROTTLE, 777, AI_OP_WAIT};
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = list;
        h.throttle = 0;
        i32 held = 0;
        while (h.throttle != 777 && held < 20) {
            tick(1);
            if (h.throttle != 777) held++;
        }
        EXPECT_EQ(held, n + 1) << n;
        EXPECT_EQ(h.ai_command, list + 4);
    }
}

// The choice of opcode 3 sees the heading with the steering; the alignment of opcode 5 sees
// the heading alone. A car along the road steering 300 chooses as if turned 300, yet counts
// as aligned.
TEST_F(Drivers, ChoiceSeesTheSteeringAlignmentDoesNot) {
    const struct {
        i32 steering;
        const i32* chosen;
    } cases[] = {{300, GSL}, {-300, GSR}, {0, GSL}};
    for (const auto& c : cases) {
        const i32 choose[] = {AI_OP_DETERMINE, AI_OP_WAIT};
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = choose;
        h.steering = c.steering;
        tick(1);
        EXPECT_EQ(list_name(h.ai_list), list_name(c.chosen)) << c.steering;

        const i32 align[] = {AI_OP_DRIVE_ALIGN, AI_OP_THROTTLE, 777, AI_OP_WAIT};
        h.ai_list = h.ai_command = align;
        h.steering = c.steering;
        h.throttle = 0;
        h.ai_countdown = 0;
        tick(1);
        EXPECT_EQ(h.throttle, 777) << c.steering;
        EXPECT_EQ(h.steering, c.steering);
    }
}

// Drive on until aligned: turned 400 off the road the car steers toward it by 48 a tick, with
// at least 5000 of throttle, braking above the list's speed limit.
TEST_F(Drivers, DriveOnUntilAligned) {
    const struct {
        i32 turn, fwd_speed, steering, throttle;
    } cases[] = {
        {400, 0, -48, 5100}, // turned right of the road: steer left
        {-400, 0, 48, 5100}, // and left of it
        {400, 60, -48, 5000},
        {400, 90, -48, -5000}, // over the limit of 80
    };
    for (const auto& c : cases) {
        place(1, 5, 1, c.turn);
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = GSR;
        h.ai_countdown = 175;
        h.steering = 0;
        h.fwd_speed = c.fwd_speed;
        tick(1);
        EXPECT_EQ(h.ai_command, GSR + 4) << c.turn << " " << c.fwd_speed;
        EXPECT_EQ(h.ai_speed_limit, 80);
        EXPECT_EQ(h.steering, c.steering) << c.turn << " " << c.fwd_speed;
        EXPECT_EQ(h.throttle, c.throttle) << c.turn << " " << c.fwd_speed;
    }
}

// Reverse until aligned: the steering moves 32 a tick toward full lock (or toward the error
// when it is small); once within 64 the car drives on with 10000 and the list ends.
TEST_F(Drivers, ReverseUntilAligned) {
    const struct {
        const i32* list;
        i32 turn, steering0, steering;
        bool ends;
    } cases[] = {
        {SRR, -1000, 0, 32, false}, {SRR, -1000, 500, 512, false}, {SRR, 200, 190, 200, false},
        {SRL, 1000, 0, -32, false}, {SRL, -100, -90, -100, false}, {SRR, -40, 77, 77, true},
        {SRL, 63, 0, 0, true},
    };
    for (const auto& c : cases) {
        place(1, 5, 1, c.turn);
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = c.list;
        h.ai_countdown = 175;
        h.steering = c.steering0;
        tick(1);
        const std::string row = list_name(c.list) + " " + std::to_string(c.turn);
        EXPECT_EQ(h.steering, c.steering) << row;
        EXPECT_EQ(h.ai_speed_limit, -80) << row;
        if (c.ends) {
            EXPECT_EQ(h.ai_command, nullptr) << row;
            EXPECT_EQ(h.throttle, 10000) << row;
            EXPECT_EQ(h.ai_count[2], 125) << row;
        } else {
            EXPECT_EQ(h.ai_command, c.list + 4) << row;
            EXPECT_EQ(h.throttle, -5100) << row;
        }
    }
}

// The panic swerve brakes hard, goes to full lock 32 a tick, waits there until the car is
// slow and then chooses again.
TEST_F(Drivers, PanicSwerveGoesToFullLock) {
    for (const i32* list : {PSR, PSL}) {
        const i32 lock = list == PSR ? 512 : -512;
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = list;
        h.steering = 0;
        h.fwd_speed = h.speed = 200;
        for (i32 t = 1; t <= 16; t++) {
            tick(1);
            EXPECT_EQ(h.steering, lock / 16 * t) << list_name(list);
            EXPECT_EQ(h.throttle, -48000);
        }
        tick(1);
        EXPECT_EQ(h.ai_command, list + 2) << list_name(list); // too fast to go on
        h.fwd_speed = h.speed = 48;
        tick(1);
        EXPECT_EQ(h.throttle, 0);
        EXPECT_NE(h.ai_list, list) << list_name(list);
        EXPECT_EQ(h.ai_countdown, 175);
    }
}

// A barrier contact makes a list driver choose again, but not while the countdown runs.
TEST_F(Drivers, ABarrierContactChoosesAgainAfterTheCountdown) {
    const struct {
        i32 countdown;
        bool chooses;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        place(1, 5, 1, 400); // not aligned: the list stays at its drive-on
        Handling_Data& h = car_handling[1];
        h.ai_list = h.ai_command = GSR;
        h.ai_countdown = (u8)c.countdown;
        h.barrier_hit = 1;
        tick(1);
        EXPECT_EQ(h.ai_list == GSL, c.chooses) << c.countdown;
        EXPECT_EQ(h.barrier_hit, c.chooses ? 0 : 1) << c.countdown;
    }
}

// Steering mode on the straight: throttle from the strip's speed byte and the handicap; a
// car turned more than a quarter off its aim starts the Determine list again.
TEST_F(Drivers, LaneFollowingAndTheQuarterTurnRestart) {
    const struct {
        i32 turn;
        bool restarts;
        i32 steering;
    } cases[] = {
        {0, false, 0}, {200, false, -57}, {-200, false, 57}, {1100, true, -64}, {-1100, true, 64},
    };
    num_cars = 2; // nobody ahead
    for (const auto& c : cases) {
        place(1, 5, 1, c.turn);
        free_driver(1);
        Handling_Data& h = car_handling[1];
        h.steering = 0;
        h.speed = h.fwd_speed = 100;
        tick(1);
        EXPECT_EQ(h.ai_list == DET, c.restarts) << c.turn;
        EXPECT_EQ(h.steering, c.steering) << c.turn;
        EXPECT_EQ(h.throttle, strip(5)->speed * 128 + h.handicap) << c.turn;
    }
}

// The inputs of every tick: the lane, the heading against the strip (wrong way beyond a
// quarter turn) and the section, with the one before it.
TEST_F(Drivers, FetchedStatus) {
    const struct {
        i32 column, turn, strip_heading, wrong_way;
    } cases[] = {
        {0, 0, 0, 0},        {3, 1024, 1024, 0},  {1, 1025, 1025, 1},
        {2, -1025, 3071, 1}, {2, -1024, 3072, 0}, {2, 2048, 2048, 1},
    };
    for (const auto& c : cases) {
        place(1, 5, c.column, c.turn);
        AI_Fetch_Current_Status();
        EXPECT_EQ(car_handling[1].lane, 128 + c.column) << c.turn;
        EXPECT_EQ(car_handling[1].strip_heading, c.strip_heading) << c.turn;
        EXPECT_EQ(car_handling[1].wrong_way, c.wrong_way) << c.turn;
    }
    // Strips 6 and 8 start sections 3 and 4; strip 7 starts none.
    strip(6)->section = 3 << 1 | 1;
    strip(8)->section = 4 << 1 | 1;
    const struct {
        i32 k, section, prev;
    } walk[] = {{5, 0, 0}, {6, 3, 0}, {7, 3, 0}, {8, 4, 3}, {9, 4, 3}, {6, 3, 4}};
    for (const auto& w : walk) {
        place(1, w.k, 1);
        AI_Fetch_Current_Status();
        EXPECT_EQ(car_handling[1].section, w.section) << w.k;
        EXPECT_EQ(car_handling[1].prev_section, w.prev) << w.k;
    }
    strip(6)->section = strip(8)->section = 0;
}

// The aim: the cell's lane direction; the strip heading for 125 ticks after a list ends, and
// while the section before was 4 on level 3 or 3 on level 4.
TEST_F(Drivers, AimAtTheLaneOrTheStripHeading) {
    const struct {
        i32 level, prev_section, strip_aim_ticks;
        bool heading;
    } cases[] = {
        {LEVEL_PINE_HILLS, 0, 0, false},           {LEVEL_PINE_HILLS, 4, 0, false},
        {LEVEL_PINE_HILLS, 0, 125, true},          {LEVEL_BLACK_SAIL_VALLEY, 4, 0, true},
        {LEVEL_BLACK_SAIL_VALLEY, 3, 0, false},    {LEVEL_ULTIMATE_VUVOVIVADOZ, 3, 0, true},
        {LEVEL_ULTIMATE_VUVOVIVADOZ, 4, 0, false},
    };
    num_cars = 2;
    for (i32 col = 0; col < 4; col++)
        Strip_Cells(strip(5))[col].lane_direction = 188; // 64 units to the left of the road
    for (const auto& c : cases) {
        current_level = c.level;
        place(1, 5, 1);
        free_driver(1);
        Handling_Data& h = car_handling[1];
        h.prev_section = h.section = (u8)c.prev_section;
        h.ai_count[2] = c.strip_aim_ticks;
        h.steering = 0;
        tick(1);
        // Along the road: no turn for the heading, a left turn toward the lane direction.
        EXPECT_EQ(h.steering == 0, c.heading) << c.level << " " << c.prev_section;
        EXPECT_EQ(h.ai_count[2], c.strip_aim_ticks ? c.strip_aim_ticks - 1 : 0);
    }
    for (i32 col = 0; col < 4; col++)
        Strip_Cells(strip(5))[col].lane_direction = 192;
}

// Marked corners (level 1: corner 1 has speed 460, the left lock, and locks above 460):
// entering one sets its speed and type; too fast, the braking rule builds up a throttle
// offset of -256 a tick and the wheels lock; at the corner speed the offset is dropped. A
// mark beyond the level's table is not taken.
TEST_F(Drivers, MarkedCornersBrakeAndLockTheWheels) {
    const struct {
        const char* name;
        i32 flags, fwd_speed, scratch0;
        i32 corner, steer_state, scratch, steering;
    } cases[] = {
        {"enter corner 1 too fast", 0x15, 500, 0, 460, 1, -256, -512},
        {"and again", 0x15, 500, -256, 460, 1, -512, -512},
        {"at the corner speed", 0x15, 460, -512, 460, 1, 0, 0},
        {"no braking rule", 0x14, 500, -512, 460, 1, -512, -512},
        {"the other rule: only for lanes below 1", 0x18, 500, -256, 0, 0, -256, 0},
        {"cleared", 0x02, 500, -768, 0, 0, 0, 0},
        {"corner 3: never reached", 0x35, 500, 0, 8192, 1, 0, 0},
        {"corner 4: not in the table", 0x45, 500, 0, 0, 0, -256, 0},
    };
    num_cars = 2;
    for (const auto& c : cases) {
        place(1, 5, 1);
        free_driver(1);
        strip(5)->corner_flags = (u8)c.flags;
        Handling_Data& h = car_handling[1];
        h.ai_corner = h.ai_steer_state = h.target_state = 0;
        h.ai_scratch = c.scratch0;
        h.steering = 0;
        h.fwd_speed = c.fwd_speed;
        h.speed = 100;
        tick(1);
        EXPECT_EQ(h.ai_corner, c.corner) << c.name;
        EXPECT_EQ(h.ai_steer_state, c.steer_state) << c.name;
        EXPECT_EQ(h.ai_scratch, c.scratch) << c.name;
        EXPECT_EQ(h.steering, c.steering) << c.name;
        EXPECT_EQ(h.throttle, strip(5)->speed * 128 + h.handicap + c.scratch) << c.name;
    }
    strip(5)->corner_flags = 0;
}

// Passing: a car in the lane ahead that is 400 slower. A panic swerve needs it exactly 8
// strips ahead (and personality 0x04); the brake of 0x08 needs it fewer than 8.
TEST_F(Drivers, PanicSwerveAtEightBrakingBelowEight) {
    const struct {
        i32 ahead, personality;
        const i32* list;
        i32 throttle, found;
    } cases[] = {
        {8, 0x0C, PSL, 1234, 0},     {7, 0x0C, nullptr, -4096, 1}, {8, 0x08, nullptr, 1234, 1},
        {7, 0x04, nullptr, 1234, 1}, {9, 0x0C, nullptr, 1234, 1},  {1, 0x0C, nullptr, -4096, 1},
    };
    for (const auto& c : cases) {
        num_cars = 3;
        place(1, 5, 1);
        place(2, 5 + c.ahead, 1);
        place(0, 30, 3);
        free_driver(1);
        Handling_Data& h = car_handling[1];
        h.personality = c.personality;
        h.avoiding = 0;
        h.speed = 500;
        car_handling[2].speed = 100;
        h.throttle = 1234;
        AI_Fetch_Current_Status();
        surfai = 1;
        i32 found = -1;
        Obstacle_Ahead(1, h.lane, 131, 128, 129, &found);
        EXPECT_EQ(list_name(h.ai_list), list_name(c.list)) << c.ahead << " " << c.personality;
        EXPECT_EQ(h.throttle, c.throttle) << c.ahead << " " << c.personality;
        EXPECT_EQ(found, c.found) << c.ahead << " " << c.personality;
        EXPECT_EQ(h.avoiding, c.found);
    }
}

// The aim past a car ahead turns from the lane direction by the speed difference (64..512)
// divided by the distance, taken the short way round where the lane direction is near 0,
// and a found aim of 0 is still found. None for a car much faster, one in another lane or
// section, or one 24 strips away.
TEST_F(Drivers, ObstacleAheadAim) {
    const struct {
        const char* name;
        i32 column, ahead_column, ahead, dv, ahead_lane_byte, section;
        i32 found, aim;
    } cases[] = {
        {"in the last lane", 3, 3, 4, 400, 192, 0, 1, 100},
        {"in the first lane, across 0", 0, 0, 4, 400, 192, 0, 1, 3996},
        {"small difference", 3, 3, 4, 10, 192, 0, 1, 16},
        {"large difference", 3, 3, 2, 2000, 192, 0, 1, 256},
        {"aim exactly 0", 3, 3, 4, 10, 188, 0, 1, 0},
        {"much faster ahead", 0, 0, 4, -121, 192, 0, 0, 0},
        {"another lane", 0, 1, 4, 400, 192, 0, 0, 0},
        {"another section", 0, 0, 4, 400, 192, 1, 0, 0},
        {"out of reach", 0, 0, 24, 400, 192, 0, 0, 0},
    };
    for (const auto& c : cases) {
        num_cars = 3;
        place(1, 5, c.column);
        place(2, 5 + c.ahead, c.ahead_column);
        place(0, 36, 2);
        for (i32 col = 0; col < 4; col++)
            Strip_Cells(strip(5 + c.ahead))[col].lane_direction = (u8)c.ahead_lane_byte;
        car_handling[1].speed = 500;
        car_handling[2].speed = 500 - c.dv;
        car_handling[1].personality = 0;
        AI_Fetch_Current_Status();
        car_handling[2].section = (u8)c.section;
        surfai = c.column;
        i32 found = -1;
        const i32 aim = Obstacle_Ahead(1, car_handling[1].lane, 131, 128, 129, &found);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(aim, c.aim) << c.name;
        for (i32 col = 0; col < 4; col++)
            Strip_Cells(strip(5 + c.ahead))[col].lane_direction = 192;
    }
}

// Blocking the player's car close behind: the driver moves toward car 0's lane, but never
// into a cell off the surface and never against the lock of the marked corner it is in.
TEST_F(Drivers, BlockingThePlayersCar) {
    const struct {
        const char* name;
        i32 car0_column, column, steer_state, off_column;
        bool blocks;
        i32 steering;
    } cases[] = {
        {"car 0 to the left", 3, 1, 0, -1, true, -62},
        {"car 0 to the right", 0, 2, 0, -1, true, 62},
        {"off the surface to the left", 3, 1, 0, 2, false, 0},
        {"off the surface to the right", 0, 2, 0, 1, false, 0},
        {"left, in a right-lock corner", 3, 1, 2, -1, false, 0},
        {"left, in a left-lock corner", 3, 1, 1, -1, true, -62},
        {"right, in a left-lock corner", 0, 2, 1, -1, false, 0},
        {"right, in a right-lock corner", 0, 2, 2, -1, true, 62},
        {"the same lane", 1, 1, 0, -1, false, 0},
    };
    for (const auto& c : cases) {
        num_cars = 2;
        place(0, 4, c.car0_column);
        place(1, 6, c.column);
        if (c.off_column >= 0) Strip_Cells(strip(6))[c.off_column].surface = 2;
        free_driver(1);
        Handling_Data& h = car_handling[1];
        h.personality = AI_PERSONALITY_BLOCKS;
        h.ai_steer_state = c.steer_state;
        h.steering = 0;
        tick(1);
        EXPECT_EQ(car0_being_obstructed, c.blocks ? 1 : 0) << c.name;
        // An offset of d - w = 2 - 8 lane units (96 angle units) steered at 66 - rsin(48) x 64 /
        // 4096 = 62 a tick.
        EXPECT_EQ(h.steering, c.steering) << c.name;
        if (c.off_column >= 0) Strip_Cells(strip(6))[c.off_column].surface = 0;
    }
}

// The bowl driver, with no track: positions, velocities and hit records alone.
struct BowlDrivers : Drivers {
    void SetUp() override {
        Drivers::SetUp();
        reset();
    }
    static void reset() {
        current_level = LEVEL_COLOSSEUM;
        race_type = RACE_TYPE_CHAMPIONSHIP;
        num_cars = 6;
        for (i32 c = 0; c < num_cars; c++) {
            car_handling[c] = {};
            car[c] = {};
            PointyBits[c] = {};
            InitialiseAI(c);
            car_handling[c].motion_mode = MOTION_DRIVE;
            set_pos(c, 4000 * c, 0);
        }
    }
    static void set_pos(i32 c, i32 x, i32 z) {
        car[c].position = {x, 0, z, 0};
        car_handling[c].pos = {x * 4096, 0, z * 4096, 0};
    }
};

// After hitting its target, or a wall driving into it, a driver backs off for 40 ticks,
// forward when nearly wrecked (it rams in reverse), else in reverse; then it chooses again.
TEST_F(BowlDrivers, BackOffFortyTicks) {
    const struct {
        bool barrier;
        i32 nearly_wrecked, fwd_speed, throttle;
    } cases[] = {
        {false, 0, 100, -16384},
        {false, 1, -100, 16384},
        {true, 0, 100, -16384},
        {true, 1, -100, 16384},
    };
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[1];
        h.nearly_wrecked = c.nearly_wrecked;
        h.fwd_speed = c.fwd_speed;
        h.bowl_target = 3;
        h.ai_countdown = 100;
        h.steering = 200;
        PointyBits[2] = {};
        if (c.barrier)
            h.barrier_hit = 1;
        else
            PointyBits[2] = {0, 0, 0, 0, 75, 1};
        tick(1);
        h.barrier_hit = 0;
        EXPECT_EQ(h.bowl_target, 100);
        EXPECT_EQ(h.ai_countdown, 40);
        for (i32 t = 0; t < 40; t++) {
            tick(1);
            EXPECT_EQ(h.throttle, c.throttle) << c.barrier << " " << c.nearly_wrecked << " " << t;
            EXPECT_EQ(h.steering, 0);
            EXPECT_EQ(h.bowl_target, 100);
        }
        tick(1);
        EXPECT_NE(h.bowl_target, 100);
        EXPECT_EQ(h.throttle, 4096);
        EXPECT_EQ(h.ai_countdown, 125);
    }
}

// A wall met reversing (or, nearly wrecked, driving forward) only ends the pursuit.
TEST_F(BowlDrivers, AWallMetTheOtherWayChoosesAgain) {
    const struct { i32 nearly_wrecked, fwd_speed; } cases[] = {{0, -50}, {1, 50}, {0, 0}};
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[1];
        h.nearly_wrecked = c.nearly_wrecked;
        h.fwd_speed = c.fwd_speed;
        h.bowl_target = 3;
        h.ai_countdown = 100;
        h.barrier_hit = 1;
        tick(1);
        EXPECT_EQ(h.ai_countdown, 0);
        EXPECT_EQ(h.bowl_target, 3);
    }
}

// Nearly wrecked, the driver reverses at its target from every side with the steering within
// full lock and a throttle of -4096 to -32768.
TEST_F(BowlDrivers, RammingInReverse) {
    const struct {
        i32 x, z, heading, fwd_speed;
    } cases[] = {
        {0, 5000, 0, 0},          {5000, 0, 0, -50},       {0, -5000, 0, -300},
        {-5000, 0, 1024, -300},   {3000, 3000, 2048, 0},   {-3000, -3000, 3000, -120},
        {-3000, 3000, 100, -400}, {3000, -3000, 4000, 10},
    };
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[1];
        set_pos(1, 0, 0);
        set_pos(2, c.x, c.z);
        car[1].angles.vy = (i16)c.heading;
        h.nearly_wrecked = 1;
        h.bowl_target = 3;
        h.ai_countdown = 100;
        h.fwd_speed = c.fwd_speed;
        tick(1);
        EXPECT_GE(h.steering, -512) << c.x << " " << c.z << " " << c.heading;
        EXPECT_LE(h.steering, 512) << c.x << " " << c.z << " " << c.heading;
        EXPECT_LE(h.throttle, -4096);
        EXPECT_GE(h.throttle, -32768);
    }
    // Straight behind: no steering, the full reverse less the 1024 of a slow start.
    set_pos(2, 0, -5000);
    car[1].angles.vy = 0;
    car_handling[1].fwd_speed = 0;
    car_handling[1].steering = 100;
    tick(1);
    EXPECT_EQ(car_handling[1].steering, 0);
    EXPECT_EQ(car_handling[1].throttle, -32768); // 32768, and 1024 more for a slow start
}

// Pursuit: the driver turns toward where its target will be; a target far away moving fast
// with the driver barely moving gives a lead far beyond the bowl, which is held to its edge.
TEST_F(BowlDrivers, PursuitWithLead) {
    const struct {
        i32 x, z, vx, fwd_speed;
        i32 side;
    } cases[] = {
        {0, 8000, 0, 200, 0},      // dead ahead: no turn
        {-4000, 8000, 0, 200, -1}, // ahead to the right (-x): steer right... see below
        {4000, 8000, 0, 200, 1},
        {0, 8000, -800 * 4096, 200, -1}, // ahead, moving toward -x: lead to the right
        {0, 8000, 2000000000, 1, 1},     // a lead of 65536 units at most
    };
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[1];
        set_pos(1, 0, 0);
        set_pos(2, c.x, c.z);
        car_handling[2].vel = {c.vx, 0, 0, 0};
        car[1].angles.vy = 0;
        h.nearly_wrecked = 0;
        h.bowl_target = 3;
        h.ai_countdown = 100;
        h.steering = 0;
        h.fwd_speed = c.fwd_speed;
        tick(1);
        // Facing +z, +x is the car's left: a target toward +x needs a left turn.
        const i32 side = h.steering < 0 ? 1 : h.steering > 0 ? -1 : 0;
        EXPECT_EQ(side, c.side) << c.x << " " << c.vx << " steering " << h.steering;
        EXPECT_LE(h.throttle, 32768);
    }
}

// Target choice: in Total Vuvovivadoz car 0; otherwise the candidate from the low position
// bits, car 0 for one that is this car or beyond the race; the list of driving cars when the
// candidates are not driving, and car 0 when that list is empty; car 0 itself takes car 1.
TEST_F(BowlDrivers, TargetChoice) {
    const struct {
        const char* name;
        i32 type, c, x0, z0;
        bool others_stopped;
        i32 target;
    } cases[] = {
        {"Total Vuvovivadoz", RACE_TYPE_TOTAL_VUVOVIVADOZ, 3, 0, 0, false, 1},
        {"Total Vuvovivadoz, car 0", RACE_TYPE_TOTAL_VUVOVIVADOZ, 0, 0, 0, false, 2},
        {"candidate car 4", RACE_TYPE_CHAMPIONSHIP, 1, 7, 8, false, 5},   // 7 + 8 - 10 = 5
        {"candidate below 1", RACE_TYPE_CHAMPIONSHIP, 1, 2, 3, false, 1}, // car 0
        {"candidate itself", RACE_TYPE_CHAMPIONSHIP, 3, 14, 0, false, 1}, // 4: car 3
        {"car 0 itself", RACE_TYPE_CHAMPIONSHIP, 0, 11, 0, false, 2},     // 1: car 0
        {"beyond the race", RACE_TYPE_CHAMPIONSHIP, 1, 15, 15, false, 1}, // 20 of 6 cars
        {"from the list", RACE_TYPE_CHAMPIONSHIP, 1, 7, 8, true, 3},
        {"the list empty", RACE_TYPE_CHAMPIONSHIP, 2, 7, 8, true, 1},
    };
    for (const auto& c : cases) {
        reset();
        race_type = c.type;
        // Car 0's position bits make the first candidate; cars 1 and 2 the second (5 + 5 - 10:
        // car 0, made to stop where the others stop).
        car_handling[0].pos.vx = (car_handling[0].pos.vx & ~15) | c.x0;
        car_handling[0].pos.vz = (car_handling[0].pos.vz & ~15) | c.z0;
        car_handling[1].pos.vx = (car_handling[1].pos.vx & ~15) | 5;
        car_handling[2].pos.vz = (car_handling[2].pos.vz & ~15) | 5;
        if (c.others_stopped) {
            car_handling[0].wrecked = 1;
            for (i32 k = 3; k < num_cars; k++)
                car_handling[k].motion_mode = MOTION_FLY;
            if (std::string(c.name) == "the list empty") car_handling[1].motion_mode = MOTION_FLY;
        }
        Handling_Data& h = car_handling[c.c];
        h.ai_countdown = 0;
        AI_Fetch_Current_Status();
        if (std::string(c.name) == "the list empty") {
            // Car 2 alone still drives: the first driver of the tick takes it off the list.
            ASSERT_EQ(bowlptr - bowl_cars, 1);
            bowlptr = bowl_cars;
        }
        AI_Com_Server(c.c);
        EXPECT_EQ(h.bowl_target, c.target) << c.name;
        EXPECT_EQ(h.throttle, 4096) << c.name;
        EXPECT_EQ(h.ai_countdown, 125) << c.name;
        EXPECT_GE(bowlptr, bowl_cars) << c.name;
    }
}

// The start: handicap and personality by season and mode, a season beyond the fourth counted
// as the fourth; grip, the Determine list and the first bowl target.
TEST_F(Drivers, InitialiseAIBySeasonAndMode) {
    const struct {
        i32 c, season, mode, handicap, personality;
    } cases[] = {
        {6, 0, RACE_MODE_WRECKING_RACING, -2341, 128}, // -2780 + 1756 / 4
        {6, 3, RACE_MODE_WRECKING_RACING, -1024, 128},
        {9, 1, RACE_MODE_WRECKING_RACING, -1416, 36}, // -2575 + 2319 x 2 / 4
        {9, 2, RACE_MODE_WRECKING_RACING, -836, 37},
        {9, 3, RACE_MODE_WRECKING_RACING, -256, 293},
        {9, 7, RACE_MODE_WRECKING_RACING, -256, 293},
        {9, -1, RACE_MODE_WRECKING_RACING, -256, 293},
        {9, 3, RACE_MODE_STOCK_CAR, -256, 4},
        {5, 2, RACE_MODE_CRUNCHBOWL, -567, 5},
        {0, 0, RACE_MODE_WRECKING_RACING, 0, 0},
    };
    for (const auto& c : cases) {
        current_season = c.season;
        race_mode = c.mode;
        car_handling[c.c].damage[4] = 999;
        InitialiseAI(c.c);
        const Handling_Data& h = car_handling[c.c];
        EXPECT_EQ(h.handicap, c.handicap) << c.c << " " << c.season << " " << c.mode;
        EXPECT_EQ(h.personality, c.personality) << c.c << " " << c.season << " " << c.mode;
        EXPECT_EQ(h.grip, Car_Friction[c.c]);
        EXPECT_EQ(h.ai_list, DET);
        EXPECT_EQ(h.ai_command, DET);
        EXPECT_EQ(h.ai_countdown, 0);
        EXPECT_EQ(h.damage[4], 0);
    }
    current_level = LEVEL_COLOSSEUM;
    num_cars = 20;
    const struct {
        i32 c, type, target;
    } bowl[] = {{0, RACE_TYPE_CHAMPIONSHIP, 11},
                {15, RACE_TYPE_CHAMPIONSHIP, 6},
                {4, RACE_TYPE_TOTAL_VUVOVIVADOZ, 1},
                {0, RACE_TYPE_TOTAL_VUVOVIVADOZ, 2}};
    for (const auto& b : bowl) {
        race_type = b.type;
        InitialiseAI(b.c);
        EXPECT_EQ(car_handling[b.c].bowl_target, b.target) << b.c << " " << b.type;
        EXPECT_EQ(car_handling[b.c].ai_countdown, 125);
    }
}

} // namespace
